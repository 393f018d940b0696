#pragma once
// Collision volumes. A collider on an object (or below it) with a Rigidbody moves with that
// body; one without a body anywhere up its parent chain is static and follows its transform
// when game code moves it. A trigger collider reports overlaps instead of colliding.
//
// Sizes are in the object's local units and scale with its transform. Fields may be changed at
// any time: the change reaches the simulation at the next fixed step. A non-finite or negative
// value is refused there with an error line naming the object, and the last good value comes
// back.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_info.h"

namespace lr {

class GameObject;
class Rigidbody;
namespace detail {
struct ColliderEntry;
struct PhysicsImpl;
}  // namespace detail

// Delivered through Component::onCollisionEnter on both sides of a contact that started in the
// last fixed step. Pointers stay valid for the rest of the frame; keep a Ref beyond that.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // the receiving side's collider
  Vec3 point;                        // world contact point
  Vec3 normal;                       // from the other collider towards this one
  // The other side's velocity minus this side's, both as they were just before the step in
  // which the contact began (so a fall gives the impact speed, not the rebound).
  Vec3 relativeVelocity;

  GameObject& gameObject() const;  // the other collider's object
  Rigidbody* rigidbody() const;    // the other collider's body (nullptr: static)
};

class Collider : public Component {
 public:
  LR_COMPONENT(Collider)
  ~Collider() override;

  // Offset of the volume from the object's origin, local units.
  Vec3 center;
  bool isTrigger = false;

  // The body this collider moves with (on its object or a parent), or nullptr when static.
  Rigidbody* attachedRigidbody() const;
  // Whether the collider currently takes part in the simulation (enabled, active, and a
  // PhysicsSystem runs for its world).
  bool simulated() const { return entry_ != nullptr; }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Collider>& t);

  enum class Shape { Box, Sphere, Capsule };
  virtual Shape shape() const = 0;

 private:
  friend class PhysicsSystem;
  friend struct detail::PhysicsImpl;
  detail::ColliderEntry* entry_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  LR_COMPONENT(BoxCollider)
  Vec3 size = Vec3::one();  // full edge lengths
  Shape shape() const override { return Shape::Box; }
  static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  LR_COMPONENT(SphereCollider)
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  Shape shape() const override { return Shape::Sphere; }
  static void describe(TypeBuilder<SphereCollider>& t);
};

enum class CapsuleDirection { X, Y, Z };
const EnumDesc& describeEnum(CapsuleDirection*);

class CapsuleCollider : public Collider {
 public:
  LR_COMPONENT(CapsuleCollider)
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included; below 2 × radius it is a sphere
  CapsuleDirection direction = CapsuleDirection::Y;
  Shape shape() const override { return Shape::Capsule; }
  static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace lr
