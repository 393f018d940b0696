#pragma once
// The in-level handler of the gameplay scene, reached through the class-level `Instance`, and
// the level controller's PlayerActivation in its world. So far it keeps the spawn pose the
// level controller hands it; choosing and placing the vehicle, plane or ship for the mode and
// level comes with the gameplay work.

#include "core/PlayerActivation.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/world_instance.h"

class GameplayHandler : public lr::Component, public PlayerActivation {
  LR_COMPONENT(GameplayHandler)

  static lr::WorldInstance<GameplayHandler> Instance;

  static void describe(lr::TypeBuilder<GameplayHandler>& t) {
    t.state("SpwanPos", &GameplayHandler::SpwanPos);
    t.state("SpwanRotation", &GameplayHandler::SpwanRotation);
  }

  void awake() override;

  // Called once by the level controller with LevelNo = level - 1 and the level's spawn pose.
  void ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) override;

  // Spawn pose, kept for the revive.
  lr::Vec3 SpwanPos;
  lr::Quat SpwanRotation;
};
