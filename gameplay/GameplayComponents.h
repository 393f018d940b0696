#pragma once

namespace lr {
class ComponentRegistry;
}

// Registers the gameplay components and connects the level controller's player hook to
// GameplayHandler::Instance (see core/GameHooks.h).
void registerGameplayComponents(lr::ComponentRegistry& registry);
