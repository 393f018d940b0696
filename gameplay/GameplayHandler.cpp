#include "gameplay/GameplayHandler.h"

lr::Ref<GameplayHandler> GameplayHandler::Instance;

void GameplayHandler::awake() { Instance = this; }

void GameplayHandler::ActivatePlayer(int /*LevelNo*/, lr::Vec3 position, lr::Quat rotation) {
  SpwanPos = position;
  SpwanRotation = rotation;
}
