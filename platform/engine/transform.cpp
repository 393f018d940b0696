/*
 * Stores only values local to the parent and derives world values by recursing up the parent
 * chain. World setters run the other way, converting the request into the parent's space first, so
 * moving a parent carries its children with no update step. A root's local values are its world
 * values.
 */
#include "platform/engine/transform.h"

#include "platform/engine/game_object.h"

namespace lr {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) { localPosition_ = p; }
void Transform::setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
void Transform::setLocalScale(Vec3 s) { localScale_ = s; }

void Transform::worldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
  const Transform* p = parent();
  if (!p) {
    position = localPosition_;
    rotation = localRotation_;
    scale = localScale_;
    return;
  }
  p->worldPose(position, rotation, scale);
  // Position goes first because it needs the parent's rotation and scale, which the next lines
  // overwrite. Unrotated parent at x = 10, scale 2, local x = 1: 10 + 2 * 1 = 12.
  position = position + rotation * lr::scale(scale, localPosition_);
  rotation = rotation * localRotation_;
  scale = lr::scale(scale, localScale_);
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? lr::scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 position, scale;
  Quat rotation;
  worldPose(position, rotation, scale);
  return position + rotation * lr::scale(scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const Vec3 rel = rotation().inverse() * (world - position());
  const Vec3 s = lossyScale();
  // An axis scaled to 0 cannot be undone; it yields 0 instead of infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(rel.x, s.x), div(rel.y, s.y), div(rel.z, s.z)};
}

void Transform::setPosition(Vec3 worldPosition) {
  const Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::setRotation(Quat worldRotation) {
  const Transform* p = parent();
  // Solves world = parent * local for local; quaternion order matters.
  localRotation_ = (p ? p->rotation().inverse() * worldRotation : worldRotation).normalized();
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
  const Vec3 dir = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (dir.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(dir, up));
}

}  // namespace lr
