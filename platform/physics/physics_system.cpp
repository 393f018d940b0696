/*
 * Runs an engine world's physics on Bullet. Collider and Rigidbody components get entries that
 * hold their last accepted parameters and their Bullet shape, object or body. A fixed step drops
 * disabled components, copies changed fields and poses into Bullet, simulates once, writes poses
 * back to the transforms and then calls the game's callbacks. Bullet's tick callbacks work in
 * between: they save velocities before the solver runs and turn overlaps and contacts into queued
 * events afterwards. Ray and sweep queries resolve Bullet objects back to the same entries, and
 * first sync colliders added since the last step.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_internal.h"

namespace lr {

namespace detail {

namespace {

// Orders by creation number rather than by address, so bodies are rebuilt in the same order from
// run to run. Each entry has its own number, so repeated pointers end up side by side, which
// std::unique needs to drop them.
void sortUnique(std::vector<BodyEntry*>& v) {
  std::sort(v.begin(), v.end(),
            [](const BodyEntry* x, const BodyEntry* y) { return x->seq < y->seq; });
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// A function-local static is built on first use, so a system constructed during static
// initialisation still finds a live list. The list keeps construction order, which decides which
// system PhysicsSystem::of returns when a world has two.
std::vector<PhysicsSystem*>& registry() {
  static std::vector<PhysicsSystem*> systems;
  return systems;
}

// Bullet's usual collision margin. makeShape compares it with a box's thinnest half extent to
// decide whether the box needs a smaller one.
constexpr float kDefaultMargin = 0.04f;
// A new contact needs a point this close; it then lasts while the pair keeps any manifold
// point, so resting contacts do not flicker into fresh enters.
constexpr float kTouchDistance = 0.001f;

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Bullet hands a plain function only the world, so the PhysicsImpl is recovered from the user info
// its constructor registered. This runs inside stepSimulation, after the solver, and so before
// writeBack and dispatch.
void tickCallback(btDynamicsWorld* world, btScalar /*dt*/) {
  static_cast<PhysicsImpl*>(world->getWorldUserInfo())->afterTick();
}
void preTickCallback(btDynamicsWorld* world, btScalar /*dt*/) {
  static_cast<PhysicsImpl*>(world->getWorldUserInfo())->beforeTick();
}

std::string describe(const Component& c) {
  return c.gameObject().path() + " (" + c.type().name() + ")";
}

