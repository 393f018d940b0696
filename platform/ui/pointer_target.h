#pragma once
// A control that owns a pointer from its press to its release: on-screen joysticks, steering
// wheels, pedals and touch pads. The pointer router (pointer_router.h) offers a press to the
// topmost target under it, then hands that pointer's every move and its release to the target
// that took it, wherever the pointer goes, so a drag that slides off the control stays with it.
// Several pointers (a thumb on the joystick, another finger on a pedal) are routed
// independently. A route cancelled (the window lost focus) ends with pointerUp at the last
// position; a target disabled or destroyed during a drag hears nothing more of that pointer.
//
// A component implements it next to lr::Component:
//   class Joystick : public Component, public PointerTarget { ... };

#include "platform/engine/math.h"

namespace lr {

struct PointerEvent {
  int pointer = 0;  // 0 is the mouse; touches and the driver's extra pointers count from 1
  Vec2 position;    // screen pixels, origin bottom-left
  Vec2 screen;      // the screen's size in pixels
};

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  // False declines the press: it goes on to whatever lies behind the control.
  virtual bool pointerDown(const PointerEvent& event) = 0;
  virtual void pointerDrag(const PointerEvent& event) = 0;
  // The release, also when the pointer ends away from the control.
  virtual void pointerUp(const PointerEvent& event) = 0;
};

}  // namespace lr
