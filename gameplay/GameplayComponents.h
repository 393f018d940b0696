#pragma once

namespace lr {
class ComponentRegistry;
}

// Registers the component types of the gameplay scene for scene files.
void registerGameplayComponents(lr::ComponentRegistry& registry);
