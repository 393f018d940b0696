/*
 * Maintains the links of the scene tree and answers lookups in it. An object is listed among its
 * parent's children or, without a parent, among its scene's roots, and the sibling and
 * re-parenting methods edit that list. Changes of active flag or parent end in a call to the
 * World.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lr {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), handle_(HandleTable::acquire(this)), name_(std::move(name)) {}

GameObject::~GameObject() {
  // This body runs before the members are destroyed, so handles to the components already read as
  // dead while the components' own destructors run.
  for (auto& c : components_) HandleTable::release(c->handle_);
  HandleTable::release(handle_);
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::error("Layer " + std::to_string(layer) + " refused for " + path() +
               ": layers are 0 to 31");
    return;
  }
  layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_->activeStateChanged(*this);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
  // Works top down because each child needs its parent's finished result: one inactive ancestor
  // switches off the whole subtree.
  activeInHierarchy_ = parentActive && activeSelf_;
  for (GameObject* c : children_) c->updateActiveInHierarchy(activeInHierarchy_);
}

size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::setSiblingIndex(size_t index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  list.erase(it);
  // The index applies to the list without this object, and too large a one means last: moving a to
  // 1 in [a, b, c] gives [b, a, c].
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), this);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_ || destroyed_) return;
  // isChildOf() starts at the parent, so the object itself needs its own test. A cycle would make
  // the upward walk in path() endless.
  if (parent && (parent == this || parent->isChildOf(*this))) {
    Log::error("Cannot parent " + path() + " under its own descendant " + parent->path());
    return;
  }
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  // Picked through the old parent_ and scene_, so this has to come before either one changes.
  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  oldList.erase(std::find(oldList.begin(), oldList.end(), this));
  parent_ = parent;
  Scene* target = parent ? parent->scene_ : &world_->activeScene();
  if (target != scene_) world_->placeInScene(*this, *target);
  (parent ? parent->children_ : scene_->roots_).push_back(this);
  if (keepWorldPose) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
  }
  world_->activeStateChanged(*this);
}

GameObject* GameObject::find(std::string_view path) const {
  // Empty segments are skipped, so "a//b" equals "a/b" and an empty path gives this object. The
  // first live namesake is taken, without backtracking to later ones.
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (seg.empty()) continue;
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name_ == seg && !c->destroyed_) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::findInChildren(std::string_view name, bool includeInactive) {
  if (!destroyed_ && name_ == name && (includeInactive || activeInHierarchy_)) return this;
  for (GameObject* c : children_)
    if (GameObject* f = c->findInChildren(name, includeInactive)) return f;
  return nullptr;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

std::string GameObject::path() const {
  // Sized first and filled from the end: one allocation however deep the object is.
  size_t size = name_.size();
  for (const GameObject* p = parent_; p; p = p->parent_) size += p->name_.size() + 1;
  std::string out(size, '/');
  // For Root/Child the size is 10: Child is written at 5, `end` steps to 4 past the slash, and
  // Root fills 0 to 3.
  size_t end = size;
  for (const GameObject* p = this; p; p = p->parent_) {
    end -= p->name_.size();
    out.replace(end, p->name_.size(), p->name_);
    if (end > 0) --end;  // keeps the '/' before this name
  }
  return out;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->destroying_ && type.isInstance(*c)) return c.get();
  return nullptr;
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  for (auto& c : components_)
    if (!c->destroying_) out.push_back(c.get());
  return out;
}

}  // namespace lr
