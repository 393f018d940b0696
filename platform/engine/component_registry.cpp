/*
 * Maps type names to component types and keeps a second list in registration order. Both store
 * pointers, so a TypeInfo must outlive the registry.
 */
#include "platform/engine/component_registry.h"

#include "platform/engine/log.h"

namespace lr {

void ComponentRegistry::add(const TypeInfo& type) {
  auto [it, inserted] = byName_.emplace(type.name(), &type);
  if (inserted) {
    order_.push_back(&type);
  } else if (it->second != &type) {
    Log::error("Component type " + type.name() +
               " registered twice by different types; keeping the first");
  }
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace lr
