#pragma once
// The component types scene files may name. Registration is explicit: each library exposes a
// `registerXxxComponents(ComponentRegistry&)` function and the application calls them all, so
// what a scene can contain never depends on static-initialisation order or on what the linker
// kept.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/type_info.h"

namespace lr {

class GameObject;

// An authoring check over a built (not awakened) object tree: one line per problem, naming
// the object path and component. The scene checker runs every registered check.
using SceneValidator = std::function<std::vector<std::string>(const GameObject& root)>;

class ComponentRegistry {
 public:
  // Registers T under T::staticType().name().
  template <ComponentType T>
  void add() {
    add(T::staticType());
  }
  // A second type under a name already taken is refused with an error line; registering the
  // same type twice is harmless.
  void add(const TypeInfo& type);

  const TypeInfo* find(std::string_view name) const;
  // Registration order.
  const std::vector<const TypeInfo*>& all() const { return order_; }

  // Checks a library adds with its components (e.g. a body without a collider).
  void addValidator(SceneValidator validator) { validators_.push_back(std::move(validator)); }
  const std::vector<SceneValidator>& validators() const { return validators_; }

 private:
  std::vector<SceneValidator> validators_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::vector<const TypeInfo*> order_;
};

}  // namespace lr
