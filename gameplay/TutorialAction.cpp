/*
 * Watches for a key press, a distance moved and a trigger entry, and passes each on through
 * Report(). Only the distance check asks whether the step is waiting, because it needs that moment
 * as its starting point.
 */
#include "gameplay/TutorialAction.h"

#include "gameplay/PlaneParkPoint.h"
#include "platform/engine/game_object.h"

void TutorialAction::describe(lr::TypeBuilder<TutorialAction>& t) {
  t.field("Tutorial", &TutorialAction::Tutorial);
  t.field("Step", &TutorialAction::Step);
  t.field("Key", &TutorialAction::Key);
  t.field("Watch", &TutorialAction::Watch);
  t.field("Distance", &TutorialAction::Distance);
  t.field("PlayerEnters", &TutorialAction::PlayerEnters);
  t.method("Report", &TutorialAction::Report);
}

bool TutorialAction::stepWaiting() const {
  const GameTutorial* tutorial = Tutorial.get();
  return tutorial && tutorial->waiting() && tutorial->showing() == Step;
}

void TutorialAction::update() {
  if (Key != lr::Key::Unknown) {
    const lr::Input* input = lr::Input::of(world());
    if (input && input->getKeyDown(Key)) Report();
  }
  const lr::GameObject* watched = Watch.get();
  if (Distance <= 0 || !watched) return;
  // Measured from where the step came up, so a vehicle placed or driven before then does not
  // count.
  if (!stepWaiting()) {
    // Forgetting the origin makes the step measure afresh if it comes up again.
    origin_.reset();
    return;
  }
  const lr::Vec3 here = watched->transform().position();
  if (!origin_) origin_ = here;
  // Straight-line distance from the origin, not path length: 3 m out and 3 m back counts as 0.
  if (lr::distance(here, *origin_) >= Distance) Report();
}

void TutorialAction::onTriggerEnter(lr::Collider& other) {
  if (PlayerEnters && other.gameObject().compareTag(PlaneParkPoint::kPlayerTag)) Report();
}

void TutorialAction::Report() {
  if (GameTutorial* tutorial = Tutorial.get()) tutorial->ShowInstruction(Step);
}
