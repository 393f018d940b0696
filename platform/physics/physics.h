#pragma once
// The physics of one world. Create one PhysicsSystem after the World and let it die before
// the World (declaring it right after the world does both):
//
//   lr::World world;
//   lr::PhysicsSystem physics(world);
//
// Each fixed step it takes game code's changes (fields, moved transforms, new and removed
// colliders), steps the simulation once by the fixed delta, derives the step's trigger and
// collision events, writes body poses back and then delivers the events:
//   - to every enabled component of the collider's object, and of the body's object when the
//     collider sits on a child of the body;
//   - per pair of colliders, once per step: trigger exits first, then enters, then stays
//     (stay comes on every step the pair overlaps, the entering step included), then
//     collision enters;
//   - trigger events need a trigger on one side and a Rigidbody on at least one side;
//     collision enters need a dynamic (non-kinematic) body on at least one side;
//   - an object destroyed or deactivated by a callback receives nothing further.
// A collider that leaves the simulation (disabled, its object deactivated or destroyed, its
// scene unloaded) delivers its trigger exits at once, to whichever side is still live.
//
// Code outside components reaches the current world's physics through lr::Physics.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace lr {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// What a ray cast without a mask sees: every layer but "ignore raycast".
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
// Longest ray actually cast; an unlimited ray is cut to this length.
constexpr float kMaxRayDistance = 100000.0f;
// Rays up to this long take a faster path (same results).
constexpr float kShortRay = 50.0f;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, nullptr for a static collider
  Vec3 point;
  Vec3 normal;  // surface normal at the hit, facing the ray's origin side
  float distance = 0;

  GameObject& gameObject() const;
  Transform& transform() const;
};

namespace detail {
struct PhysicsImpl;
struct CachedStatic;
}  // namespace detail

// Kept by a batch of short rays that comes back to about the same place step after step (a
// vehicle's wheels): the static colliders round it, from one broadphase query over a box a
// little larger than the rays', used until the rays leave that box or any static collider is
// added, removed, moved or reshaped. Bodies move, so they are looked up on every batch.
// Hand the same cache to raycastMany each step; one cache per batch of rays. A copy starts
// empty.
class RayCache {
 public:
  RayCache();
  ~RayCache();
  RayCache(const RayCache&);
  RayCache& operator=(const RayCache&);

 private:
  friend class PhysicsSystem;
  friend struct detail::PhysicsImpl;
  uint64_t generation_ = 0;  // of the statics it was filled from; 0: empty
  Vec3 lo_, hi_;             // the box it holds the statics of
  std::vector<detail::CachedStatic> statics_;
};

class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system running for `world`, or nullptr.
  static PhysicsSystem* of(const World& world);

  World& world() const { return world_; }

  void fixedStep(float dt) override;

  // The first hit along the ray within maxDistance, on a layer in layerMask. Trigger colliders
  // are skipped unless includeTriggers. Poses are those of the last fixed step (or of the
  // moment a collider joined). A non-finite or zero direction is refused with an error line.
  // `ignore` leaves one body's colliders out (a vehicle probing the ground under itself).
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kDefaultRaycastLayers,
                                    bool includeTriggers = false,
                                    const Rigidbody* ignore = nullptr) const;
  // Several solid-only rays at once (a vehicle's wheels, its forward sensors): the same hits
  // as one raycast each, for the cost of one broadphase query when they lie close together.
  // out[i] answers rays[i]; an invalid ray anywhere makes them go one by one (and be logged).
  // With a cache, a batch that stays near where the last one was needs no broadphase query.
  void raycastMany(std::span<const Ray> rays, float maxDistance,
                   std::span<std::optional<RaycastHit>> out,
                   uint32_t layerMask = kDefaultRaycastLayers, const Rigidbody* ignore = nullptr,
                   RayCache* cache = nullptr) const;
  // A sphere of `radius` swept from origin along direction: the first solid collider it
  // touches (triggers are skipped), with `distance` the distance the centre travelled and
  // `point` the touching point. A sphere that starts inside a collider reports it at 0.
  std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       const Rigidbody* ignore = nullptr) const;
  std::optional<RaycastHit> raycast(const Ray& ray,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kDefaultRaycastLayers,
                                    bool includeTriggers = false) const {
    return raycast(ray.origin, ray.direction, maxDistance, layerMask, includeTriggers);
  }

  // The layer collision matrix (symmetric; everything collides at first). Ignored pairs of
  // layers neither collide nor report triggers. A layer outside 0..31 is refused.
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool getIgnoreLayerCollision(int layerA, int layerB) const;

  Vec3 gravity() const;
  void setGravity(Vec3 gravity);

  // Counts of what is in the simulation (for tests and diagnostics).
  int bodyCount() const;
  int colliderCount() const;

  // ---- used by the physics components ----
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  detail::PhysicsImpl& impl() { return *impl_; }

 private:
  World& world_;
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

// The current world's PhysicsSystem (World::current()), for game code that is not bound to
// one world. Without a system: an error line and no hit / no effect.
class Physics {
 public:
  static std::optional<RaycastHit> raycast(
      Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
      uint32_t layerMask = kDefaultRaycastLayers, bool includeTriggers = false);
  static std::optional<RaycastHit> raycast(
      const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
      uint32_t layerMask = kDefaultRaycastLayers, bool includeTriggers = false);
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);
  static Vec3 gravity();
  static void setGravity(Vec3 gravity);
  // nullptr (no error line) without a current world or system.
  static PhysicsSystem* current();
};

}  // namespace lr
