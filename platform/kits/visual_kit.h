#pragma once
// Registers the visual kit's scene components: particle effects and their timers,
// the water surface, the minimap and its items.

namespace lr {

class ComponentRegistry;
void registerVisualKitComponents(ComponentRegistry& registry);

}  // namespace lr
