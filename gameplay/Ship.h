#pragma once
// The outcome of a boat (or plane) run at tagged trigger volumes. A "Stop" volume completes
// the task: the body stops being moved by physics at once and the object disappears 2 s
// later. A "Finish" volume loses the level (reason 0) for the plane only, and the plane
// disappears 1 s later. The two tests are independent.

#include "platform/engine/component.h"

class Ship : public lr::Component {
  LR_COMPONENT(Ship)

 public:
  static constexpr const char* kStopTag = "Stop";
  static constexpr const char* kFinishTag = "Finish";
  static constexpr double kStopHide = 2;
  static constexpr double kFinishHide = 1;

  bool plane = false;  // true on the plane

  static void describe(lr::TypeBuilder<Ship>& t) {
    t.field("plane", &Ship::plane);
    t.method("Delay", &Ship::Delay);
  }

  void onTriggerEnter(lr::Collider& other) override;

 private:
  void Delay();
};
