#pragma once
// Scene-file names of the kit components. Inline, so that lr_kits itself does not depend on
// the scene registry: whoever owns the registry links both.

#include "platform/engine/component_registry.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/follow_rig.h"
#include "platform/kits/minimap.h"
#include "platform/kits/particles.h"
#include "platform/kits/plane_controller.h"
#include "platform/kits/player_controls.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/virtual_inputs.h"
#include "platform/kits/water.h"

namespace lr {

inline void registerKitComponents(ComponentRegistry& registry) {
  registry.add<VehicleController>();
  registry.add<PlaneController>();
  registry.add<AIDriver>();
  registry.add<PlayerControls>();
  registry.add<MobileControls>();
  registry.add<PlayerSwitch>();
  registry.add<AutoFollowRig>();
  registry.add<VehicleCamera>();
  registry.add<Joystick>();
  registry.add<TouchPad>();
  registry.add<TiltInput>();
  registry.add<SteeringWheel>();
  registry.add<PedalButton>();
  // The visual kit: particle effects and their timers, water, the minimap.
  registry.add<ParticleSystem>();
  registry.add<EffectTimer>();
  registry.add<WaterSurface>();
  registry.add<Minimap>();
  registry.add<MinimapItem>();
}

}  // namespace lr
