/*
 * Forwards a body's velocities, pushes, moves and state switches to its Bullet rigid body while
 * the component is part of the simulation. The pointer entry_ decides the path: when set, calls
 * act on entry_->body or leave a request in the entry; when null, velocities stay in the
 * component's own fields, moves go straight to the transform and pushes are dropped. PhysicsSystem
 * is looked up through the world when the component is enabled, disabled or destroyed, and a null
 * system is tolerated. Vectors are checked for NaN and infinity before they reach Bullet, because
 * one bad value would spread through the solver.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace lr {

namespace {

[[gnu::cold, gnu::noinline]] void refuse(const Rigidbody& rb, const char* what, Vec3 v) {
  Log::error("Physics: " + rb.gameObject().path() + " (Rigidbody) " + what + " (" +
             std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
             ") refused: not finite");
}

// The check inline and the message apart: vehicles push their bodies several times a step.
bool refuseNonFinite(const Rigidbody& rb, const char* what, Vec3 v) {
  if (v.isFinite()) [[likely]]
    return false;
  refuse(rb, what, v);
  return true;
}

}  // namespace

// Covers a body destroyed while it still has an entry, so that the system does not go on using a
// dead component.
Rigidbody::~Rigidbody() {
  if (entry_)
    if (PhysicsSystem* s = PhysicsSystem::of(world())) s->remove(*this);
}

void Rigidbody::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(world())) s->add(*this);
}

void Rigidbody::onDisable() {
  if (!entry_) return;
  if (PhysicsSystem* s = PhysicsSystem::of(world())) s->remove(*this);
}

Vec3 Rigidbody::velocity() const {
  return entry_ ? detail::fromBt(entry_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  if (refuseNonFinite(*this, "velocity", v)) return;
  if (!entry_) {
    velocity_ = v;
    return;
  }
  entry_->body->setLinearVelocity(detail::toBt(v));
  // Bullet does not integrate a sleeping body, so without waking it the new velocity would have no
  // visible effect.
  entry_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return entry_ ? detail::fromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (refuseNonFinite(*this, "angular velocity", w)) return;
  if (!entry_) {
    angularVelocity_ = w;
    return;
  }
  entry_->body->setAngularVelocity(detail::toBt(w));
  entry_->body->activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  if (refuseNonFinite(*this, "force", force)) return;
  // Comes after the finite check, so a bad value is logged even when the push would have been
  // ignored.
  if (!entry_ || entry_->params.kinematic) return;
  btRigidBody& body = *entry_->body;
  const btVector3 f = detail::toBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass again when it integrates: mass 2 and acceleration 3 give force 6,
      // hence acceleration 3. The mass is the entry's copy, not the public field, which may hold a
      // newer value.
      body.applyCentralForce(f * entry_->params.mass);
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f);
      break;
  }
  body.activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
  if (refuseNonFinite(*this, "torque", torque)) return;
  if (!entry_ || entry_->params.kinematic) return;
  btRigidBody& body = *entry_->body;
  const btVector3 t = detail::toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Torque is inertia times angular acceleration. Bullet keeps only the inverse world tensor,
      // so inverting that gives the inertia back in world axes.
      body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t);
      break;
  }
  body.activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (refuseNonFinite(*this, "force", force) || refuseNonFinite(*this, "force point", worldPoint))
    return;
  if (!entry_ || entry_->params.kinematic) return;
  btRigidBody& body = *entry_->body;
  const btVector3 f = detail::toBt(force);
  // Bullet wants the lever arm from the centre of mass in world axes, not the point itself: centre
  // (1,0,0) and point (1,0,2) give (0,0,2).
  const btVector3 rel = detail::toBt(worldPoint) - body.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      body.applyForce(f * entry_->params.mass, rel);
      break;
    case ForceMode::Impulse:
      body.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // Multiplying by mass makes the linear velocity change by exactly f; the change in spin
      // still depends on the body's inertia.
      body.applyImpulse(f * entry_->params.mass, rel);
      break;
  }
  body.activate(true);
}

void Rigidbody::addForcesAtPositions(std::span<const Vec3> forces, std::span<const Vec3> points) {
  // The longer span's extra entries are ignored: 4 forces with 3 points apply 3.
  const size_t n = std::min(forces.size(), points.size());
  bool pushed = false;
  for (size_t i = 0; i < n; ++i) {
    // A bad pair is logged and skipped alone; the other pairs still apply.
    if (refuseNonFinite(*this, "force", forces[i]) ||
        refuseNonFinite(*this, "force point", points[i]))
      continue;
    if (!entry_ || entry_->params.kinematic) continue;
    btRigidBody& body = *entry_->body;
    body.applyForce(detail::toBt(forces[i]),
                    detail::toBt(points[i]) - body.getCenterOfMassPosition());
    pushed = true;
  }
  // One wake-up serves the whole batch, and pushed can only be true when entry_ is set.
  if (pushed) entry_->body->activate(true);
}

Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
  // The same rule Bullet uses, v + w x r, with the object's origin as the centre: spin (0,1,0) at
  // offset (1,0,0) adds (0,0,-1).
  if (!entry_) return velocity_ + cross(angularVelocity_, worldPoint - transform().position());
  const btRigidBody& body = *entry_->body;
  return detail::fromBt(
      body.getVelocityInLocalPoint(detail::toBt(worldPoint) - body.getCenterOfMassPosition()));
}

void Rigidbody::movePosition(Vec3 position) {
  if (refuseNonFinite(*this, "position", position)) return;
  if (entry_) {
    // Only recorded here, so velocity() and the transform do not change yet; a second call before
    // the step replaces the first target.
    entry_->movePos = position;
  } else {
    transform().setPosition(position);
  }
}

void Rigidbody::moveRotation(Quat rotation) {
  if (!rotation.isFinite()) {
    Log::error("Physics: " + gameObject().path() + " (Rigidbody) rotation refused: not finite");
    return;
  }
  if (entry_) {
    entry_->moveRot = rotation;
  } else {
    transform().setRotation(rotation);
  }
}

void Rigidbody::setKinematic(bool kinematic) {
  // Written before the early return, so the field is right even for a body outside the simulation.
  isKinematic = kinematic;
  if (!entry_ || entry_->params.kinematic == kinematic) return;
  if (PhysicsSystem* s = PhysicsSystem::of(world())) s->impl().setKinematic(*entry_, kinematic);
}

// A body outside the simulation counts as not sleeping.
bool Rigidbody::isSleeping() const { return entry_ && !entry_->body->isActive(); }

void Rigidbody::wakeUp() {
  if (entry_) entry_->body->activate(true);
}

// The pointer parameter is never read; its type alone picks the overload for this enum.
const EnumDesc& describeEnum(ForceMode*) {
  static const EnumDesc desc{"ForceMode",
                             {{"Force", static_cast<int>(ForceMode::Force)},
                              {"Acceleration", static_cast<int>(ForceMode::Acceleration)},
                              {"Impulse", static_cast<int>(ForceMode::Impulse)},
                              {"VelocityChange", static_cast<int>(ForceMode::VelocityChange)}}};
  return desc;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass);
  t.field("isKinematic", &Rigidbody::isKinematic);
  t.field("useGravity", &Rigidbody::useGravity);
  t.field("drag", &Rigidbody::drag);
  t.field("angularDrag", &Rigidbody::angularDrag);
  t.field("continuous", &Rigidbody::continuous);
}

}  // namespace lr
