#pragma once
// Components: the behaviour attached to game objects. The engine calls the lifecycle methods
// below; a component overrides only what it needs, and only components that override a
// per-frame method are visited for it.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"

namespace lr {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Routine;
struct RoutineId;

// Which per-frame callbacks a component type overrides (found at compile time).
enum CallbackFlag : uint32_t {
  kUpdate = 1u << 0,
  kFixedUpdate = 1u << 1,
  kLateUpdate = 1u << 2,
  kOnGUI = 1u << 3,
};

class Component;
namespace detail {
// Attaches a new component to an object and runs its creation callbacks as the object's state
// requires.
Component& attachComponent(GameObject& object, std::unique_ptr<Component> component,
                           uint32_t callbackFlags);
}  // namespace detail

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const TypeInfo& type() const = 0;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  HandleId handleId() const { return handle_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  // ---- lifecycle, called by the engine ----
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onGUI() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Physics events; delivered after the fixed step in which they happened.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  // Inverse-kinematics pass of the animator on this object.
  virtual void onAnimatorIK(int /*layer*/) {}

  // ---- timed calls by method name, on game time ----
  // Calls `method` once after `delay` seconds.
  void invoke(std::string_view method, double delay);
  // Calls `method` after `delay` seconds, then every `rate` seconds.
  void invokeRepeating(std::string_view method, double delay, double rate);
  void cancelInvoke();
  void cancelInvoke(std::string_view method);
  bool isInvoking() const;
  bool isInvoking(std::string_view method) const;

  // ---- routines ----
  // Runs the routine up to its first wait. Refused (error line, null id) while the object is
  // inactive; a routine that finished at once also gives a null id.
  RoutineId startRoutine(Routine&& routine);
  bool isRunning(RoutineId id) const;
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Per-frame callbacks this type overrides (CallbackFlag bits).
  uint32_t callbackFlags() const { return callbacks_; }

 private:
  friend class World;
  friend class GameObject;
  friend Component& detail::attachComponent(GameObject&, std::unique_ptr<Component>, uint32_t);
  GameObject* object_ = nullptr;
  HandleId handle_;
  uint32_t callbacks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroying_ = false;
};

template <class T>
constexpr uint32_t callbackFlagsOf() {
  uint32_t flags = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) flags |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
    flags |= kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
    flags |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) flags |= kOnGUI;
  return flags;
}

template <class T>
void TypeBuilder<T>::initInfo(TypeInfo& info, std::string name) {
  info.record_.name = std::move(name);
  if constexpr (!std::is_abstract_v<T>) {
    info.create_ = [](GameObject& o) -> Component& {
      return detail::attachComponent(o, std::make_unique<T>(), callbackFlagsOf<T>());
    };
  }
  info.self_ = [](Component& c) -> void* { return static_cast<T*>(&c); };
  info.isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
}

}  // namespace lr
