#pragma once
// The component types scene files may name. Registration is explicit: each library exposes a
// `registerXxxComponents(ComponentRegistry&)` function and the application calls them all, so
// what a scene can contain never depends on static-initialisation order or on what the linker
// kept.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/type_info.h"

namespace lr {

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

 private:
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::vector<const TypeInfo*> order_;
};

}  // namespace lr
