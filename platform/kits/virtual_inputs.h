#pragma once
// On-screen controls that feed named input axes: the joystick, the touch pad, the tilt input,
// the steering wheel and pedal buttons. Each adds itself to the axes while it is enabled and
// active, and a disabled one contributes nothing. The keyboard and the gamepad feed the same
// axes ("Horizontal", "Vertical"), so a desktop player never has to use these; a mouse or a
// finger reaches them through the pointer router, which hands each control the whole of the
// press it took.
//
// They are drawn with the interface's own Image and RectTransform components; positions are
// the screen pixels of lr::PointerEvent.

#include <string>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_target.h"

namespace lr {

class RectTransform;
struct ScreenRect;

class VirtualInput : public Component, public PointerTarget {
  LR_COMPONENT(VirtualInput)

 public:
  ~VirtualInput() override;

  std::string HorizontalAxis = "Horizontal";
  std::string VerticalAxis = "Vertical";

  // What it feeds now, -1..1 on each axis; zero while it is disabled.
  Vec2 value() const;
  bool held() const { return pointer_ >= 0; }

  bool pointerDown(const PointerEvent&) override { return false; }
  void pointerDrag(const PointerEvent&) override {}
  void pointerUp(const PointerEvent&) override {}

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<VirtualInput>& t);

 protected:
  // Back to rest: nothing held, nothing fed (switched off or hidden).
  virtual void reset() { value_ = {}; }
  // The axes its value's x and y feed (an empty name feeds nothing).
  virtual std::pair<std::string, std::string> axes() const {
    return {HorizontalAxis, VerticalAxis};
  }
  // Its rectangle on a screen of that size, and the screen pixels per reference pixel there.
  ScreenRect rect(Vec2 screen) const;
  float scale(Vec2 screen) const;
  // Shows a press by the object's Image's opacity.
  void showPressed(bool pressed);
  void take(const PointerEvent& e) { pointer_ = e.pointer; }
  void letGo() { pointer_ = -1; }
  bool owns(const PointerEvent& e) const { return pointer_ >= 0 && e.pointer == pointer_; }

  Vec2 value_;

 private:
  void unhook();
  int pointer_ = -1;
  Input* input_ = nullptr;
  AxisProviderId x_ = 0, y_ = 0;
};

// A stick: press on its base and drag; the knob follows, the value is the offset from the
// base's centre over its radius.
class Joystick : public VirtualInput {
  LR_COMPONENT(Joystick)

 public:
  Ref<RectTransform> Knob;
  float DeadZone = 0.1f;

  bool pointerDown(const PointerEvent& e) override;
  void pointerDrag(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e) override;

  static void describe(TypeBuilder<Joystick>& t);

 protected:
  void reset() override;

 private:
  Vec2 centre_;
  float radius_ = 1;
  float scale_ = 1;
};

// An area where a press becomes the centre of a stick: the value is the drag from the press
// point over Range reference pixels.
class TouchPad : public VirtualInput {
  LR_COMPONENT(TouchPad)

 public:
  float Range = 90;

  bool pointerDown(const PointerEvent& e) override;
  void pointerDrag(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e) override;

  static void describe(TypeBuilder<TouchPad>& t);

 private:
  Vec2 origin_;
  float scale_ = 1;
};

// Steering by tilting: the device's motion sensor where one feeds SensorAxis (-1..1 for a
// full tilt), else the left and right keys, eased in and out as a phone is tilted and let go.
class TiltInput : public VirtualInput {
  LR_COMPONENT(TiltInput)

 public:
  std::string SensorAxis = "Tilt";
  float Sensitivity = 1;
  float EaseSpeed = 2.5f;  // full tilt per second, from the keys

  void update() override;

  static void describe(TypeBuilder<TiltInput>& t);

 protected:
  std::pair<std::string, std::string> axes() const override { return {HorizontalAxis, ""}; }
};

// A wheel turned by dragging round its centre, up to MaxAngle each way; let go, it turns
// back to the middle. Marker (optional) rides its rim to show the turn.
class SteeringWheel : public VirtualInput {
  LR_COMPONENT(SteeringWheel)

 public:
  float MaxAngle = 180;     // degrees of wheel for full lock
  float ReturnSpeed = 400;  // degrees per second back to the middle
  Ref<RectTransform> Marker;

  float angle() const { return angle_; }

  bool pointerDown(const PointerEvent& e) override;
  void pointerDrag(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e) override;
  void update() override;

  static void describe(TypeBuilder<SteeringWheel>& t);

 protected:
  std::pair<std::string, std::string> axes() const override { return {HorizontalAxis, ""}; }
  void reset() override;

 private:
  void show();
  Vec2 centre_;
  float lastBearing_ = 0;  // degrees
  float angle_ = 0;        // degrees, positive turned right
  float scale_ = 1;
  float radius_ = 1;
};

// A button that feeds Value into Axis while it is held: the touch-screen layout's left,
// right, accelerator and brake.
class PedalButton : public VirtualInput {
  LR_COMPONENT(PedalButton)

 public:
  std::string Axis = "Vertical";
  float Value = 1;

  bool pointerDown(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e) override;

  static void describe(TypeBuilder<PedalButton>& t);

 protected:
  std::pair<std::string, std::string> axes() const override { return {Axis, ""}; }
};

}  // namespace lr
