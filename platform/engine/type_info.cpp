#include "platform/engine/type_info.h"

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace lr {

const std::string* EnumDesc::nameOf(int value) const {
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

const int* EnumDesc::valueOf(std::string_view n) const {
  for (const auto& [name, v] : values)
    if (name == n) return &v;
  return nullptr;
}

namespace {
// Field names are short and most differ in their first letters: comparing in line beats a
// library call per candidate (scene loading looks up every field it reads).
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

const FieldDesc* RecordDesc::find(std::string_view fieldName) const {
  for (const FieldDesc& f : fields)
    if (sameName(f.name, fieldName)) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view methodName) const {
  // Later entries win, so a derived type's method shadows an inherited one of the same name.
  for (auto it = methods_.rbegin(); it != methods_.rend(); ++it)
    if (it->name == methodName) return &*it;
  return nullptr;
}

bool TypeInfo::isInstance(const Component& c) const {
  // The exact type needs no cast; only derived types are left to dynamic_cast.
  return &c.type() == this || isInstance_(c);
}

void startRoutineOn(Component& self, Routine&& routine) { self.startRoutine(std::move(routine)); }

}  // namespace lr