std::string text(Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

btTransform poseOf(Vec3 p, Quat q) { return btTransform(toBt(q.normalized()), toBt(p)); }

// Per-second damping into Bullet's per-step form: v *= 1 / (1 + drag * dt) each step.
float dampingFor(float drag, float dt) {
  // Bullet multiplies velocity by pow(1 - damping, dt), so the damping must be 1 - (1 + drag *
  // dt)^(-1 / dt). With drag 1 and dt 0.02 that is 1 - 1.02^-50, about 0.628, and one step then
  // keeps 0.372^0.02, about 0.980, which is 1 / 1.02. The early return also keeps a zero dt out of
  // the division.
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// Bullet asks this when the bounds of two objects begin to overlap, and a refused pair gets no
// manifold. The answer is kept for as long as the pair lasts, so a change of layer, mask, trigger
// flag or kinematic state has to take the object out of the world and put it back.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides have to accept each other. An object added with group 0 and mask 0, such as a
  // trigger or a body without solid colliders, fails here against everything.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // Triggers are tested by the step itself; static and kinematic things never meet each other.
  if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
    return false;
  return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
}

// Builds the shape with the transform's scale already multiplied into its dimensions, since a
// Bullet pose carries no scale. A changed scale therefore needs a new shape. Absolute values let a
// mirrored (negative) scale give the same volume as the positive one.
std::unique_ptr<btCollisionShape> makeShape(const ShapeParams& p) {
  switch (p.shape) {
    case Collider::Shape::Box: {
      // Bullet wants half extents while size is the full edge length: a size of 2 under a scale of
      // -3 gives a half extent of 3.
      const btVector3 half(std::fabs(p.size.x * p.scale.x) * 0.5f,
                           std::fabs(p.size.y * p.scale.y) * 0.5f,
                           std::fabs(p.size.z * p.scale.z) * 0.5f);
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; a thin box needs a thinner one.
      const float thinnest = std::min({half.x(), half.y(), half.z()});
      // A plate with a half thickness of 0.01 gets a margin of 0.01 instead of 0.04. setMargin
      // leaves the outer size alone and shrinks or grows the inner core to match.
      if (thinnest < kDefaultMargin) box->setMargin(thinnest);
      return box;
    }
    case Collider::Shape::Sphere: {
      // A sphere cannot become an ellipsoid, so the largest axis scale counts: radius 0.5 under a
      // scale of (1, 2, 1) gives radius 1.
      const float s = std::max(maxAbs(p.scale.x, p.scale.y), std::fabs(p.scale.z));
      return std::make_unique<btSphereShape>(std::fabs(p.radius) * s);
    }
    case Collider::Shape::Capsule: {
      const float sc[3] = {std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)};
      // Direction 0, 1 or 2 names the x, y or z axis, and other values are clamped because the
      // number indexes sc. The two remaining axes, found modulo 3, set the radius: for axis 2 they
      // are 0 and 1.
      const int axis = std::clamp(p.direction, 0, 2);
      const float radial = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
      const float r = std::fabs(p.radius) * radial;
      // The component's height includes both round caps, while Bullet's is the distance between
      // the cap centres. Height 2 with radius 0.5 gives 1. A height below twice the radius gives
      // 0, which leaves a ball.
      const float h = std::max(0.0f, std::fabs(p.height) * sc[axis] - 2 * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

// ---- construction ---------------------------------------------------------------------------

PhysicsImpl::PhysicsImpl(PhysicsSystem& s) : system(s) {
  // Every layer meets every other until ignoreLayerCollision clears bits.
  std::fill(std::begin(layerMasks), std::end(layerMasks), kAllLayers);
  dynamics.setGravity(toBt(gravity));
  // The last argument selects the hook: false runs after the internal step, true before it. Both
  // calls store the same user info in the world, so they must pass the same pointer.
  dynamics.setInternalTickCallback(&tickCallback, this, false);
  dynamics.setInternalTickCallback(&preTickCallback, this, true);
  // Static things only get new bounds when they are moved (we do that ourselves).
  dynamics.setForceUpdateAllAabbs(false);
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  staticsChanged();
}

// The counter is shared by all systems in the process, so a generation number belongs to one state
// of one system, and a RayCache filled from one system cannot match another. Numbers start at 1,
// which leaves 0 for a cache that holds nothing.
void PhysicsImpl::staticsChanged() {
  static std::atomic<uint64_t> counter{0};
  staticGeneration = ++counter;
}

// Objects leave the Bullet world while their entries still own them, and each component's entry_
// is cleared so that it does not point at a freed record. No exit events are delivered here.
PhysicsImpl::~PhysicsImpl() {
  dynamics.getPairCache()->setOverlapFilterCallback(nullptr);
  for (auto& ce : colliders) {
    if (ce->inWorld) dynamics.removeCollisionObject(ce->object.get());
    ce->collider->entry_ = nullptr;
  }
  for (auto& be : bodies) {
    if (be->inWorld) dynamics.removeRigidBody(be->body.get());
    be->rb->entry_ = nullptr;
  }
}

// ---- membership -----------------------------------------------------------------------------

BodyEntry* PhysicsImpl::findOwner(const Collider& c, const BodyEntry* skip) const {
  // Climbs from the collider's own object towards the root and takes the nearest body that is
  // registered. A Rigidbody without an entry is passed over, so a collider below a disabled inner
  // body belongs to the outer one. removeBody passes the departing body as skip because that body
  // still has its entry at that moment.
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    if (Rigidbody* rb = o->getComponent<Rigidbody>())
      if (rb->entry_ && rb->entry_ != skip) return rb->entry_;
  return nullptr;
}

// The centre goes through the whole transform, scale included, while the orientation is taken
// alone, since the shape already carries the scale. On a non-finite pose it returns false and
// leaves out untouched.
bool PhysicsImpl::colliderPose(const ColliderEntry& ce, btTransform& out) {
  const Transform& t = ce.collider->transform();
  const Vec3 p = t.transformPoint(ce.params.center);
  const Quat q = t.rotation();
  if (!p.isFinite() || !q.isFinite()) return false;
  out = poseOf(p, q);
  return true;
}

// Puts a collider into the world as an object of its own: a static volume, a free trigger, or a
// trigger riding on a body. The btCollisionObject is made once and reused, so shape and flags are
// set again on each insertion. A non-finite pose leaves the collider out with inWorld false, and
// syncColliders tries again on a later pass.
void PhysicsImpl::insertStandalone(ColliderEntry& ce) {
  if (!ce.object) {
    ce.object = std::make_unique<btCollisionObject>();
    ce.object->setUserPointer(&ce);
    ce.object->setUserIndex(kStandalone);
  }
  ce.object->setCollisionShape(ce.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (ce.params.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  ce.object->setCollisionFlags(flags);
  btTransform pose;
  if (ce.owner) {
    // Placed below, relative to its body.
  } else if (colliderPose(ce, pose)) {
    ce.object->setWorldTransform(pose);
    // The transform's own position is remembered, not the centre's, because syncColliders compares
    // it with the transform to notice a move.
    ce.lastPos = ce.collider->transform().position();
    ce.lastRot = ce.collider->transform().rotation();
    ce.poseRefused = false;
  } else {
    if (!ce.poseRefused)
      Log::error("Physics: " + describe(*ce.collider) + " has a non-finite pose; kept out");
    ce.poseRefused = true;
    return;
  }
  // With forced bounds updates switched off, Bullet's updateAabbs skips sleeping objects. A static
  // therefore costs nothing per step, but code that moves one has to call updateSingleAabb itself.
  ce.object->setActivationState(ISLAND_SLEEPING);
  ce.layer = ce.collider->gameObject().layer();
  // Triggers never enter Bullet's own pairs: the step tests them exactly.
  const int group = ce.params.trigger ? 0 : groupOf(ce.layer);
  const int mask = ce.params.trigger ? 0 : maskOf(ce.layer);
  dynamics.addCollisionObject(ce.object.get(), group, mask);
  ce.inWorld = true;
  if (!ce.owner) staticsChanged();
  // This has to follow inWorld = true, because placeAttachedTrigger returns at once for a collider
  // outside the world. Until then the object has no pose from its body.
  if (ce.owner) placeAttachedTrigger(ce);
}

// Call this before changing ce.owner: the old owner tells whether the set of ownerless volumes
// changed, and with it whether ray caches must be refilled. Repeated calls do nothing more.
void PhysicsImpl::removeStandalone(ColliderEntry& ce) {
  if (ce.inWorld && ce.object) {
    dynamics.removeCollisionObject(ce.object.get());
    if (!ce.owner) staticsChanged();
  }
  ce.inWorld = false;
}

void PhysicsImpl::placeAttachedTrigger(ColliderEntry& ce) {
  if (!ce.inWorld || !ce.owner || !ce.owner->body) return;
  // local is the trigger's pose in the body's frame, so the product is its world pose. The bounds
  // are refreshed by hand because the object sleeps.
  ce.object->setWorldTransform(ce.owner->body->getWorldTransform() * ce.local);
  dynamics.updateSingleAabb(ce.object.get());
}

// Moves a collider to another owner, or to none, and adds the old and the new body to dirty. It
// does not rebuild them: the caller must call rebuildBody on each entry, and until then a body's
// shape does not match its colliders. The list can hold a body twice, for instance when owner is
// the current one.
void PhysicsImpl::attach(ColliderEntry& ce, BodyEntry* owner, std::vector<BodyEntry*>& dirty) {
  if (ce.owner) dirty.push_back(ce.owner);
  removeStandalone(ce);
  ce.owner = owner;
  // A solid collider on a body becomes part of the body's shape and has no object in the world. A
  // trigger on a body keeps its own object and is moved along with the body.
  ce.child = owner && !ce.params.trigger;
  if (owner) {
    dirty.push_back(owner);
    // Pose in the body's frame, from the two objects' current poses.
    btTransform colliderWorld, bodyWorld;
    const Transform& bt = owner->rb->transform();
    if (colliderPose(ce, colliderWorld) && bt.position().isFinite() && bt.rotation().isFinite()) {
      bodyWorld = poseOf(bt.position(), bt.rotation());
      // Chosen so that body pose times local gives back the collider's pose: with an unrotated
      // body at x = 10 and the collider at x = 12, local is x = 2. The offset is measured here and
      // kept until the next attach.
      ce.local = bodyWorld.inverse() * colliderWorld;
    } else {
      ce.local.setIdentity();
    }
  }
  if (!ce.child) insertStandalone(ce);
}

// May be called for a body that is already out. The cached bounds are marked stale because they
// hold the broadphase proxy, which Bullet destroys on removal.
void PhysicsImpl::removeBodyFromWorld(BodyEntry& be) {
  if (be.inWorld) dynamics.removeRigidBody(be.body.get());
  be.inWorld = false;
  bodyBoundsStale = true;
}

// Reads the layer afresh, so leaving and re-entering the world is how a layer change takes effect.
// A body without solid colliders enters with group and mask 0: it is still simulated but pairs
// with nothing.
void PhysicsImpl::insertBody(BodyEntry& be) {
  be.layer = be.rb->gameObject().layer();
  const bool solid = !be.solids.empty();
  dynamics.addRigidBody(be.body.get(), solid ? groupOf(be.layer) : 0, solid ? maskOf(be.layer) : 0);
  be.inWorld = true;
  bodyBoundsStale = true;
  // addRigidBody resets gravity to the world's.
  if (!be.params.gravity) be.body->setGravity(btVector3(0, 0, 0));
}

// Regathers the body's colliders, chooses its shape and puts it back into the world. The order
// matters: the shape must be set before applyBodyParams computes inertia from it, and solids must
// be filled before insertBody picks the group and mask. Staying outside the world meanwhile drops
// the pairs made with the old shape.
void PhysicsImpl::rebuildBody(BodyEntry& be) {
  removeBodyFromWorld(be);
  be.solids.clear();
  be.triggers.clear();
  for (auto& ce : colliders) {
    if (ce->owner != &be) continue;
    (ce->child ? be.solids : be.triggers).push_back(ce.get());
  }
  btCollisionShape* shape = &be.empty;
  be.compound.reset();
  // A lone collider sitting exactly on the body's origin is used without a compound, which lets
  // the exact box test of the ray queries see a plain box. A null compound is also what tells
  // resolve and detectContacts that child indices do not apply.
  if (be.solids.size() == 1 && be.solids[0]->local == btTransform::getIdentity()) {
    shape = be.solids[0]->shape.get();
  } else if (!be.solids.empty()) {
    be.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(be.solids.size()));
    // Child i of the compound is solids[i]. resolve turns Bullet's child indices into colliders by
    // this order, so the two lists must be filled together.
    for (ColliderEntry* ce : be.solids) be.compound->addChildShape(ce->local, ce->shape.get());
    shape = be.compound.get();
  }
  be.body->setCollisionShape(shape);
  applyBodyParams(be);
  insertBody(be);
  for (ColliderEntry* t : be.triggers) placeAttachedTrigger(*t);
  be.body->activate(true);
}

void PhysicsImpl::addCollider(Collider& c) {
  if (c.entry_) return;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& ce = *owned;
  ce.collider = &c;
  // Bodies and colliders draw from one counter, so a creation number is unique across both and can
  // order mixed lists of them.
  ce.seq = nextSeq++;
  if (!readShapeParams(ce, ce.params)) {
    // Nothing accepted yet: fall back to a unit volume so the collider still exists.
    ce.params.scale =
        c.transform().lossyScale().isFinite() ? c.transform().lossyScale() : Vec3::one();
  }
  ce.shape = makeShape(ce.params);
  c.entry_ = &ce;
  colliders.push_back(std::move(owned));
  // Tells the ray and sweep queries to run syncColliders first, so that fields set after this call
  // are seen before the next step.
  fresh = true;
  std::vector<BodyEntry*> dirty;
  attach(ce, findOwner(c, nullptr), dirty);
  for (BodyEntry* b : dirty) rebuildBody(*b);
}

// Forgets every overlap and contact that involves this collider. Overlaps produce exit events,
// which reach game code before this returns; contacts are dropped silently, as there is no event
// for their end.
void PhysicsImpl::exitAllOf(ColliderEntry& ce) {
  std::vector<PhysicsEvent> exits;
  for (auto it = overlaps.begin(); it != overlaps.end();) {
    if (it->second.a == &ce || it->second.b == &ce) {
      PhysicsEvent ev{
          EventKind::TriggerExit, sideOf(*it->second.a), sideOf(*it->second.b), {}, {}, {}, {}};
      exits.push_back(ev);
      it = overlaps.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(contacts, [&](const auto& kv) { return kv.second.a == &ce || kv.second.b == &ce; });
  if (exits.empty()) return;
  // Delivered now: the collider's memory may be gone by the next step.
  std::vector<PhysicsEvent> saved = std::move(events);
  // dispatch sends whatever events holds, so the queue carries just these exits during the call.
  // Anything that callbacks queue meanwhile is placed behind the events that were already waiting.
  events = std::move(exits);
  dispatch();
  saved.insert(saved.end(), std::make_move_iterator(events.begin()),
               std::make_move_iterator(events.end()));
  events = std::move(saved);
}

// Takes the collider out of Bullet, its body and the live list before any callback runs. entry_ is
// null by then, so a callback that removes the same collider again finds nothing to do, while
// owned keeps the record alive until the exits are out.
void PhysicsImpl::removeCollider(Collider& c) {
  ColliderEntry* ce = c.entry_;
  if (!ce) return;
  std::vector<BodyEntry*> dirty;
  if (ce->owner) dirty.push_back(ce->owner);
  removeStandalone(*ce);
  ce->owner = nullptr;
  ce->child = false;
  // rebuildBody gathers colliders by their owner, so the owner had to be cleared first or this one
  // would be picked up again.
  for (BodyEntry* b : dirty) rebuildBody(*b);
  c.entry_ = nullptr;
  // Take the record out of the live set before game code runs in the exits.
  std::unique_ptr<ColliderEntry> owned;
  for (auto it = colliders.begin(); it != colliders.end(); ++it)
    if (it->get() == ce) {
      owned = std::move(*it);
      colliders.erase(it);
      break;
    }
  exitAllOf(*owned);
}

// Makes the Bullet body with an empty shape, then takes over the colliders beneath it and lets
// rebuildBody give it its real shape and insert it. Calling it for a registered body does nothing.
void PhysicsImpl::addBody(Rigidbody& rb) {
  if (rb.entry_) return;
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& be = *owned;
  be.rb = &rb;
  be.seq = nextSeq++;
  // One refused field puts the whole set back to defaults. The valid fields then differ from the
  // stored ones, so syncBodies takes them over at the next step.
  if (!readBodyParams(be, be.params)) be.params = BodyParams{};
  const Transform& t = rb.transform();
  be.lastPos = t.position();
  be.lastRot = t.rotation();
  if (be.lastPos.isFinite() && be.lastRot.isFinite()) {
    be.motion.target = poseOf(be.lastPos, be.lastRot);
  } else {
    Log::error("Physics: " + describe(rb) + " has a non-finite pose; placed at the origin");
    be.poseRefused = true;
  }
  // Dynamic bodies are read directly; only kinematic ones take their pose from a motion state.
  btRigidBody::btRigidBodyConstructionInfo info(be.params.mass, nullptr, &be.empty);
  info.m_startWorldTransform = be.motion.target;
  be.body = std::make_unique<btRigidBody>(info);
  be.body->setUserPointer(&be);
  be.body->setUserIndex(kBody);
  // Must be set before the loop over colliders, since findOwner sees a body only through its
  // entry.
  rb.entry_ = &be;
  bodies.push_back(std::move(owned));
  if (be.params.kinematic) setKinematic(be, true);
  // Comes after setKinematic, which zeroes both velocities. The values come from the component,
  // where removeBody stores them, so a body that is switched off and on again keeps its motion.
  be.body->setLinearVelocity(toBt(rb.velocity_));
  be.body->setAngularVelocity(toBt(rb.angularVelocity_));
  // Colliders below this body (and not below a nearer one) now move with it.
  std::vector<BodyEntry*> dirty{&be};
  for (auto& ce : colliders) {
    BodyEntry* owner = findOwner(*ce->collider, nullptr);
    if (owner != ce->owner) attach(*ce, owner, dirty);
  }
  sortUnique(dirty);
  for (BodyEntry* b : dirty) rebuildBody(*b);
}

// Saves the velocities in the component, then hands each collider to the next registered body
// above it, or makes it stand alone when there is none.
void PhysicsImpl::removeBody(Rigidbody& rb) {
  BodyEntry* be = rb.entry_;
  if (!be) return;
  rb.velocity_ = fromBt(be->body->getLinearVelocity());
  rb.angularVelocity_ = fromBt(be->body->getAngularVelocity());
  removeBodyFromWorld(*be);
  std::vector<BodyEntry*> dirty;
  for (auto& ce : colliders)
    if (ce->owner == be) attach(*ce, findOwner(*ce->collider, be), dirty);
  // attach listed this body as the old owner of each collider. It is about to be destroyed, so it
  // must not reach the rebuild loop below.
  std::erase(dirty, be);
  sortUnique(dirty);
  rb.entry_ = nullptr;
  std::erase_if(bodies, [be](const std::unique_ptr<BodyEntry>& b) { return b.get() == be; });
  for (BodyEntry* b : dirty) rebuildBody(*b);
}

// Removing and adding each object makes Bullet form its pairs anew under the current masks. Solid
// colliders on bodies need nothing of their own, as their body carries the group and mask.
void PhysicsImpl::reinsertAll() {
  for (auto& be : bodies)
    if (be->inWorld) {
      removeBodyFromWorld(*be);
      insertBody(*be);
    }
  for (auto& ce : colliders)
    if (ce->inWorld && !ce->child) {
      removeStandalone(*ce);
      insertStandalone(*ce);
    }
}

// ---- parameters -----------------------------------------------------------------------------

bool PhysicsImpl::readShapeParams(ColliderEntry& ce, ShapeParams& out) {
  // Starts from the last accepted values and replaces those that pass. A refused value is logged
  // and the accepted one is written back into the component, so the same mistake is not logged at
  // each step. The good fields of that read still count, and out is written even when the result
  // is false.
  Collider& c = *ce.collider;
  ShapeParams p = ce.params;
  bool ok = true;
  auto refuse = [&](const std::string& what) {
    Log::error("Physics: " + describe(c) + " " + what + " refused; the last good value stays");
    ok = false;
  };
  p.shape = c.shape();
  p.trigger = c.isTrigger;
  if (c.center.isFinite()) {
    p.center = c.center;
  } else {
    refuse("center " + text(c.center));
    c.center = ce.params.center;
  }
  const Vec3 scale = c.transform().lossyScale();
  // A non-finite scale is passed over without a log and without a false result: the shape keeps
  // its previous scale until the transform has a usable one.
  if (scale.isFinite()) p.scale = scale;
  auto finiteNonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
  switch (p.shape) {
    case Collider::Shape::Box: {
      auto& b = static_cast<BoxCollider&>(c);
      // Zero is allowed and gives a flat box; negative and non-finite sizes are refused as a
      // whole, not per axis.
      if (b.size.isFinite() && b.size.x >= 0 && b.size.y >= 0 && b.size.z >= 0) {
        p.size = b.size;
      } else {
        refuse("size " + text(b.size));
        b.size = ce.params.size;
      }
      break;
    }
    case Collider::Shape::Sphere: {
      auto& s = static_cast<SphereCollider&>(c);
      if (finiteNonNegative(s.radius)) {
        p.radius = s.radius;
      } else {
        refuse("radius " + std::to_string(s.radius));
        s.radius = ce.params.radius;
      }
      break;
    }
    case Collider::Shape::Capsule: {
      auto& k = static_cast<CapsuleCollider&>(c);
      if (finiteNonNegative(k.radius)) {
        p.radius = k.radius;
      } else {
        refuse("radius " + std::to_string(k.radius));
        k.radius = ce.params.radius;
      }
      if (finiteNonNegative(k.height)) {
        p.height = k.height;
      } else {
        refuse("height " + std::to_string(k.height));
        k.height = ce.params.height;
      }
      p.direction = static_cast<int>(k.direction);
      break;
    }
  }
  out = p;
  return ok;
}

bool PhysicsImpl::readBodyParams(BodyEntry& be, BodyParams& out) {
  Rigidbody& rb = *be.rb;
  BodyParams p = be.params;
  bool ok = true;
  // Returns the value to use: the component's if valid, otherwise the last accepted one, which it
  // also writes back into the component through the reference.
  auto check = [&](float& field, float last, bool valid, const char* name) {
    if (valid) return field;
    Log::error("Physics: " + describe(rb) + " " + name + " " + std::to_string(field) +
               " refused; the last good value stays");
    field = last;
    ok = false;
    return last;
  };
  // Zero is refused because Bullet takes a mass of 0 to mean an immovable body. Standing still
  // under game control is what isKinematic is for.
  p.mass = check(rb.mass, be.params.mass, std::isfinite(rb.mass) && rb.mass > 0, "mass");
  p.drag = check(rb.drag, be.params.drag, std::isfinite(rb.drag) && rb.drag >= 0, "drag");
  p.angularDrag = check(rb.angularDrag, be.params.angularDrag,
                        std::isfinite(rb.angularDrag) && rb.angularDrag >= 0, "angularDrag");
  p.kinematic = rb.isKinematic;
  p.gravity = rb.useGravity;
  out = p;
  return ok;
}

void PhysicsImpl::applyBodyParams(BodyEntry& be) {
  // Pushes the accepted parameters into the Bullet body, whose shape must already be the current
  // one, as the inertia comes from it. Mass comes before gravity because Bullet turns the
  // acceleration into a force using the mass.
  btRigidBody& body = *be.body;
  if (be.params.kinematic) {
    // Mass 0 makes the body immovable for the solver. The component's mass stays in params and
    // returns when the body becomes dynamic again.
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // Without a solid shape the inertia stays zero, which Bullet treats as a body that torque
    // cannot turn.
    if (!be.solids.empty())
      body.getCollisionShape()->calculateLocalInertia(be.params.mass, inertia);
    body.setMassProps(be.params.mass, inertia);
  }
  body.updateInertiaTensor();
  body.setDamping(dampingFor(be.params.drag, stepDt), dampingFor(be.params.angularDrag, stepDt));
  // The converted damping is right for one step length alone. syncBodies compares this with the
  // step's dt and applies the parameters again when they differ.
  be.dampingDt = stepDt;
  // The flag keeps Bullet from putting the world's gravity back on this body when it is added to
  // the world or the world's gravity changes.
  body.setFlags(be.params.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(be.params.gravity ? toBt(gravity) : btVector3(0, 0, 0));
}

// Switches between a body moved by game code and one moved by the solver. It leaves the world
// during the change because LayerFilter judges static and kinematic pairs only when they form. A
// body that was not in the world stays out, as in addBody, where rebuildBody inserts it later.
void PhysicsImpl::setKinematic(BodyEntry& be, bool kinematic) {
  btRigidBody& body = *be.body;
  const bool was = be.inWorld;
  removeBodyFromWorld(be);
  be.params.kinematic = kinematic;
  int flags = body.getCollisionFlags();
  if (kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // A sleeping kinematic body is not asked for its pose, so one that slept would stop following
    // its target.
    body.setActivationState(DISABLE_DEACTIVATION);
    // setMotionState reads the pose from the motion state at once, so the target has to hold the
    // body's present pose first, or the body would jump to an old one.
    be.motion.target = body.getWorldTransform();
    body.setMotionState(&be.motion);
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // The velocity Bullet derived from the kinematic motion (teleports included) is not the
    // body's own: it starts from rest.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setMotionState(nullptr);
    // Plain setActivationState does not replace DISABLE_DEACTIVATION, so without forcing it a body
    // that had once been kinematic could not fall asleep again.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  applyBodyParams(be);
  if (was) insertBody(be);
  body.activate(true);
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsImpl::prepare(float dt) {
  // Set before anything else, since removals and syncs below can rebuild bodies, and the damping
  // they compute depends on it.
  stepDt = dt;
  // Components destroyed (or switched off) since the last step leave before it; their exits go
  // out now, and game code may run in them, so the lists are taken first.
  std::vector<Collider*> leavingColliders;
  std::vector<Rigidbody*> leavingBodies;
  for (auto& ce : colliders)
    if (!ce->collider->isActiveAndEnabled()) leavingColliders.push_back(ce->collider);
  for (auto& be : bodies)
    if (!be->rb->isActiveAndEnabled()) leavingBodies.push_back(be->rb);
  for (Rigidbody* rb : leavingBodies)
    if (rb->entry_) removeBody(*rb);
  for (Collider* c : leavingColliders)
    if (c->entry_) removeCollider(*c);
  // Colliders come first, so that bodies have their new shapes before syncBodies sweeps them and
  // places their triggers.
  syncColliders();
  syncBodies(dt);
}

// Compares the component with the accepted values without copying or checking anything. A NaN
// radius or height equals nothing, so it counts as a change and goes on to readShapeParams, which
// refuses it.
bool PhysicsImpl::shapeUnchanged(const ColliderEntry& ce) const {
  const Collider& c = *ce.collider;
  const ShapeParams& p = ce.params;
  if (c.isTrigger != p.trigger || !(c.center == p.center)) return false;
  switch (p.shape) {
    case Collider::Shape::Box:
      if (!(static_cast<const BoxCollider&>(c).size == p.size)) return false;
      break;
    case Collider::Shape::Sphere:
      if (static_cast<const SphereCollider&>(c).radius != p.radius) return false;
      break;
    case Collider::Shape::Capsule: {
      const auto& k = static_cast<const CapsuleCollider&>(c);
      if (k.radius != p.radius || k.height != p.height ||
          static_cast<int>(k.direction) != p.direction)
        return false;
      break;
    }
  }
  return c.transform().lossyScale() == p.scale;
}

// Brings Bullet's colliders in line with their components: new shapes for changed fields, re-entry
// after a layer change, and new poses for moved volumes that have no body. It runs in each step
// and also from the queries when fresh is set, so nothing in it may depend on a step being in
// progress.
void PhysicsImpl::syncColliders() {
  fresh = false;
  std::vector<BodyEntry*> dirty;
  for (auto& owned : colliders) {
    ColliderEntry& ce = *owned;
    const int layer = ce.collider->gameObject().layer();
    // Most colliders keep their fields from step to step: compare in place, and only read
    // (and check) them again when something differs.
    ShapeParams p = ce.params;
    // The comma discards the result of readShapeParams: what counts is whether the accepted values
    // changed. If the one altered field was refused, p equals the old parameters and nothing is
    // rebuilt.
    const bool same = shapeUnchanged(ce) || (readShapeParams(ce, p), p == ce.params);
    if (!same) {
      ce.params = p;
      // A body's shape still points at the old child shape until it is rebuilt below.
      if (ce.child) {
        retired.push_back(std::move(ce.shape));
      } else {
        removeStandalone(ce);
      }
      ce.shape = makeShape(p);
      // The owner stays the same, but the local pose is measured again and the body, or the object
      // of its own, receives the new shape. The body lands in dirty twice, which sortUnique
      // settles below.
      attach(ce, ce.owner, dirty);
    } else if (!ce.child && ce.inWorld && layer != ce.layer) {
      // Group and mask are fixed when an object enters the world, so a new layer needs a new
      // entry. A solid part of a body skips this, as Bullet filters it by the body's layer.
      removeStandalone(ce);
      insertStandalone(ce);
    }
    ce.layer = layer;
    if (ce.owner || ce.child) continue;
    // Static and free trigger volumes follow their transform when game code moves it.
    const Transform& t = ce.collider->transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    if (ce.inWorld && pos == ce.lastPos && rot == ce.lastRot) continue;
    btTransform pose;
    if (!colliderPose(ce, pose)) {
      // poseRefused limits the log to once per bad spell. Meanwhile a collider already in the
      // world stays at its last good pose, and one outside stays outside.
      if (!ce.poseRefused)
        Log::error("Physics: " + describe(*ce.collider) + " position " + text(pos) +
                   " refused: not finite");
      ce.poseRefused = true;
      continue;
    }
    ce.poseRefused = false;
    ce.lastPos = pos;
    ce.lastRot = rot;
    if (!ce.inWorld) {
      insertStandalone(ce);
    } else {
      ce.object->setWorldTransform(pose);
      dynamics.updateSingleAabb(ce.object.get());
      // Ray caches hold copies of static poses and bounds, so a move has to make them out of date.
      staticsChanged();
    }
  }
  sortUnique(dirty);
  for (BodyEntry* b : dirty) rebuildBody(*b);
  retired.clear();
}

bool PhysicsImpl::bodyUnchanged(const BodyEntry& be) const {
  const Rigidbody& rb = *be.rb;
  const BodyParams& p = be.params;
  return rb.mass == p.mass && rb.isKinematic == p.kinematic && rb.useGravity == p.gravity &&
         rb.drag == p.drag && rb.angularDrag == p.angularDrag;
}

// Takes over parameters, layer and pose for each body, in that order, just before the simulation.
// For a dynamic body a differing transform is a teleport; for a kinematic one it is the target of
// this step's motion.
void PhysicsImpl::syncBodies(float dt) {
  for (auto& owned : bodies) {
    BodyEntry& be = *owned;
    if (!bodyUnchanged(be) || be.dampingDt != dt) {
      BodyParams p;
      readBodyParams(be, p);
      if (p.kinematic != be.params.kinematic) setKinematic(be, p.kinematic);
      // setKinematic has already stored the new kinematic flag and applied the parameters with
      // this step's dt, so a change of that flag alone does not get applied a second time here.
      if (p != be.params || be.dampingDt != dt) {
        be.params = p;
        applyBodyParams(be);
        be.body->activate(true);
      }
    }
    if (be.rb->gameObject().layer() != be.layer) {
      removeBodyFromWorld(be);
      insertBody(be);
    }
    const Transform& t = be.rb->transform();
    // A requested move takes the place of the transform's value, separately for position and
    // rotation, so asking for a position alone keeps the transform's rotation. writeBack clears
    // both requests after the step.
    Vec3 pos = be.movePos ? *be.movePos : t.position();
    Quat rot = be.moveRot ? *be.moveRot : t.rotation();
    if (!pos.isFinite() || !rot.isFinite()) {
      if (!be.poseRefused)
        Log::error("Physics: " + describe(*be.rb) + " position " + text(pos) +
                   " refused: not finite");
      be.poseRefused = true;
      continue;
    }
    be.poseRefused = false;
    // lastPos and lastRot are what the transform held after the previous writeBack. If that left x
    // = 5 and the transform now says 8, game code moved it; if it still says 5, the body keeps its
    // simulated pose.
    const bool moved = pos != be.lastPos || rot != be.lastRot;
    if (be.params.kinematic) {
      // The pose goes in through the motion state rather than being set directly, so that Bullet
      // can derive a velocity from the motion and push what the body runs into.
      be.motion.target = poseOf(pos, rot);
    } else if (moved) {
      if (be.rb->continuous) pos = sweptStop(be, be.lastPos, pos, rot);
      const btTransform pose = poseOf(pos, rot);
      be.body->setWorldTransform(pose);
      be.body->setInterpolationWorldTransform(pose);
      be.body->activate(true);
      dynamics.updateSingleAabb(be.body.get());
      bodyBoundsStale = true;
    }
    for (ColliderEntry* trig : be.triggers) placeAttachedTrigger(*trig);
  }
}

void PhysicsImpl::beforeTick() {
  // Keeps the velocities from before the solver. By the time contacts are read the solver has
  // already changed them, and CollisionEnter is to report the speed of the impact.
  for (auto& be : bodies) be->preVelocity = be->body->getLinearVelocity();
}

// Maps a Bullet object to the collider behind it. childIndex counts only for a body with a
// compound, where an index out of range, such as -1, gives null. A body with a single shape
// ignores the index, and one without solid colliders gives null.
ColliderEntry* PhysicsImpl::resolve(const btCollisionObject* obj, int childIndex) const {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kStandalone) return static_cast<ColliderEntry*>(obj->getUserPointer());
  if (obj->getUserIndex() != kBody) return nullptr;
  auto* be = static_cast<BodyEntry*>(obj->getUserPointer());
  if (be->compound) {
    if (childIndex >= 0 && childIndex < static_cast<int>(be->solids.size()))
      return be->solids[static_cast<size_t>(childIndex)];
    return nullptr;
  }
  return be->solids.empty() ? nullptr : be->solids[0];
}

namespace {

struct CandidateCollector : btBroadphaseAabbCallback {
  const btBroadphaseProxy* self = nullptr;
  std::vector<const btCollisionObject*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    if (proxy != self)
      found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Exact overlap: points at or inside the surfaces; records the other object's child parts.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* other = nullptr;
  std::vector<int> parts;
  bool any = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance means that the surfaces are still apart. The zero returned here carries
    // no meaning for Bullet; results are read from the fields.
    if (cp.getDistance() > 0) return 0;
    any = true;
    // Bullet may report the two objects in either order, so the child index is taken from
    // whichever side holds the other object.
    const int index = w0->getCollisionObject() == other ? index0 : index1;
    (void)w1;
    if (std::find(parts.begin(), parts.end(), index) == parts.end()) parts.push_back(index);
    return 0;
  }
};

// Any object that is not standalone is taken to be a body, so call this only for objects this code
// put into the world.
uint32_t seqOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kStandalone)
    return static_cast<const ColliderEntry*>(o->getUserPointer())->seq;
  return static_cast<const BodyEntry*>(o->getUserPointer())->seq;
}

}  // namespace

// Finds all pairs in which a trigger overlaps another collider, in two stages: the broadphase
// picks objects whose bounds meet the trigger's, then contactPairTest checks the shapes. Results
// go into now, keyed by pair, which afterTick compares with the previous step.
void PhysicsImpl::detectTriggers(std::map<uint64_t, PairRecord>& now) {
  CandidateCollector candidates;
  OverlapCollector overlap;
  for (auto& owned : colliders) {
    ColliderEntry& trig = *owned;
    if (!trig.params.trigger || !trig.inWorld || !trig.object->getBroadphaseHandle()) continue;
    btBroadphaseProxy* proxy = trig.object->getBroadphaseHandle();
    candidates.self = proxy;
    candidates.found.clear();
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, candidates);
    std::sort(
        candidates.found.begin(), candidates.found.end(),
        [](const btCollisionObject* x, const btCollisionObject* y) { return seqOf(x) < seqOf(y); });
    for (const btCollisionObject* obj : candidates.found) {
      auto consider = [&](ColliderEntry& other) {
        if (&other == &trig) return;
        if (!trig.owner && !other.owner) return;  // a body on at least one side
        if (trig.owner && trig.owner == other.owner) return;
        // One direction is enough, as ignoreLayerCollision changes both masks together. The
        // collider's own layer is used here, which may differ from that of the body it belongs to.
        if (!(layerMasks[trig.layer] & (1u << other.collider->gameObject().layer()))) return;
        // emplace keeps an existing record, so a pair found through several parts appears once.
        // The earlier-created collider becomes side a whichever trigger found the pair, which
        // keeps the sides steady between steps.
        now.emplace(pairKey(&trig, &other),
                    trig.seq < other.seq ? PairRecord{&trig, &other} : PairRecord{&other, &trig});
      };
      overlap.other = obj;
      overlap.parts.clear();
      overlap.any = false;
      if (obj->getUserIndex() == kBody) {
        auto* be = static_cast<const BodyEntry*>(obj->getUserPointer());
        // A body's own solids do not set off its triggers, and a body without solids offers
        // nothing to overlap.
        if (be->solids.empty() || be == trig.owner) continue;
        dynamics.contactPairTest(trig.object.get(), const_cast<btCollisionObject*>(obj), overlap);
        for (int part : overlap.parts)
          if (ColliderEntry* ce = resolve(obj, part)) consider(*ce);
      } else if (obj->getUserIndex() == kStandalone) {
        auto* ce = static_cast<ColliderEntry*>(obj->getUserPointer());
        if (ce == &trig || (!trig.owner && !ce->owner)) continue;
        if (trig.owner && trig.owner == ce->owner) continue;
        if (ce->params.trigger && now.count(pairKey(&trig, ce))) continue;  // seen from ce
        dynamics.contactPairTest(trig.object.get(), const_cast<btCollisionObject*>(obj), overlap);
        if (overlap.any) consider(*ce);
      }
    }
  }
}

// Reads Bullet's manifolds and fills two lists: touching, all pairs in contact now, and starts,
// the enter events for pairs that were not in contact before. The last step's pairs in contacts
// are left alone, as afterTick replaces them afterwards.
void PhysicsImpl::detectContacts(ContactList& touching, std::vector<PhysicsEvent>& starts) {
  auto inContact = [this](uint64_t key) {
    auto it =
        std::lower_bound(contacts.begin(), contacts.end(), key,
                         [](const ContactList::value_type& e, uint64_t k) { return e.first < k; });
    return it != contacts.end() && it->first == key;
  };
  auto consider = [&](ColliderEntry* a, ColliderEntry* b, const btManifoldPoint& cp) {
    if (!a || !b || a == b) return;
    const uint64_t key = pairKey(a, b);
    const bool was = inContact(key);
    const bool touches = cp.getDistance() <= kTouchDistance;
    // A new pair 0.01 apart is ignored although it has a manifold point, and one at 0.0005 starts
    // a contact. Once started, the pair may drift back to 0.01 and still count as touching.
    if (!touches && !was) return;
    const PairRecord rec = a->seq < b->seq ? PairRecord{a, b} : PairRecord{b, a};
    touching.emplace_back(key, rec);
    if (was || !touches) return;
    // A pair can reach this line through several points or manifolds, but gets one enter event,
    // built from the first point that touches.
    for (const PhysicsEvent& e : starts)
      if (e.a.collider == rec.a->collider && e.b.collider == rec.b->collider) return;
    // Normal on B points from B to A; keep it oriented for the record's first side.
    const btVector3 nB = cp.m_normalWorldOnB;
    // If a was created after b, the record's first side is b and the normal must be turned around.
    const Vec3 normalToA = rec.a == a ? fromBt(nB) : fromBt(-nB);
    // The two surfaces may overlap or stand slightly apart, so the reported point lies midway
    // between them.
    const Vec3 point = fromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
    starts.push_back(PhysicsEvent{EventKind::CollisionEnter, sideOf(*rec.a), sideOf(*rec.b), point,
                                  normalToA, velocityOf(*rec.a), velocityOf(*rec.b)});
  };
  auto isCompound = [](const btCollisionObject* o) {
    return o->getUserIndex() == kBody &&
           static_cast<const BodyEntry*>(o->getUserPointer())->compound;
  };
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    if (!isCompound(m->getBody0()) && !isCompound(m->getBody1())) {
      // One collider on each side: the deepest point speaks for the pair.
      int deepest = 0;
      for (int k = 1; k < points; ++k)
        if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
          deepest = k;
      consider(resolve(m->getBody0(), -1), resolve(m->getBody1(), -1), m->getContactPoint(deepest));
      continue;
    }
    // With a compound, the points of one manifold can belong to different children, so each point
    // is resolved to its own pair of colliders.
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      consider(resolve(m->getBody0(), cp.m_index0), resolve(m->getBody1(), cp.m_index1), cp);
    }
  }
  std::sort(touching.begin(), touching.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  touching.erase(std::unique(touching.begin(), touching.end(),
                             [](const auto& x, const auto& y) { return x.first == y.first; }),
                 touching.end());
  // Manifold order depends on Bullet's internals. Sorting by creation numbers gives the callbacks
  // a repeatable order.
  std::sort(starts.begin(), starts.end(), [](const PhysicsEvent& x, const PhysicsEvent& y) {
    return x.a.colliderSeq != y.a.colliderSeq ? x.a.colliderSeq < y.a.colliderSeq
                                              : x.b.colliderSeq < y.b.colliderSeq;
  });
}

// Compares this step's overlaps and contacts with the last step's and queues the differences:
// trigger exits, then enters, then stays, then collision enters. It runs inside stepSimulation, so
// it calls no game code; dispatch does that once the step is over.
void PhysicsImpl::afterTick() {
  // Volumes riding on bodies follow them; then bring moved bounds up to date so that the
  // overlap tests below see this step's positions, not the last one's.
  for (auto& be : bodies)
    for (ColliderEntry* t : be->triggers) placeAttachedTrigger(*t);
  dynamics.updateAabbs();

  std::map<uint64_t, PairRecord> now;
  detectTriggers(now);
  for (const auto& [key, rec] : overlaps)
    if (!now.count(key))
      events.push_back({EventKind::TriggerExit, sideOf(*rec.a), sideOf(*rec.b), {}, {}, {}, {}});
  for (const auto& [key, rec] : now)
    if (!overlaps.count(key))
      events.push_back({EventKind::TriggerEnter, sideOf(*rec.a), sideOf(*rec.b), {}, {}, {}, {}});
  // A pair that has just entered is in now as well, so it gets its first stay in the same step as
  // its enter.
  for (const auto& [key, rec] : now)
    events.push_back({EventKind::TriggerStay, sideOf(*rec.a), sideOf(*rec.b), {}, {}, {}, {}});
  overlaps = std::move(now);

  ContactList touching;
  touching.reserve(contacts.size() + 16);
  std::vector<PhysicsEvent> starts;
  detectContacts(touching, starts);
  events.insert(events.end(), starts.begin(), starts.end());
  contacts = std::move(touching);
}

// Copies simulated poses to the transforms. A sleeping body is skipped, as its pose has not
// changed, and so is one whose transform was refused. A kinematic body already follows its
// transform, so it is written only when a move was requested.
void PhysicsImpl::writeBack() {
  for (auto& owned : bodies) {
    BodyEntry& be = *owned;
    Transform& t = be.rb->transform();
    if (be.params.kinematic) {
      if (be.movePos || be.moveRot) {
        const btTransform& w = be.motion.target;
        t.setPosition(fromBt(w.getOrigin()));
        t.setRotation(fromBt(w.getRotation()));
      }
    } else if (be.body->isActive() && !be.poseRefused) {
      const btTransform& w = be.body->getWorldTransform();
      t.setPosition(fromBt(w.getOrigin()));
      t.setRotation(fromBt(w.getRotation()));
    }
    be.movePos.reset();
    be.moveRot.reset();
    // Read back what the transform holds, so only game code's own moves count as teleports.
    be.lastPos = t.position();
    be.lastRot = t.rotation();
  }
}

// Gathers what a callback needs about one collider. The Refs are kept beside the plain pointers
// because a callback may destroy objects before the later deliveries of the same batch.
EventSide PhysicsImpl::sideOf(const ColliderEntry& ce) const {
  EventSide s;
  s.collider = ce.collider;
  s.colliderSeq = ce.seq;
  s.colliderRef = Ref<Collider>(ce.collider);
  s.object = &ce.collider->gameObject();
  s.objectRef = Ref<GameObject>(s.object);
  if (ce.owner) {
    s.rigidbody = ce.owner->rb;
    GameObject* bo = &ce.owner->rb->gameObject();
    // The body's object is recorded only if it is not the collider's own; otherwise its components
    // would be called twice for one event.
    if (bo != s.object) {
      s.bodyObject = bo;
      s.bodyObjectRef = Ref<GameObject>(bo);
    }
  }
  return s;
}

// Linear velocity from before the solver, with no part from the body's spin. A collider without a
// body counts as standing still.
Vec3 PhysicsImpl::velocityOf(const ColliderEntry& ce) const {
  return ce.owner ? fromBt(ce.owner->preVelocity) : Vec3::zero();
}

namespace {

// Checks the object before each component and not just once, since the component called before may
// have destroyed or deactivated it.
template <class Fn>
void deliverTo(GameObject* object, const Ref<GameObject>& ref, Fn&& fn) {
  if (!object || !ref.alive() || !object->activeInHierarchy()) return;
  for (Component* c : object->components()) {
    if (!ref.alive() || !object->activeInHierarchy()) return;
    if (c->isActiveAndEnabled()) fn(*c);
  }
}

// The collider's own object hears the event before the object of the body it belongs to.
template <class Fn>
void deliverSide(const EventSide& side, Fn&& fn) {
  deliverTo(side.object, side.objectRef, fn);
  deliverTo(side.bodyObject, side.bodyObjectRef, fn);
}

}  // namespace

// Delivers the queued events in order, from a local batch. A callback that removes a collider
// starts a nested dispatch through exitAllOf, which would otherwise change the list being walked
// here. Exits skip the check below because their collider may already be out of the simulation.
void PhysicsImpl::dispatch() {
  std::vector<PhysicsEvent> batch = std::move(events);
  events.clear();
  for (const PhysicsEvent& ev : batch) {
    Collider* a = ev.a.collider;
    Collider* b = ev.b.collider;
    if (ev.kind != EventKind::TriggerExit) {
      // A side that left the simulation during this dispatch already had its exits. (A side
      // destroyed in a callback is still simulated until the frame ends: the other side hears
      // the rest of this step and then the exit.)
      if (!a->simulated() || !b->simulated()) continue;
    }
    switch (ev.kind) {
      case EventKind::TriggerExit:
        deliverSide(ev.a, [&](Component& c) { c.onTriggerExit(*b); });
        deliverSide(ev.b, [&](Component& c) { c.onTriggerExit(*a); });
        break;
      case EventKind::TriggerEnter:
        deliverSide(ev.a, [&](Component& c) { c.onTriggerEnter(*b); });
        deliverSide(ev.b, [&](Component& c) { c.onTriggerEnter(*a); });
        break;
      case EventKind::TriggerStay:
        deliverSide(ev.a, [&](Component& c) { c.onTriggerStay(*b); });
        deliverSide(ev.b, [&](Component& c) { c.onTriggerStay(*a); });
        break;
      case EventKind::CollisionEnter: {
        // Each side gets the other's velocity relative to itself, and a normal pointing towards
        // itself. If A stands still and B falls at (0, -5, 0), A receives (0, -5, 0) and B
        // receives (0, 5, 0).
        const Collision forA{b, a, ev.point, ev.normalToA, ev.velocityB - ev.velocityA};
        const Collision forB{a, b, ev.point, -ev.normalToA, ev.velocityA - ev.velocityB};
        deliverSide(ev.a, [&](Component& c) { c.onCollisionEnter(forA); });
        deliverSide(ev.b, [&](Component& c) { c.onCollisionEnter(forB); });
        break;
      }
    }
  }
}

}  // namespace detail

// ---- PhysicsSystem --------------------------------------------------------------------------

using detail::PhysicsImpl;

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), impl_(std::make_unique<PhysicsImpl>(*this)) {
  // The check comes before this system joins the registry, so it finds an earlier one. The second
  // is still registered, but of() keeps returning the first while that exists.
  if (of(world)) Log::error("A second PhysicsSystem for one world is not used by its objects");
  detail::registry().push_back(this);
  world.addSystem(this);
  // Components enabled before the system existed join now: bodies first, so that colliders
  // find them.
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;
  for (Scene* s : world.scenes())
    for (GameObject* r : s->roots()) {
      for (Rigidbody* b : r->getComponentsInChildren<Rigidbody>()) bodies.push_back(b);
      for (Collider* c : r->getComponentsInChildren<Collider>()) colliders.push_back(c);
    }
  // A second system takes no components, as each component has one entry_ and the first system has
  // filled it.
  if (of(world) != this) return;
  for (Rigidbody* b : bodies)
    if (b->isActiveAndEnabled()) add(*b);
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled()) add(*c);
}

// Leaves the registry before the implementation goes, so that of() cannot hand out a system that
// is half destroyed.
PhysicsSystem::~PhysicsSystem() {
  world_.removeSystem(this);
  std::erase(detail::registry(), this);
  impl_.reset();
}

PhysicsSystem* PhysicsSystem::of(const World& world) {
  for (PhysicsSystem* s : detail::registry())
    if (&s->world_ == &world) return s;
  return nullptr;
}

void PhysicsSystem::fixedStep(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // Nothing simulated and nothing left to deliver: no step (most scenes of menus are so).
  if (impl_->colliders.empty() && impl_->bodies.empty() && impl_->events.empty()) return;
  impl_->prepare(dt);
  // With 0 substeps Bullet takes the whole dt as one internal step, so the tick callbacks see the
  // same dt that prepare used for damping.
  impl_->dynamics.stepSimulation(dt, 0);
  impl_->bodyBoundsStale = true;
  // Before dispatch, so callbacks read the new poses, and a transform they move is seen as a
  // teleport by the next step.
  impl_->writeBack();
  impl_->dispatch();
}

void PhysicsSystem::add(Collider& c) { impl_->addCollider(c); }
void PhysicsSystem::remove(Collider& c) { impl_->removeCollider(c); }
void PhysicsSystem::add(Rigidbody& b) { impl_->addBody(b); }
void PhysicsSystem::remove(Rigidbody& b) { impl_->removeBody(b); }

int PhysicsSystem::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsSystem::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

Vec3 PhysicsSystem::gravity() const { return impl_->gravity; }

void PhysicsSystem::setGravity(Vec3 g) {
  if (!g.isFinite()) {
    Log::error("Physics: gravity " + detail::text(g) + " refused: not finite");
    return;
  }
  // Stored first, because applyBodyParams reads it for each body. Bodies are then woken, as a
  // sleeping one would hang in place under the new gravity.
  impl_->gravity = g;
  impl_->dynamics.setGravity(detail::toBt(g));
  for (auto& be : impl_->bodies) {
    impl_->applyBodyParams(*be);
    be->body->activate(true);
  }
}

namespace {
bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!validLayer(a) || !validLayer(b)) {
    Log::error("Physics: layer collision " + std::to_string(a) + "/" + std::to_string(b) +
               " refused: layers are 0..31");
    return;
  }
  // Changes both directions, which the two-way test in LayerFilter and the one-way tests elsewhere
  // rely on. For layers 3 and 5 it clears or sets bit 5 of mask 3 and bit 3 of mask 5.
  uint32_t* m = impl_->layerMasks;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Bullet only filters pairs as they form: re-enter everything under the new masks.
  impl_->reinsertAll();
}

