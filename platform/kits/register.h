#pragma once
// Scene-file names of the kit components. Inline, so that lr_kits itself does not depend on
// the scene registry: whoever owns the registry links both.

#include "platform/kits/ai_driver.h"
#include "platform/kits/follow_rig.h"
#include "platform/kits/plane_controller.h"
#include "platform/kits/player_controls.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/virtual_inputs.h"
#include "platform/scene/component_registry.h"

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
}

}  // namespace lr
