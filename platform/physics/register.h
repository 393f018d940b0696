#pragma once
// Scene-file names of the physics components. Inline, so that lr_physics itself does not
// depend on the scene library: whoever owns the registry links both.

#include "platform/engine/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/validate.h"

namespace lr {

inline void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<Rigidbody>();
  registry.addValidator(validatePhysics);
}

}  // namespace lr
