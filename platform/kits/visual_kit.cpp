/*
 * Adds the kit's component types to the registry it is given, so that scene data can name them as
 * component types.
 */
#include "platform/kits/visual_kit.h"

#include "platform/kits/minimap.h"
#include "platform/kits/particles.h"
#include "platform/kits/water.h"
#include "platform/scene/component_registry.h"

namespace lr {

void registerVisualKitComponents(ComponentRegistry& registry) {
  registry.add<ParticleSystem>();
  registry.add<EffectTimer>();
  registry.add<WaterSurface>();
  registry.add<Minimap>();
  registry.add<MinimapItem>();
}

}  // namespace lr
