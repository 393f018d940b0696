/*
 * Connects collider components to the physics system of their world and lists the fields each
 * shape exposes. Enabling a collider hands it to the system, which sets entry_; disabling or
 * destroying it takes it out again, so a set entry_ means that the collider is simulated. In a
 * world without a system these calls do nothing.
 */
#include "platform/physics/collider.h"

#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace lr {

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Rigidbody* Collision::rigidbody() const { return collider->attachedRigidbody(); }

Collider::~Collider() {
  // Normally gone at onDisable; this covers a component freed without one.
  if (entry_)
    if (PhysicsSystem* s = PhysicsSystem::of(world())) s->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // While simulated, the record knows the body the system chose. Otherwise the parent chain is
  // searched, which may find a body that is not simulated itself.
  if (entry_) return entry_->owner ? entry_->owner->rb : nullptr;
  return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(world())) s->add(*this);
}

void Collider::onDisable() {
  // No record means nothing to remove, for example when no system ran at onEnable.
  if (!entry_) return;
  if (PhysicsSystem* s = PhysicsSystem::of(world())) s->remove(*this);
}

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("center", &Collider::center);
  t.field("isTrigger", &Collider::isTrigger);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.inherit<Collider>();
  t.field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.inherit<Collider>();
  t.field("radius", &SphereCollider::radius);
}

const EnumDesc& describeEnum(CapsuleDirection*) {
  static const EnumDesc desc{"CapsuleDirection",
                             {{"X", static_cast<int>(CapsuleDirection::X)},
                              {"Y", static_cast<int>(CapsuleDirection::Y)},
                              {"Z", static_cast<int>(CapsuleDirection::Z)}}};
  return desc;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.inherit<Collider>();
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}

}  // namespace lr
