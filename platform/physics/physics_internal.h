#pragma once
// Simulation-side records of the physics components. Private to lr_physics: the only file
// set that sees Bullet.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::detail {

// btCollisionObject::getUserIndex() tells which record getUserPointer() points at.
enum ObjectKind : int { kStandalone = 1, kBody = 2 };

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What a collider's shape was built from (the last accepted field values).
struct ShapeParams {
  Collider::Shape shape = Collider::Shape::Box;
  Vec3 center;
  Vec3 size;
  float radius = 0;
  float height = 0;
  int direction = 1;
  bool trigger = false;
  Vec3 scale;
  friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

struct BodyParams {
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  float drag = 0;
  float angularDrag = 0;
  friend bool operator==(const BodyParams&, const BodyParams&) = default;
};

struct BodyEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  uint32_t seq = 0;  // creation order: the deterministic order of everything
  BodyEntry* owner = nullptr;
  bool child = false;  // a part of the owner's shape (solid collider on a body)
  ShapeParams params;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;       // own object: static solid or trigger
  btTransform local = btTransform::getIdentity();  // pose in the owner's frame
  Vec3 lastPos;
  Quat lastRot;
  int layer = 0;
  bool inWorld = false;
  bool poseRefused = false;
};

// Hands the kinematic target to Bullet; dynamic poses are read from the body itself.
class TargetMotionState : public btMotionState {
 public:
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  uint32_t seq = 0;
  BodyParams params;
  float dampingDt = 0;  // fixed step the damping factors were computed for
  TargetMotionState motion;
  btEmptyShape empty;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> solids;  // compound child order
  std::vector<ColliderEntry*> triggers;
  Vec3 lastPos;
  Quat lastRot;
  std::optional<Vec3> movePos;
  std::optional<Quat> moveRot;
  btVector3 preVelocity{0, 0, 0};
  int layer = 0;
  bool inWorld = false;
  bool poseRefused = false;
};

// One side of a buffered event: enough to deliver it even if the records are gone.
struct EventSide {
  Collider* collider = nullptr;
  uint32_t colliderSeq = 0;
  Ref<Collider> colliderRef;
  GameObject* object = nullptr;
  Ref<GameObject> objectRef;
  GameObject* bodyObject = nullptr;  // the body's object when it is not `object`
  Ref<GameObject> bodyObjectRef;
  Rigidbody* rigidbody = nullptr;
};

enum class EventKind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

struct PhysicsEvent {
  EventKind kind;
  EventSide a, b;
  Vec3 point;
  Vec3 normalToA;  // collision: from b towards a
  Vec3 velocityA, velocityB;
};

struct PairRecord {
  ColliderEntry* a = nullptr;  // lower seq
  ColliderEntry* b = nullptr;
};

inline uint64_t pairKey(const ColliderEntry* x, const ColliderEntry* y) {
  const uint64_t lo = x->seq < y->seq ? x->seq : y->seq;
  const uint64_t hi = x->seq < y->seq ? y->seq : x->seq;
  return (lo << 32) | hi;
}

class LayerFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsImpl {
  explicit PhysicsImpl(PhysicsSystem& s);
  ~PhysicsImpl();

