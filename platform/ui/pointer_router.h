#pragma once
// Where a pointer goes: to the interface first, to the game only when no control took it.
// A press is offered, in this order, to
//   1. the topmost PointerTarget under it (from the interface's raycast hit up through its
//      parents; one that declines passes the press on),
//   2. a button: it arms, and the release over the same button clicks it (moving off
//      cancels, as players expect),
//   3. a slider: it follows the pointer until the release,
//   4. the world's Input, as a game pointer event.
// Whoever took a press gets that pointer's moves and its release, wherever the pointer goes.
// Each pointer (0 is the mouse; touches and the driver's extra pointers count from 1) has its
// own route, so a thumb on a joystick and a tap on the game work at once.
//
// The desktop's SDL events, the automation driver and tests all feed the world's one router:
//   lr::PointerRouter::get(world).press({pointer, position, screen});
// Controls act at once; Input shows the game's pointers from the next frame's input step.

#include <map>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/pointer_target.h"

namespace lr {

class Button;
class Input;
class World;

// Who a pointer's press went to. None: no press, or one that nothing may act on: a control
// that takes no input right now (a greyed-out button still keeps the press from the game
// behind it), or a target that went away or was disabled during the drag.
enum class PointerOwner { None, Target, Button, Slider, Game };
const char* pointerOwnerName(PointerOwner owner);  // "none", "target", "button", ...

class PointerRouter : public Component {
  LR_COMPONENT(PointerRouter)

  // The world's router, created on first use on an object that survives scene loads.
  static PointerRouter& get(World& world);
  // The world's router if it has one yet (for readers that must not create it).
  static PointerRouter* find(World& world);

  // A press of a pointer that is already down ends its route first, as cancel() does.
  PointerOwner press(const PointerEvent& event);
  void move(const PointerEvent& event);
  // True when the release clicked a button. A release of a pointer that is not down does
  // nothing.
  bool release(const PointerEvent& event);
  // Ends one route, or every route, without a click: a target gets its pointerUp at the
  // pointer's last position, a game pointer is released in Input (focus lost, a driver's
  // release_all).
  void cancel(int pointer);
  void cancelAll();

  // Whether the pointer is down (its press is being routed), and to whom.
  bool isDown(int pointer) const { return routes_.count(pointer) != 0; }
  PointerOwner owner(int pointer) const;

  // For the painter's looks: the button under the mouse, and whether a pointer holds a
  // button armed.
  Button* hovered() const;
  bool isArmed(const Button& button) const;

  static void describe(TypeBuilder<PointerRouter>&) {}

 private:
  struct Route {
    PointerOwner owner = PointerOwner::None;
    Ref<Component> control;  // the target, button or slider; a handle, so a dead one is seen
    PointerEvent last;
  };
  // The route's target while it may still be called (alive, active and enabled); otherwise
  // the route is dropped and nothing is called.
  static PointerTarget* liveTarget(Route& route);
  // The world's Input, told the screen the event's position refers to (camera rays need it).
  Input* gameInput(const PointerEvent& event);
  PointerOwner offerToTargets(Component& hit, const PointerEvent& event, Route& route);

  std::map<int, Route> routes_;
  Ref<Button> hovered_;
};

}  // namespace lr
