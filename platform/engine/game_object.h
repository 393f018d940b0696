#pragma once
// Scene objects: a name, tag, layer, active flag, a transform, ordered children and
// components. Objects are created and destroyed through the World, which owns them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"

namespace lr {

class Scene;
class World;

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  HandleId handleId() const { return handle_; }
  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Layers are 0..31; anything else is refused with an error line.
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // False once destroy was requested (the memory lives until the end of the frame).
  bool destroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // ---- hierarchy ----
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  // Re-parents (nullptr: to the scene root). With `keepWorldPose` the world position and
  // rotation stay as they are.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  // "a/b/c" below this object; each segment names a direct child.
  GameObject* find(std::string_view path) const;
  // First object named `name` in this subtree (depth first, self included).
  GameObject* findInChildren(std::string_view name, bool includeInactive = true);
  bool isChildOf(const GameObject& ancestor) const;
  // "Root/Child/Grandchild".
  std::string path() const;

  // ---- components ----
  template <class T>
  T& addComponent() {
    return static_cast<T&>(T::staticType().addTo(*this));
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  std::vector<Component*> components() const;
  // The first live component for which `pred(Component&)` holds (nullptr if none), without
  // building the list components() returns.
  template <class Pred>
  Component* findComponent(Pred&& pred) const {
    for (auto& c : components_)
      if (!c->destroying_ && pred(*c)) return c.get();
    return nullptr;
  }

 private:
  friend class World;
  friend class Component;
  friend Component& detail::attachComponent(GameObject&, std::unique_ptr<Component>, uint32_t);
  GameObject(World& world, std::string name);
  void updateActiveInHierarchy(bool parentActive);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (auto& c : components_)
        if (!c->destroying_)
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* c : children_) c->collect<T>(out, includeInactive);
  }

  World* world_;
  Scene* scene_ = nullptr;
  HandleId handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object is placed in a scene
  bool destroyed_ = false;
  bool building_ = false;  // part of a tree under construction: callbacks wait for awaken()
  size_t slot_ = 0;        // index in the owning scene's object list
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lr