bool PhysicsSystem::getIgnoreLayerCollision(int a, int b) const {
  if (!validLayer(a) || !validLayer(b)) return false;
  return !(impl_->layerMasks[a] & (1u << b));
}

namespace {

// Which colliders a query sees: its layers, triggers or not, and one body left out.
struct QueryFilter {
  uint32_t mask = kAllLayers;
  bool triggers = false;
  const Rigidbody* ignore = nullptr;

  // The exact check for one collider. A collider without a body is not affected by ignore.
  bool accepts(const detail::ColliderEntry& ce) const {
    if (ce.params.trigger && !triggers) return false;
    if (ignore && ce.owner && ce.owner->rb == ignore) return false;
    return (mask >> ce.collider->gameObject().layer()) & 1u;
  }
  // A first check on a whole Bullet object, before any shape is tested. A body passes whatever its
  // layers are, because its parts may sit on different ones; accepts decides once the part is
  // known.
  bool mayHit(const btBroadphaseProxy* proxy) const {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == detail::kStandalone)
      return accepts(*static_cast<const detail::ColliderEntry*>(obj->getUserPointer()));
    if (obj->getUserIndex() == detail::kBody) {
      auto* be = static_cast<const detail::BodyEntry*>(obj->getUserPointer());
      return !be->solids.empty() && be->rb != ignore;
    }
    return false;
  }
};

