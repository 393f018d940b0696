#pragma once
// Registers the 3D and animation component types for scene files.

namespace lr {

class ComponentRegistry;
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace lr
