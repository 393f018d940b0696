#pragma once

namespace lr {
class ComponentRegistry;
}

// Registers the scene components of core.
void registerCoreComponents(lr::ComponentRegistry& registry);