// Where a ray enters a box (the ray's unit fraction, 0..1) and the face's normal; nothing when
// it misses or starts inside or on the box (as Bullet's own test reports nothing there).
// `unrotated`: the pose's basis is the identity (the ground, most walls), which the rotations
// would leave exactly as they are, so they are skipped.
bool rayEntersBox(const btTransform& pose, const btVector3& half, const btVector3& from,
                  const btVector3& to, btScalar& fraction, btVector3& normal,
                  bool unrotated = false) {
  // Works in the box's frame and cuts the ray with the pair of planes of each axis. enter is the
  // last plane pair entered and leave the first one left. For half extents of 1 and a ray from x =
  // -3 to x = 1, the x planes are met at 2/4 and 4/4, so enter is 0.5 and the normal is -x.
  const btVector3 o = unrotated ? from - pose.getOrigin() : pose.invXform(from);
  const btVector3 d = (unrotated ? to - pose.getOrigin() : pose.invXform(to)) - o;
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces cannot cross them. It misses if it runs outside or exactly
    // along a face; otherwise this axis sets no limit.
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (o[i] <= -half[i] || o[i] >= half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - o[i]) / d[i];
    btScalar t2 = (half[i] - o[i]) / d[i];
    const btScalar s = d[i] > 0 ? -1 : 1;  // the face met first faces the ray
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t2);
  }
  // In turn: a ray with no length, a start on or inside the box or beyond it, a miss where one
  // pair of planes is left before another is entered, and a box past the ray's end.
  if (axis < 0 || enter <= 0 || enter > leave || enter > 1) return false;
  btVector3 local(0, 0, 0);
  local[axis] = side;
  fraction = enter;
  normal = unrotated ? local : pose.getBasis() * local;
  return true;
}

