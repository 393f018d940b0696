#pragma once
// A parking point (carparking true) or a plane landing point (false) on a trigger volume. It
// acts on every physics step an object tagged "Player" spends inside: a landing point
// completes a task and pauses the game 3 s later, again on every such step; a parking point
// adds one more repeating Parked call to the gameplay handler, so the bar fills ever faster
// the longer the player stays. Leaving cancels every Parked call and empties the bar.
//
// The game steps physics 50 times a second (fixedDeltaTime 0.02 s): staying inside from the
// first step fills the bar in about 7.5 s.

#include "platform/engine/component.h"

class PlaneParkPoint : public lr::Component {
  LR_COMPONENT(PlaneParkPoint)

 public:
  static constexpr const char* kPlayerTag = "Player";
  static constexpr double kPauseDelay = 3;

  bool carparking = false;

  static void describe(lr::TypeBuilder<PlaneParkPoint>& t);

  void onTriggerStay(lr::Collider& other) override;
  void onTriggerExit(lr::Collider& other) override;

 private:
  void Delay();
};
