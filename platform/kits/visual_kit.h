#pragma once
// Registers the visual kit's scene components: particle effects and their timers.

namespace lr {

class ComponentRegistry;
void registerVisualKitComponents(ComponentRegistry& registry);

}  // namespace lr