// Keeps the nearest hit of one ray. Boxes are settled inside needsCollision, which then tells
// Bullet to skip the object; other shapes go on to Bullet and come back through addSingleResult.
// Both ways share m_closestHitFraction, so the nearer hit wins whichever path found it.
struct ClosestRay : btCollisionWorld::RayResultCallback {
  const PhysicsImpl* impl = nullptr;
  QueryFilter filter;
  btVector3 from, to;
  // Boxes are tested exactly here, before Bullet's convex cast, which strays by centimetres on a
  // level-sized box; the callback is const there, so the best hit so far is mutable.
  mutable detail::ColliderEntry* hit = nullptr;
  mutable btVector3 normal;

  bool accepts(const detail::ColliderEntry& ce) const { return filter.accepts(ce); }
  void offer(detail::ColliderEntry* ce, const btTransform& pose,
             const btCollisionShape* shape) const {
    btScalar f;
    btVector3 n;
    if (!ce || !accepts(*ce)) return;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    if (!rayEntersBox(pose, half, from, to, f, n)) return;
    // Only a farther hit is dropped, so of two boxes at the same distance the later one tested
    // wins.
    if (f > m_closestHitFraction) return;
    const_cast<ClosestRay*>(this)->m_closestHitFraction = f;
    hit = ce;
    normal = n;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!filter.mayHit(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& pose = obj->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      offer(impl->resolve(obj, -1), pose, shape);
      return false;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return true;
    auto* compound = static_cast<const btCompoundShape*>(shape);
    // One part that is not a box sends the whole compound to Bullet. Testing its boxes here as
    // well would do them twice.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      offer(impl->resolve(obj, i), pose * compound->getChildTransform(i),
            compound->getChildShape(i));
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound Bullet puts the child's index in m_triangleIndex. Without shape info -1 is
    // passed, which resolve accepts for objects with a single shape.
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    detail::ColliderEntry* ce = impl->resolve(r.m_collisionObject, part);
    // Returning the unchanged fraction leaves the search as it was, so a collider that the filter
    // refuses does not hide one behind it.
    if (!ce || !accepts(*ce) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = ce;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// The counterpart of ClosestRay for swept shapes. Here boxes go through Bullet like any other
// shape, and sphereCast and sweptStop read the result.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  const PhysicsImpl* impl = nullptr;
  QueryFilter filter;
  detail::ColliderEntry* hit = nullptr;
  btVector3 normal;
  btVector3 point;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.mayHit(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    detail::ColliderEntry* ce = impl->resolve(r.m_hitCollisionObject, part);
    if (!ce || !filter.accepts(*ce) || r.m_hitFraction > m_closestHitFraction)
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = ce;
    point = r.m_hitPointLocal;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

namespace detail {

namespace {
struct BoxCandidates : btBroadphaseAabbCallback {
  std::vector<btBroadphaseProxy*>* found = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    found->push_back(const_cast<btBroadphaseProxy*>(proxy));
    return true;
  }
};
}  // namespace

// Fills the shared rayCandidates buffer with all proxies whose bounds meet the box. The next call
// overwrites it, so a caller has to finish with the list before anything else collects.
void PhysicsImpl::collectRayCandidates(const btVector3& lo, const btVector3& hi) {
  rayCandidates.clear();
  BoxCandidates collect;
  collect.found = &rayCandidates;
  broadphase.aabbTest(lo, hi, collect);
}

void PhysicsImpl::testRayCandidates(std::span<btBroadphaseProxy* const> candidates,
                                    const btVector3& from, const btVector3& to,
                                    btCollisionWorld::RayResultCallback& cb) const {
  // Each candidate as Bullet's own ray test takes it: the callback's filter, the bounds, then
  // the shape.
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  const btTransform toPose(btQuaternion::getIdentity(), to);
  for (btBroadphaseProxy* proxy : candidates) {
    // Nothing can be nearer than a hit at the ray's start.
    if (cb.m_closestHitFraction == 0) break;
    if (!cb.needsCollision(proxy)) continue;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // btRayAabb reads this as the farthest fraction of interest, so bounds that begin beyond the
    // best hit so far are skipped without testing the shape.
    btScalar fraction = cb.m_closestHitFraction;
    btVector3 normal;
    if (!btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, fraction, normal)) continue;
    btCollisionWorld::rayTestSingle(fromPose, toPose, obj, obj->getCollisionShape(),
                                    obj->getWorldTransform(), cb);
  }
}

}  // namespace detail

namespace {

bool validRay(Vec3 origin, Vec3 direction, float maxDistance) {
  // The limit applies to the squared length, so directions shorter than a millionth are refused:
  // they cannot be normalised reliably. An infinite distance passes, as callers cap it at
  // kMaxRayDistance.
  if (origin.isFinite() && direction.isFinite() && direction.sqrLength() >= 1e-12f &&
      !std::isnan(maxDistance))
    return true;
  Log::error("Physics: ray cast from " + detail::text(origin) + " along " +
             detail::text(direction) + " refused: not a finite ray");
  return false;
}

// Written in place: a batch's answers are rewritten every step.
void setHit(std::optional<RaycastHit>& out, const detail::ColliderEntry* entry, btScalar fraction,
            const btVector3& normal, Vec3 origin, Vec3 dir, float length) {
  if (!entry) {
    out.reset();
    return;
  }
  RaycastHit& hit = out.emplace();
  hit.collider = entry->collider;
  hit.rigidbody = entry->owner ? entry->owner->rb : nullptr;
  // Bullet's fraction runs from 0 to 1 along the ray: 0.25 of a 40 unit ray is a distance of 10.
  hit.distance = fraction * length;
  hit.point = origin + dir * hit.distance;
  // A unit normal (a face of an unrotated box) divides by 1: kept as it is.
  const bool unit = normal.length2() == 1 || normal.fuzzyZero();
  hit.normal = detail::fromBt(unit ? normal : normal.normalized());
}

}  // namespace

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, bool includeTriggers,
                                                 const Rigidbody* ignore) const {
  if (!validRay(origin, direction, maxDistance)) return std::nullopt;
  // A negative distance is a quiet miss, unlike an invalid ray, which is logged.
  if (maxDistance < 0) return std::nullopt;
  const Vec3 dir = direction.normalized();
  const float length = std::min(maxDistance, kMaxRayDistance);
  const btVector3 from = detail::toBt(origin);
  const btVector3 to = detail::toBt(origin + dir * length);
  // Colliders made since the last step are usually configured right after they were added.
  if (impl_->fresh) impl_->syncColliders();
  ClosestRay cb;
  cb.impl = impl_.get();
  cb.filter = {layerMask, includeTriggers, ignore};
  cb.from = from;
  cb.to = to;
  if (length <= kShortRay) {
    // A short ray: candidates from the broadphase's bounds test rather than its ray walk,
    // which costs as much for a wheel's probe as for a long sight line.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    impl_->collectRayCandidates(lo, hi);
    impl_->testRayCandidates(impl_->rayCandidates, from, to, cb);
  } else {
    impl_->dynamics.rayTest(from, to, cb);
  }
  std::optional<RaycastHit> hit;
  setHit(hit, cb.hit, cb.m_closestHitFraction, cb.normal, origin, dir, length);
  return hit;
}

namespace {

// Whether two boxes overlap (touching counts), without a branch per axis.
bool boxesOverlap(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo,
                  const btVector3& bHi) {
  return !((aLo.x() > bHi.x()) | (aHi.x() < bLo.x()) | (aLo.y() > bHi.y()) | (aHi.y() < bLo.y()) |
           (aLo.z() > bHi.z()) | (aHi.z() < bLo.z()));
}

// How far past a batch's box its cache holds the statics: a car at 20 m/s leaves it after 0.4 s
// (20 steps), and a wheel's cache holds the ground and what stands beside the road.
constexpr float kRayCacheMargin = 8.0f;

}  // namespace

RayCache::RayCache() = default;
RayCache::~RayCache() = default;
// A copy starts empty instead of sharing pointers to collider entries, and fills itself at its
// first use.
RayCache::RayCache(const RayCache&) {}
RayCache& RayCache::operator=(const RayCache& other) {
  if (this != &other) {
    // staticsChanged starts counting at 1, so generation 0 matches no system and the next batch
    // refills the cache.
    generation_ = 0;
    statics_.clear();
  }
  return *this;
}

// Rebuilds the list only after something marked it stale: a step, a teleport, or a body entering
// or leaving. Sorting by the lower x bound lets raycastMany find its range by binary search, and
// widestBody tells it how far back to begin. The proxy id settles ties, so the order is
// repeatable.
const std::vector<detail::PhysicsImpl::BodyBounds>& detail::PhysicsImpl::currentBodyBounds() {
  if (!bodyBoundsStale) return bodyBounds;
  bodyBoundsStale = false;
  bodyBounds.clear();
  widestBody = 0;
  for (const auto& be : bodies) {
    if (!be->inWorld || be->solids.empty()) continue;
    btBroadphaseProxy* proxy = be->body->getBroadphaseHandle();
    if (!proxy) continue;
    bodyBounds.push_back({proxy->m_aabbMin, proxy->m_aabbMax, proxy});
    widestBody = std::max(widestBody, proxy->m_aabbMax.x() - proxy->m_aabbMin.x());
  }
  std::sort(bodyBounds.begin(), bodyBounds.end(), [](const BodyBounds& x, const BodyBounds& y) {
    return x.lo.x() != y.lo.x() ? x.lo.x() < y.lo.x() : x.proxy->m_uniqueId < y.proxy->m_uniqueId;
  });
  return bodyBounds;
}

void detail::PhysicsImpl::fillRayCache(RayCache& cache, const btVector3& lo, const btVector3& hi) {
  const Vec3 l = fromBt(lo), h = fromBt(hi);
  const bool inside = l.x >= cache.lo_.x && l.y >= cache.lo_.y && l.z >= cache.lo_.z &&
                      h.x <= cache.hi_.x && h.y <= cache.hi_.y && h.z <= cache.hi_.z;
  // The generation changes whenever an ownerless volume enters, leaves or moves. While it matches,
  // the entry pointers, poses and bounds held here are still right, and a batch within the cached
  // box needs no broadphase query.
  if (cache.generation_ == staticGeneration && inside) return;
  const btVector3 grow(kRayCacheMargin, kRayCacheMargin, kRayCacheMargin);
  // A batch spanning x from 0 to 2 fills the cache from -8 to 10, so the following batches may
  // drift by up to 8 in any direction before it is filled again.
  collectRayCandidates(lo - grow, hi + grow);
  cache.statics_.clear();
  for (btBroadphaseProxy* proxy : rayCandidates) {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() != kStandalone) continue;
    auto* ce = static_cast<ColliderEntry*>(obj->getUserPointer());
    // Layers and the ignored body are not looked at here, because one cache may serve batches with
    // different masks. raycastMany filters each entry as it uses it.
    if (ce->owner || ce->params.trigger) continue;
    CachedStatic& s = cache.statics_.emplace_back();
    s.entry = ce;
    s.lo = proxy->m_aabbMin;
    s.hi = proxy->m_aabbMax;
    const btCollisionShape* shape = obj->getCollisionShape();
    s.box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (!s.box) continue;
    s.pose = obj->getWorldTransform();
    s.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // An exact comparison: a box with even a tiny rotation takes the general path in rayEntersBox.
    s.unrotated = s.pose.getBasis() == btMatrix3x3::getIdentity();
  }
  cache.lo_ = fromBt(lo - grow);
  cache.hi_ = fromBt(hi + grow);
  cache.generation_ = staticGeneration;
}

