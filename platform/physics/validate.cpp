/*
 * Walks an object subtree depth first and gathers authoring problems as text, without changing the
 * scene. An object's own lines come before those of its children, and a body is checked by a
 * second, nested search for colliders.
 */
#include "platform/physics/validate.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace lr {

namespace {

// isBodyObject is true only for the starting object, whose own Rigidbody must not end the search.
// If Ship and its child Turret both have bodies and only Turret has a collider, Ship is still
// reported.
bool hasColliderFor(const GameObject& o, bool isBodyObject) {
  if (!isBodyObject && o.getComponent<Rigidbody>()) return false;  // that body owns the rest
  if (o.getComponent<Collider>()) return true;
  for (const GameObject* c : o.children())
    if (hasColliderFor(*c, false)) return true;
  return false;
}

// The casts rely on shape() matching the collider's real class.
bool zeroVolume(const Collider& c) {
  const Vec3 s = c.transform().lossyScale();
  const bool scaleZero = s.x == 0 || s.y == 0 || s.z == 0;
  switch (c.shape()) {
    case Collider::Shape::Box: {
      const Vec3 size = static_cast<const BoxCollider&>(c).size;
      return scaleZero || size.x == 0 || size.y == 0 || size.z == 0;
    }
    case Collider::Shape::Sphere:
      // One flat scale axis is not enough here: scale (0, 2, 2) passes.
      return static_cast<const SphereCollider&>(c).radius == 0 ||
             (s.x == 0 && s.y == 0 && s.z == 0);
    case Collider::Shape::Capsule: {
      // Scaled radially only; a zero length leaves a sphere, which is fine.
      const auto& k = static_cast<const CapsuleCollider&>(c);
      const int axis = static_cast<int>(k.direction);
      const float sc[3] = {s.x, s.y, s.z};
      // Tests the two axes across the capsule. With direction 1, scale (0, 5, 0) is reported but
      // (0, 5, 1) is not.
      return k.radius == 0 || (sc[(axis + 1) % 3] == 0 && sc[(axis + 2) % 3] == 0);
    }
  }
  return false;
}

void walk(const GameObject& o, std::vector<std::string>& out) {
  if (o.getComponent<Rigidbody>() && !hasColliderFor(o, true))
    out.push_back(o.path() + " (Rigidbody): body without a collider");
  // Looks at every component, so an object with several colliders gets a line for each empty one.
  for (Component* c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c); col && zeroVolume(*col))
      out.push_back(o.path() + " (" + col->type().name() + "): zero-size collider");
  for (const GameObject* child : o.children()) walk(*child, out);
}

}  // namespace

std::vector<std::string> validatePhysics(const GameObject& root) {
  std::vector<std::string> out;
  walk(root, out);
  return out;
}

}  // namespace lr
