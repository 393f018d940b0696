#include "gameplay/GameplayComponents.h"

#include "core/GameHooks.h"
#include "gameplay/GameplayHandler.h"
#include "platform/scene/component_registry.h"

void registerGameplayComponents(lr::ComponentRegistry& registry) {
  registry.add<GameplayHandler>();
  GameHooks::activatePlayer = [](int LevelNo, lr::Vec3 position, lr::Quat rotation) {
    if (GameplayHandler* handler = GameplayHandler::Instance.get()) {
      handler->ActivatePlayer(LevelNo, position, rotation);
    }
  };
}
