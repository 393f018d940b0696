#pragma once
// Reports to a GameTutorial that the action one of its steps asks for was done, from whatever
// fits the step: a press of `Key`, the `Watch` object moving `Distance` metres from where it
// stood when the step came up, or an object tagged "Player" entering this object's trigger.
// It reports on every such event; the tutorial takes a report only while that step is the one
// waiting, so an early press or a second entry changes nothing. A control can call Report too.

#include <optional>

#include "gameplay/GameTutorial.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"

class TutorialAction : public lr::Component {
  LR_COMPONENT(TutorialAction)

  lr::Ref<GameTutorial> Tutorial;
  int Step = 1;  // the message whose action this is, from 1
  lr::Key Key = lr::Key::Unknown;
  lr::Ref<lr::GameObject> Watch;
  float Distance = 0;  // metres; 0: the watched object is not followed
  bool PlayerEnters = false;

  static void describe(lr::TypeBuilder<TutorialAction>& t);

  void update() override;
  void onTriggerEnter(lr::Collider& other) override;
  void Report();

 private:
  bool stepWaiting() const;

  std::optional<lr::Vec3> origin_;  // where Watch stood when the step came up
};
