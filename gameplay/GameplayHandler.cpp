#include "gameplay/GameplayHandler.h"

#include "platform/engine/world.h"

lr::WorldInstance<GameplayHandler> GameplayHandler::Instance;

void GameplayHandler::awake() {
  Instance = this;
  world().context().publish<PlayerActivation>(*this);
}

void GameplayHandler::ActivatePlayer(int /*LevelNo*/, lr::Vec3 position, lr::Quat rotation) {
  SpwanPos = position;
  SpwanRotation = rotation;
}