  PhysicsSystem& system;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  Vec3 gravity{0, -9.81f, 0};
  uint32_t layerMasks[kLayerCount];
  uint32_t nextSeq = 1;
  bool fresh = false;  // colliders were added since their fields were last read
  float stepDt = 0.02f;
  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // seq order
  std::vector<std::unique_ptr<BodyEntry>> bodies;         // seq order
  std::map<uint64_t, PairRecord> overlaps;                // trigger pairs overlapping now
  using ContactList = std::vector<std::pair<uint64_t, PairRecord>>;  // sorted by key
  ContactList contacts;                                              // solid pairs in contact now
  std::vector<PhysicsEvent> events;
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed once bodies are rebuilt
  std::vector<btBroadphaseProxy*> rayCandidates;           // reused by short ray casts
  // A batch of short rays: each ray's nearest box so far, and the candidates of other shapes,
  // which go through Bullet once the boxes are done.
  struct RayBest {
    Vec3 dir;
    btVector3 from, to;
    btScalar fraction;
    ColliderEntry* entry;
    btVector3 normal;
  };
  std::vector<RayBest> rayBest;
  std::vector<btBroadphaseProxy*> rayOthers;
  // Every change to the static colliders (added, removed, moved, reshaped, relayered) takes a
  // new number, from one counter for all systems, so that a RayCache filled before it, or by
  // another system, fills again.
  uint64_t staticGeneration = 0;
  void staticsChanged();
  // The bounds of the bodies with solid colliders, read once per step for cached ray batches
  // (stale once a body moves, joins or leaves).
  // Sorted by lo.x, so that a batch looks only at those from its own lo.x less the widest.
  struct BodyBounds {
    btVector3 lo, hi;
    btBroadphaseProxy* proxy;
  };
  std::vector<BodyBounds> bodyBounds;
  btScalar widestBody = 0;
  bool bodyBoundsStale = true;
  const std::vector<BodyBounds>& currentBodyBounds();
  // Fills the cache for a batch whose box is lo..hi, unless it still holds it.
  void fillRayCache(RayCache& cache, const btVector3& lo, const btVector3& hi);

  // ---- membership ----
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  BodyEntry* findOwner(const Collider& c, const BodyEntry* skip) const;
  void attach(ColliderEntry& ce, BodyEntry* owner, std::vector<BodyEntry*>& dirty);
  void rebuildBody(BodyEntry& be);
  void insertStandalone(ColliderEntry& ce);
  void removeStandalone(ColliderEntry& ce);
  void insertBody(BodyEntry& be);
  void removeBodyFromWorld(BodyEntry& be);
  void reinsertAll();
  int groupOf(int layer) const { return static_cast<int>(1u << layer); }
  int maskOf(int layer) const { return static_cast<int>(layerMasks[layer]); }

  // ---- per step ----
  void prepare(float dt);
  void syncColliders();
  void syncBodies(float dt);
  // Where a continuous body moved from `from` to `to` by game code stops: `to`, or just inside
  // the first solid its bounding sphere meets on the way.
  Vec3 sweptStop(const BodyEntry& be, Vec3 from, Vec3 to, Quat rot);
  bool shapeUnchanged(const ColliderEntry& ce) const;
  bool bodyUnchanged(const BodyEntry& be) const;
  bool readShapeParams(ColliderEntry& ce, ShapeParams& out);
  bool readBodyParams(BodyEntry& be, BodyParams& out);
  void applyBodyParams(BodyEntry& be);
  void setKinematic(BodyEntry& be, bool kinematic);
  bool colliderPose(const ColliderEntry& ce, btTransform& out);
  void placeAttachedTrigger(ColliderEntry& ce);
  void beforeTick();
  void afterTick();
  void detectTriggers(std::map<uint64_t, PairRecord>& now);
  void detectContacts(ContactList& touching, std::vector<PhysicsEvent>& starts);
  void writeBack();
  void dispatch();
  void exitAllOf(ColliderEntry& ce);

  // Short rays: the broadphase's candidates within a box, then each ray against them.
  void collectRayCandidates(const btVector3& lo, const btVector3& hi);
  void testRayCandidates(std::span<btBroadphaseProxy* const> candidates, const btVector3& from,
                         const btVector3& to, btCollisionWorld::RayResultCallback& cb) const;
  ColliderEntry* resolve(const btCollisionObject* obj, int childIndex) const;
  EventSide sideOf(const ColliderEntry& ce) const;
  Vec3 velocityOf(const ColliderEntry& ce) const;
};

std::unique_ptr<btCollisionShape> makeShape(const ShapeParams& p);

// A static collider as a RayCache holds it: its bounds, and its pose and half extents when it
// is a box (the rest go through Bullet).
struct CachedStatic {
  ColliderEntry* entry = nullptr;
  btVector3 lo, hi;
  bool box = false;
  bool unrotated = false;  // its basis is the identity
  btTransform pose;
  btVector3 half;
};

}  // namespace lr::detail