// Casts many rays as one batch, with results in out at the same index; triggers are not reported.
// If the spans differ in length the shorter one counts, and any further elements of out are left
// as they are.
void PhysicsSystem::raycastMany(std::span<const Ray> rays, float maxDistance,
                                std::span<std::optional<RaycastHit>> out, uint32_t layerMask,
                                const Rigidbody* ignore, RayCache* cache) const {
  const size_t n = std::min(rays.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i].reset();
  if (n == 0 || std::isnan(maxDistance) || maxDistance < 0) return;
  const float length = std::min(maxDistance, kMaxRayDistance);
  // One bounds query for the lot, when they lie close together; else one by one.
  auto& best = impl_->rayBest;
  best.resize(n);
  // An inverted box, which the first ray's end points replace entirely.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  bool valid = true;
  for (size_t i = 0; i < n; ++i) {
    valid = valid && rays[i].origin.isFinite() && rays[i].direction.isFinite() &&
            rays[i].direction.sqrLength() >= 1e-12f;
    // One bad ray ends the batch path. The loop below then casts the rays singly, so raycast logs
    // the bad one and the others still get their answers.
    if (!valid) break;
    detail::PhysicsImpl::RayBest& r = best[i];
    r.dir = rays[i].direction.normalized();
    r.from = detail::toBt(rays[i].origin);
    r.to = detail::toBt(rays[i].origin + r.dir * length);
    r.fraction = 1;
    r.entry = nullptr;
    r.normal.setZero();
    // std::min and std::max as setMin and setMax choose, without their branches.
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(std::min(lo[k], r.from[k]), r.to[k]);
      hi[k] = std::max(std::max(hi[k], r.from[k]), r.to[k]);
    }
  }
  // Rays far apart would share a box full of unrelated colliders, so they are cast one by one,
  // without the cache.
  if (!valid || (hi - lo).length() > 2 * kShortRay) {
    for (size_t i = 0; i < n; ++i)
      out[i] = raycast(rays[i].origin, rays[i].direction, maxDistance, layerMask, false, ignore);
    return;
  }
  // Comes before the cache is consulted, as the sync may add or move statics and so change their
  // generation.
  if (impl_->fresh) impl_->syncColliders();
  // Boxes are tested here, each against every ray of the batch, with the filter and the pose
  // taken once for the batch (see ClosestRay, whose checks these are); a later box at the same
  // distance wins, as it does there. Other shapes go through Bullet afterwards.
  const QueryFilter filter{layerMask, false, ignore};
  auto& others = impl_->rayOthers;
  others.clear();
  auto offerBox = [&](detail::ColliderEntry* ce, const btTransform& pose, const btVector3& half,
                      bool unrotated) {
    for (detail::PhysicsImpl::RayBest& r : best) {
      btScalar f;
      btVector3 normal;
      if (!rayEntersBox(pose, half, r.from, r.to, f, normal, unrotated) || f > r.fraction) continue;
      r.fraction = f;
      r.entry = ce;
      r.normal = normal;
    }
  };
  auto addBox = [&](const btCollisionObject* obj, int child, const btTransform& pose,
                    const btCollisionShape* shape) {
    detail::ColliderEntry* ce = impl_->resolve(obj, child);
    if (!ce || !filter.accepts(*ce)) return;
    offerBox(ce, pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), false);
  };
  auto consider = [&](btBroadphaseProxy* proxy) {
    if (!filter.mayHit(proxy)) return;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      addBox(obj, -1, obj->getWorldTransform(), shape);
      return;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
      others.push_back(proxy);
      return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    bool allBoxes = true;
    for (int c = 0; allBoxes && c < compound->getNumChildShapes(); ++c)
      allBoxes = compound->getChildShape(c)->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (!allBoxes) {
      others.push_back(proxy);
      return;
    }
    for (int c = 0; c < compound->getNumChildShapes(); ++c)
      addBox(obj, c, obj->getWorldTransform() * compound->getChildTransform(c),
             compound->getChildShape(c));
  };
  if (cache) {
    impl_->fillRayCache(*cache, lo, hi);
    // A ray can only hit what its batch's box touches, which the exact bounds tell without the
    // broadphase: the cache's statics, and the bodies from the batch's lo.x less the widest
    // body's width (and a metre for rounding) up to its hi.x.
    for (const detail::CachedStatic& s : cache->statics_) {
      if (!boxesOverlap(s.lo, s.hi, lo, hi) || !filter.accepts(*s.entry)) continue;
      if (s.box) {
        offerBox(s.entry, s.pose, s.half, s.unrotated);
      } else {
        others.push_back(s.entry->object->getBroadphaseHandle());
      }
    }
    const auto& bodies = impl_->currentBodyBounds();
    // Bodies are sorted by their lower x. With the batch beginning at x = 100 and the widest body
    // 4 wide, the search starts at 95: a body whose lower bound is below that ends before 99 and
    // cannot reach the batch.
    const btScalar start = lo.x() - impl_->widestBody - 1;
    auto it = std::lower_bound(
        bodies.begin(), bodies.end(), start,
        [](const detail::PhysicsImpl::BodyBounds& b, btScalar x) { return b.lo.x() < x; });
    for (; it != bodies.end() && it->lo.x() <= hi.x(); ++it)
      if (boxesOverlap(it->lo, it->hi, lo, hi)) consider(it->proxy);
  } else {
    impl_->collectRayCandidates(lo, hi);
    for (btBroadphaseProxy* proxy : impl_->rayCandidates) consider(proxy);
  }
  for (size_t i = 0; i < n; ++i) {
    const detail::PhysicsImpl::RayBest& r = best[i];
    if (others.empty()) {
      setHit(out[i], r.entry, r.fraction, r.normal, rays[i].origin, r.dir, length);
      continue;
    }
    ClosestRay cb;
    cb.impl = impl_.get();
    cb.filter = filter;
    cb.from = r.from;
    cb.to = r.to;
    // Begins with the best box hit, so Bullet's shapes have to be at least as near to replace it.
    // This joins the two passes into one nearest hit.
    cb.m_closestHitFraction = r.fraction;
    cb.hit = r.entry;
    cb.normal = r.normal;
    impl_->testRayCandidates(others, cb.from, cb.to, cb);
    setHit(out[i], cb.hit, cb.m_closestHitFraction, cb.normal, rays[i].origin, r.dir, length);
  }
}

