#pragma once

namespace lr {
class ComponentRegistry;
}

// Registers the component types of the menu screens for scene files.
void registerMenusComponents(lr::ComponentRegistry& registry);
