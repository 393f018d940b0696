/*
 * Runs a game world: it keeps objects in scenes, delivers component callbacks and advances time
 * one frame per tick. A scene owns its objects in a flat list, while parent, child and root links
 * are plain pointers that must be kept in step with it. Components join the per-frame lists as
 * they are added and get awake, onEnable and start in that order, guarded by flags on the
 * component. Destroying marks and queues; flushDestroys later delivers the last callbacks, clears
 * the lists and frees memory, in that order. A global stack tells which world is current.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/engine/log.h"

namespace lr {

namespace {
// Live worlds in construction order, with a world pushed again for each scope that entered
// it; the last entry is the current world.
std::vector<World*>& currentStack() {
  // Built on first use, inside the first World constructor at the latest, so it also outlives
  // worlds with static storage.
  static std::vector<World*> stack;
  return stack;
}
void enter(World* world) { currentStack().push_back(world); }
void leave(World* world) {
  auto& stack = currentStack();
  // Searches from the top and removes one entry, so an outer scope's entry for the same world
  // stays. The world need not be on top, as worlds may die in any order. A reverse iterator's base
  // lies one past its element, hence the step by next.
  auto it = std::find(stack.rbegin(), stack.rend(), world);
  if (it != stack.rend()) stack.erase(std::next(it).base());
}
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

CurrentWorldScope::CurrentWorldScope(World& world) : world_(&world) { enter(world_); }
CurrentWorldScope::~CurrentWorldScope() { leave(world_); }

Scene::~Scene() = default;

GameObject* Scene::find(std::string_view path) const {
  // "Canvas/Panel" splits into "Canvas" and "Panel". Without a slash, first is the whole path and
  // the root itself is the answer. Roots may share a name, so a failed search below one goes on to
  // the next.
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != first || r->destroyed()) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* f = r->find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

World::World(Application* app)
    : app_(app),
      activeOwned_(std::make_unique<Scene>("Untitled", -1)),
      active_(activeOwned_.get()) {
  enter(this);
}

World::~World() {
  // Everything is destroyed as in a scene unload: components get onDisable/onDestroy, so
  // they can unregister from systems that outlive them. Their callbacks see this world as
  // the current one, whatever order worlds are destroyed in.
  enter(this);
  unloadScene(*active_);
  unloadScene(persistent_);
  // Removes both the constructor's entry and the one pushed above, so no dangling pointer is left
  // on the stack.
  std::erase(currentStack(), this);
}

World& World::current() {
  World* world = currentOrNull();
  if (!world) {
    Log::error("No world is running");
    std::abort();
  }
  return *world;
}

World* World::currentOrNull() {
  const auto& stack = currentStack();
  return stack.empty() ? nullptr : stack.back();
}

// ---- objects ----

void World::placeInScene(GameObject& o, Scene& scene) {
  // Moves ownership of `o` and its subtree from its current scene (if any) to `scene`.
  std::vector<GameObject*> subtree{&o};
  // Loops by index because the vector grows while it is walked. The whole subtree is listed before
  // anything moves.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
  for (GameObject* obj : subtree) {
    std::unique_ptr<GameObject> owned;
    if (Scene* from = obj->scene_) {
      auto& v = from->objects_;
      owned = std::move(v[obj->slot_]);
      // Fills the gap with the last object instead of shifting the rest: taking slot 1 of 5 moves
      // the object in slot 4 to slot 1 and corrects its slot_. If the object is itself the last,
      // its entry is already null, so it must skip this.
      if (obj->slot_ != v.size() - 1) {
        v[obj->slot_] = std::move(v.back());
        v[obj->slot_]->slot_ = obj->slot_;
      }
      v.pop_back();
    } else {
      owned.reset(obj);
    }
    // Only ownership, scene_ and slot_ change here; the caller updates the roots_ lists.
    joinScene(std::move(owned), scene);
  }
}

GameObject* World::joinScene(std::unique_ptr<GameObject> owned, Scene& scene) {
  GameObject* o = owned.get();
  o->scene_ = &scene;
  o->slot_ = scene.objects_.size();
  scene.objects_.push_back(std::move(owned));
  return o;
}

GameObject& World::createObjectForBuild(std::string name, GameObject* parent, Scene* scene) {
  // The parent's scene wins over the scene argument, so a child is owned by the same scene as its
  // parent.
  Scene& target = parent ? *parent->scene_ : (scene ? *scene : *active_);
  // A new object has no subtree and no scene yet: it only joins the target's list.
  GameObject* o =
      joinScene(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))), target);
  // While this is set, componentAdded and activeStateChanged deliver no callbacks to the object.
  // createObject clears it at once, awaken when the tree is complete.
  o->building_ = true;
  o->parent_ = parent;
  (parent ? parent->children_ : target.roots_).push_back(o);
  o->activeInHierarchy_ = (!parent || parent->activeInHierarchy_) && o->activeSelf_;
  return *o;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  GameObject& o = createObjectForBuild(std::move(name), parent);
  o.building_ = false;
  return o;
}

void World::awaken(GameObject& root) {
  // Children first, so a parent's awake finds its children ready.
  std::vector<GameObject*> order;
  // Lists parents before their children. Root A with children B and C gives A, C, B; read
  // backwards, as for the callbacks below, that is B, C, A.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  // A full pass of its own, parents first: each object reads its parent's fresh flag, and no
  // callback runs while part of the tree is still marked as building.
  for (GameObject* o : order) {
    o->building_ = false;
    o->updateActiveInHierarchy(!o->parent_ || o->parent_->activeInHierarchy_);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    if (o->destroyed_ || !o->activeInHierarchy_) continue;
    // awake may add components, so this loops by index and reads the size again each time. Those
    // added to an active object were already awoken by componentAdded and are skipped.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroying_ || c.awoken_) continue;
      c.awoken_ = true;
      c.awake();
      // awake may have disabled or destroyed the component, or deactivated its object, so all
      // three are checked again.
      if (c.enabled_ && !c.destroying_ && o->activeInHierarchy_) deliverEnable(c);
    }
  }
}

void World::componentAdded(Component& c) {
  // Registration happens even for inactive objects and trees being built; forEach skips components
  // that are not ready.
  if (c.callbacks_ & kUpdate) updateList_.push_back(&c);
  if (c.callbacks_ & kFixedUpdate) fixedList_.push_back(&c);
  if (c.callbacks_ & kLateUpdate) lateList_.push_back(&c);
  if (c.callbacks_ & kOnGUI) guiList_.push_back(&c);
  GameObject& o = c.gameObject();
  if (o.building_ || !o.activeInHierarchy_) return;
  c.awoken_ = true;
  c.awake();
  if (c.enabled_ && !c.destroying_ && o.activeInHierarchy_) deliverEnable(c);
}

void World::deliverEnable(Component& c) {
  if (c.enabledCalled_) return;
  // Set before the callback, so a nested call cannot deliver onEnable twice. The flag also pairs
  // the callbacks: onDisable follows only an onEnable.
  c.enabledCalled_ = true;
  c.onEnable();
  // Enabling, disabling and enabling again before the first start queues the component twice;
  // runPendingStarts skips the second entry because started_ is set by then.
  if (!c.started_) startList_.push_back(&c);
}

void World::deliverDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.onDisable();
}

void World::activeStateChanged(GameObject& root) {
  // Collect objects whose activeInHierarchy flips, then deliver callbacks parent first. The
  // list is taken before any callback runs, because callbacks may change the tree.
  struct Change {
    GameObject* object;
    bool nowActive;
  };
  std::vector<Change> changes;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    const bool parentActive = !o->parent_ || o->parent_->activeInHierarchy_;
    const bool now = parentActive && o->activeSelf_;
    if (now != o->activeInHierarchy_) changes.push_back({o, now});
    o->activeInHierarchy_ = now;
    // Pushed in reverse, so the first child is popped first and siblings are handled in their own
    // order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  for (const Change& ch : changes) {
    // An earlier callback may have destroyed this object. Its memory lasts until the flush, but
    // its handle is dead, so it gets nothing more here. Objects still being built are left to
    // awaken.
    Ref<GameObject> alive(ch.object);
    if (!alive || ch.object->building_) continue;
    for (size_t i = 0; i < ch.object->components_.size(); ++i) {
      Component& c = *ch.object->components_[i];
      if (c.destroying_) continue;
      if (ch.nowActive) {
        if (ch.object->activeInHierarchy_ != true) break;  // a callback deactivated it again
        if (!c.awoken_) {
          c.awoken_ = true;
          c.awake();
        }
        if (c.enabled_) deliverEnable(c);
      } else {
        deliverDisable(c);
      }
    }
  }
}

void World::destroy(GameObject& object) {
  if (object.destroyed_) return;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    // Handles read dead from now on; the memory stays until the end of the frame.
    HandleTable::release(o->handle_);
    for (auto& c : o->components_) {
      c->destroying_ = true;
      HandleTable::release(c->handle_);
    }
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  // Only the top of the subtree is queued; flushDestroys walks down from it again to reach the
  // descendants.
  destroyQueue_.push_back(&object);
}

void World::destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  HandleTable::release(component.handle_);
  destroyComponentQueue_.push_back(&component);
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  if (object.parent_) {
    Log::warning("Only root objects survive scene loads; keeping the root of " + object.path());
    while (root->parent_) root = root->parent_;
  }
  if (root->scene_ == &persistent_ || root->destroyed_) return;
  auto& roots = root->scene_->roots_;
  // Must come before placeInScene, which changes scene_ and leaves both root lists alone.
  roots.erase(std::find(roots.begin(), roots.end(), root));
  placeInScene(*root, persistent_);
  persistent_.roots_.push_back(root);
}

namespace {
GameObject* findByName(const std::vector<GameObject*>& roots, std::string_view name) {
  for (GameObject* r : roots)
    if (GameObject* f = r->findInChildren(name, false)) return f;
  return nullptr;
}
void collectTagged(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
  // Children of an inactive object are inactive in the hierarchy too, so the whole branch can be
  // dropped.
  if (o->destroyed() || !o->activeInHierarchy()) return;
  if (o->tag() == tag) out.push_back(o);
  for (GameObject* c : o->children()) collectTagged(c, tag, out);
}
}  // namespace

GameObject* World::find(std::string_view nameOrPath) const {
  for (Scene* s : scenes()) {
    GameObject* f = nameOrPath.find('/') == std::string_view::npos
                        ? findByName(s->roots(), nameOrPath)
                        : s->find(nameOrPath);
    // Each scene offers one candidate; if it is inactive, the search moves on to the next scene.
    if (f && f->activeInHierarchy()) return f;
  }
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  auto all = findAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (Scene* s : scenes())
    for (GameObject* r : s->roots()) collectTagged(r, tag, out);
  return out;
}

std::vector<Scene*> World::scenes() const { return {active_, const_cast<Scene*>(&persistent_)}; }

// ---- destruction ----

void World::destroyComponentNow(Component& c) {
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.onDisable();
  }
  if (c.awoken_) {
    c.awoken_ = false;  // onDestroy is delivered once, however the destroy was reached
    c.onDestroy();
  }
  // Cancelled after the callbacks, so that timed calls or routines they began for this component
  // end as well.
  scheduler_.cancel(c);
  routines_.stopAll(c);
}

void World::flushDestroys() {
  if (destroyQueue_.empty() && destroyComponentQueue_.empty()) return;
  // Phase 1: callbacks (which may destroy more), phase 2: drop from the per-frame lists,
  // phase 3: free memory.
  std::vector<GameObject*> objects;
  std::vector<Component*> components;
  // Repeats until both queues stay empty, since onDisable and onDestroy may destroy further
  // objects.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Taken out first: callbacks push to the member queue, which would invalidate a loop running
    // over it.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* root : queue) {
      std::vector<GameObject*> order;
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (GameObject* c : o->children_) stack.push_back(c);
      }
      // Children before parents.
      for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (auto& c : (*it)->components_) destroyComponentNow(*c);
      objects.push_back(root);
    }
    auto cqueue = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (Component* c : cqueue) {
      if (c->gameObject().destroyed_) continue;  // goes with its object
      destroyComponentNow(*c);
      components.push_back(c);
    }
  }
  // Must run before anything is freed, because it reads destroying_ through the listed pointers.
  compactLists();
  // A root below another destroyed root is freed with that one's subtree.
  std::erase_if(objects, [](GameObject* o) { return o->parent_ && o->parent_->destroyed_; });
  for (Component* c : components) {
    auto& v = c->object_->components_;
    std::erase_if(v, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  for (GameObject* root : objects) {
    Scene& scene = *root->scene_;
    auto& list = root->parent_ ? root->parent_->children_ : scene.roots_;
    // Unlinks the subtree from its surviving parent or its scene while the root can still be read.
    list.erase(std::find(list.begin(), list.end(), root));
    std::vector<GameObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
      for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
    // Parents come before children in the list, so going backwards frees children first. The gap
    // in the owner's list is filled as in placeInScene.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
      GameObject* o = *it;
      auto& v = o->scene_->objects_;
      const size_t slot = o->slot_;
      std::unique_ptr<GameObject> owned = std::move(v[slot]);
      if (slot != v.size() - 1) {
        v[slot] = std::move(v.back());
        v[slot]->slot_ = slot;
      }
      v.pop_back();
      // These children were freed in earlier turns, so the pointers already dangle.
      o->children_.clear();
      // `owned` frees the object here.
    }
  }
}

void World::compactLists() {
  auto dead = [](Component* c) { return c->destroying_; };
  std::erase_if(updateList_, dead);
  std::erase_if(fixedList_, dead);
  std::erase_if(lateList_, dead);
  std::erase_if(guiList_, dead);
  std::erase_if(startList_, dead);
}

void World::unloadScene(Scene& scene) {
  // Systems are told first, while the scene's objects are still intact and their handles alive.
  for (System* s : systems_) s->sceneUnloading(scene);
  for (GameObject* r : std::vector<GameObject*>(scene.roots_)) destroy(*r);
  flushDestroys();
  routines_.stopOrphans();
}

void World::switchScene(std::string name, int buildIndex, std::function<void(Scene&)> build) {
  // Nothing is unloaded yet: tick picks the request up at the end of the frame, so whatever build
  // captures must live until then.
  pendingSwitch_ =
      std::make_unique<PendingSwitch>(PendingSwitch{std::move(name), buildIndex, std::move(build)});
}

// ---- time and frame ----

void World::setTimeScale(float scale) {
  // An infinite or NaN scale would enter time_.time and stay there. Zero is allowed and pauses the
  // game: game time stands still while update goes on running.
  if (!std::isfinite(scale) || scale < 0) {
    Log::error("Time scale " + std::to_string(scale) + " refused: it must be finite and >= 0");
    return;
  }
  time_.timeScale = scale;
}

// The world does not own systems. One must be removed before it dies, as even the world's
// destructor calls sceneUnloading on those listed. Neither add nor remove from inside a system
// callback, because the loops over this list use iterators.
void World::addSystem(System* system) { systems_.push_back(system); }

void World::removeSystem(System* system) { std::erase(systems_, system); }

void World::atEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

void World::runPendingStarts() {
  // start() may enable further components: they join this same pass.
  for (size_t i = 0; i < startList_.size(); ++i) {
    Component* c = startList_[i];
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
  // Also drops components disabled before their start; enabling them again queues them anew
  // through deliverEnable.
  std::erase_if(startList_, [](Component* c) { return c->started_ || !c->enabledCalled_; });
}

template <class Fn>
void World::forEach(std::vector<Component*>& list, Fn fn) {
  // Components added during the pass wait for the next frame.
  const size_t n = list.size();
  // Loops by index because a callback may add components and make the list reallocate. Destroys
  // are merely queued meanwhile, so the list does not shrink below n.
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
}

void World::tick(double realDelta) {
  // Callbacks that ask for World::current during this frame get this world, even if another was
  // constructed later.
  const CurrentWorldScope running(*this);
  // A bad delta still runs a full frame, just with no time passing.
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  time_.unscaledTime += realDelta;
  // Caps the step before scaling. With a maximum of 0.1 and a scale of 2, a 0.5 second stall moves
  // game time by 0.2, while unscaledTime gains the full 0.5.
  const double scaled = std::min<double>(realDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += scaled;

  runPendingStarts();

  // 1. fixed steps, catching up with game time
  const double fdt = time_.fixedDeltaTime;
  time_.inFixedStep = true;
  // Callbacks that read deltaTime in a fixed step see the fixed length; the frame's own value is
  // put back after the loop.
  time_.deltaTime = time_.fixedDeltaTime;
  // With steps of 0.02, fixedTime at 1.00 and time at 1.05, this runs the steps to 1.02 and 1.04.
  // The remaining 0.01 carries over to the next frame.
  while (time_.fixedTime + fdt <= time_.time + kTimeEpsilon) {
    time_.fixedTime += fdt;
    forEach(fixedList_, [](Component& c) { c.fixedUpdate(); });
    for (System* s : systems_) s->fixedStep(time_.fixedDeltaTime);
  }
  time_.inFixedStep = false;
  time_.deltaTime = static_cast<float>(scaled);

  // 2. input
  for (System* s : systems_) s->input();

  // 3. update
  runPendingStarts();
  forEach(updateList_, [](Component& c) { c.update(); });

  // 4. timed calls and routines
  scheduler_.dispatch(time_.time);
  routines_.tick();

  // 5. late update
  forEach(lateList_, [](Component& c) { c.lateUpdate(); });

  // 6. GUI, then systems' end-of-frame work
  forEach(guiList_, [](Component& c) { c.onGUI(); });
  for (System* s : systems_) s->endOfFrame();

  // 7. deferred destroys, end-of-frame calls, then the scene switch
  flushDestroys();
  // Moved out before running, so a call that registers another one leaves it for the next frame.
  auto calls = std::move(endOfFrame_);
  endOfFrame_.clear();
  for (auto& fn : calls) fn();
  // Carries out destroys made by those calls before the scene changes.
  flushDestroys();
  if (pendingSwitch_) {
    // Taken out before unloading, so a switch requested by a destroy callback or by build waits
    // for the next frame instead of being lost.
    auto sw = std::move(pendingSwitch_);
    unloadScene(*active_);
    auto next = std::make_unique<Scene>(sw->name, sw->buildIndex);
    Scene* scene = next.get();
    activeOwned_ = std::move(next);
    // Set before build runs, so objects created without a parent or scene land in the new scene.
    active_ = scene;
    if (sw->build) sw->build(*scene);
    // Works on a copy, since awake may create new roots. The starts queued here run in the next
    // tick.
    for (GameObject* r : std::vector<GameObject*>(scene->roots_)) awaken(*r);
  }
}

void World::runFor(Clock& clock, double gameSeconds, int64_t maxFrames) {
  const double end = time_.time + gameSeconds;
  // Adding 0.1 ten times gives just under 1.0, and the tolerance prevents an eleventh frame. At
  // time scale 0 game time never advances, so maxFrames is what ends the loop.
  for (int64_t i = 0; i < maxFrames && time_.time + kTimeEpsilon < end; ++i)
    tick(clock.nextFrameDelta());
}

}  // namespace lr