namespace detail {

namespace {
// Other swept bodies move in the same step, so where they stood before it stops nothing; their
// touches are left to the step itself.
struct StopSweep : ClosestSweep {
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == kBody &&
        static_cast<const BodyEntry*>(obj->getUserPointer())->rb->continuous)
      return false;
    return ClosestSweep::needsCollision(proxy);
  }
};
}  // namespace

// Returns where a fast move of a continuous body should end, so that a teleport cannot carry it
// through a solid. It sweeps a sphere along the way and gives back the full target when nothing is
// hit.
Vec3 PhysicsImpl::sweptStop(const BodyEntry& be, Vec3 from, Vec3 to, Quat rot) {
  if (be.solids.empty()) return to;
  // The sphere inscribed in the shape's bounds: exact for a ball, and never wider than the
  // body, so the sweep stops nowhere the body itself would not touch.
  btVector3 lo, hi;
  be.body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const float radius = std::min({half.x(), half.y(), half.z()});
  const Vec3 travel = to - from;
  const float length = travel.length();
  // Moves shorter than the body's own size cannot skip past anything its steps would touch.
  if (!(radius > 0) || length <= radius) return to;
  // The sphere is centred on the shape's bounds, which need not be the body's origin, so the
  // centre is turned with the body and added to both ends.
  const btVector3 offset = btTransform(toBt(rot)) * ((lo + hi) * 0.5f);
  const btSphereShape sphere(radius);
  const btTransform a(btQuaternion::getIdentity(), toBt(from) + offset);
  const btTransform b(btQuaternion::getIdentity(), toBt(to) + offset);
  StopSweep cb;
  cb.impl = this;
  // Uses the mask of the body's layer and leaves out triggers and the body itself, which would
  // otherwise stop its own sweep.
  cb.filter = {layerMasks[be.layer], false, be.rb};
  dynamics.convexSweepTest(&sphere, a, b, cb);
  if (!cb.hit) return to;
  // Half the radius into the solid: deep enough for the next step to report the contact.
  const float reach = std::min(length, cb.m_closestHitFraction * length + radius * 0.5f);
  return from + travel * (reach / length);
}

}  // namespace detail

