#pragma once
// The player's control scheme: it writes the control record of the vehicle on its object from
// the input axes ("Horizontal", "Vertical": the keyboard's arrows and WASD, the gamepad's left
// stick and whichever on-screen controls are shown), the gamepad's right and left triggers as
// analogue throttle and brake (they also move the plane's throttle lever and the ship's
// throttle), Space or the gamepad's south button for the handbrake, Q/E for the plane's
// rudder and Shift/Ctrl for its throttle lever. It stands aside while an enabled AIDriver
// drives the same vehicle.
//
// A steering key is all or nothing, so the road vehicle's wheel eases in over KeySteerTime
// while it is held and back over KeyCentreTime when it is let go (see KeyRamp); the stick and
// the on-screen controls stay proportional. The plane and the ship take the keys as they are:
// their own controls already follow the stick at a rate.
//
// MobileControls is the kit's choice of on-screen driving controls (the control type): it
// shows the group of controls of the chosen type and hides the others. The game switches it
// with SetControlType; the choice lasts as long as the component.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/input/input.h"
#include "platform/input/key_ramp.h"

namespace lr {

class GameObject;
class World;

class PlayerControls : public Component {
  LR_COMPONENT(PlayerControls)

 public:
  float PlaneThrottleStart = 1;    // where the plane's lever starts
  float PlaneThrottleRate = 0.5f;  // lever travel per second with Shift / Ctrl held
  float KeySteerTime = 0.5f;       // s: a held steering key turns the wheel to full lock
  float KeyCentreTime = 0.3f;      // s: let go, the wheel is back in the centre

  void start() override;
  void update() override;
  void onDisable() override;

  static void describe(TypeBuilder<PlayerControls>& t);

 private:
  KeyRamp keySteer_;
};

enum class VehicleControlType { Joystick = 0, SteeringWheel = 1, Tilt = 2, TouchButtons = 3 };
const EnumDesc& describeEnum(VehicleControlType*);

class MobileControls : public Component {
  LR_COMPONENT(MobileControls)

 public:
  VehicleControlType ControlType = VehicleControlType::Joystick;
  Ref<GameObject> JoystickControls;
  Ref<GameObject> SteeringWheelControls;
  Ref<GameObject> TiltControls;
  Ref<GameObject> ButtonControls;

  // 0 joystick, 1 steering wheel, 2 tilt, 3 touch-screen buttons; any other number changes
  // nothing and returns false.
  bool SetControlType(int type);
  void setControlType(VehicleControlType type);

  // The first MobileControls in the world's scenes (shown or not), or nullptr.
  static MobileControls* find(World& world);

  void start() override;

  static void describe(TypeBuilder<MobileControls>& t);

 private:
  void apply();
};

// Hands the player's controls from one vehicle to the next (SwitchKey, or Select): only the
// chosen one's PlayerControls are on, and its camera (Cameras[i]) is the one shown. A vehicle
// left behind lets go of its controls and stands on its handbrake.
class PlayerSwitch : public Component {
  LR_COMPONENT(PlayerSwitch)

 public:
  std::vector<Ref<GameObject>> Players;
  std::vector<Ref<GameObject>> Cameras;
  Key SwitchKey = Key::Tab;

  int current() const { return current_; }
  void Select(int index);
  void Next();

  void start() override;
  void update() override;

  static void describe(TypeBuilder<PlayerSwitch>& t);

 private:
  int current_ = 0;
};

}  // namespace lr