std::optional<RaycastHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, uint32_t layerMask,
                                                    const Rigidbody* ignore) const {
  // Unlike a ray, the sphere needs a finite radius above zero. An infinite distance is allowed and
  // capped below, but NaN is refused.
  if (!origin.isFinite() || !direction.isFinite() || direction.sqrLength() < 1e-12f ||
      !std::isfinite(radius) || radius <= 0 || std::isnan(maxDistance)) {
    Log::error("Physics: sphere cast from " + detail::text(origin) + " along " +
               detail::text(direction) + " refused: not a finite sweep");
    return std::nullopt;
  }
  if (maxDistance < 0) return std::nullopt;
  const Vec3 dir = direction.normalized();
  const float length = std::min(maxDistance, kMaxRayDistance);
  if (impl_->fresh) impl_->syncColliders();
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), detail::toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), detail::toBt(origin + dir * length));
  ClosestSweep cb;
  cb.impl = impl_.get();
  cb.filter = {layerMask, false, ignore};
  impl_->dynamics.convexSweepTest(&sphere, from, to, cb);
  if (!cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.hit->collider;
  hit.rigidbody = cb.hit->owner ? cb.hit->owner->rb : nullptr;
  // The distance is how far the sphere's centre travels before it touches, not the distance from
  // the origin to the point of contact.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = detail::fromBt(cb.point);
  hit.normal = detail::fromBt(cb.normal.fuzzyZero() ? cb.normal : cb.normal.normalized());
  return hit;
}

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

// ---- Physics: the current world's system ------------------------------------------------------

PhysicsSystem* Physics::current() {
  // Looked up on each call, so it follows a change of the current world. It gives null when there
  // is no world or the world has no system.
  World* w = World::currentOrNull();
  return w ? PhysicsSystem::of(*w) : nullptr;
}

namespace {
// Backs the static calls below: without a system each of them logs an error and returns a neutral
// answer, such as no hit, instead of failing.
PhysicsSystem* currentOrError() {
  PhysicsSystem* s = Physics::current();
  if (!s) Log::error("Physics: no PhysicsSystem runs for the current world");
  return s;
}
}  // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           uint32_t layerMask, bool includeTriggers) {
  PhysicsSystem* s = currentOrError();
  return s ? s->raycast(origin, direction, maxDistance, layerMask, includeTriggers) : std::nullopt;
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                           bool includeTriggers) {
  return raycast(ray.origin, ray.direction, maxDistance, layerMask, includeTriggers);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsSystem* s = currentOrError()) s->ignoreLayerCollision(a, b, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* s = currentOrError();
  return s && s->getIgnoreLayerCollision(a, b);
}

Vec3 Physics::gravity() {
  PhysicsSystem* s = currentOrError();
  // Without a system the caller still gets a usable downward gravity rather than zero.
  return s ? s->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::setGravity(Vec3 g) {
  if (PhysicsSystem* s = currentOrError()) s->setGravity(g);
}

}  // namespace lr
