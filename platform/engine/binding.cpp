/*
 * Runs the method a control is bound to, on either the target object itself or one of its
 * components. resolve() finds what would run without reporting anything; call() builds on it,
 * checks the argument, logs the reason for a refusal and only then invokes the method.
 */
#include "platform/engine/binding.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lr {

namespace {
// Anything that is not a number counts as zero.
bool nonZero(const MethodArg& arg) {
  if (auto* i = std::get_if<int>(&arg)) return *i != 0;
  if (auto* f = std::get_if<float>(&arg)) return *f != 0.0f;
  return false;
}

constexpr ObjectMethod kObjectMethods[] = {
    // A slider's value arrives as a float: any non-zero value shows the object.
    {"SetActive", ArgKind::Int,
     [](GameObject& self, const MethodArg& arg) { self.setActive(nonZero(arg)); }},
};
}  // namespace

std::span<const ObjectMethod> objectMethods() { return kObjectMethods; }

// Returns a pointer into the static table, so it stays valid for the whole run; null when the name
// is unknown.
const ObjectMethod* findObjectMethod(std::string_view name) {
  for (const ObjectMethod& m : kObjectMethods)
    if (m.name == name) return &m;
  return nullptr;
}

// An unresolved result reports no argument and, below, no parameters and an empty owner name.
ArgKind Binding::Resolved::arg() const {
  if (objectMethod) return objectMethod->arg;
  return method ? method->arg() : ArgKind::None;
}

size_t Binding::Resolved::paramCount() const {
  if (objectMethod) return objectMethod->arg == ArgKind::None ? 0 : 1;
  return method ? method->params.size() : 0;
}

std::string Binding::Resolved::ownerName() const {
  if (objectMethod) return std::string(kObjectMethodsName);
  return component ? component->type().name() : std::string();
}

Binding::Resolved Binding::resolve() const {
  Resolved r;
  GameObject* o = target.get();
  if (!o) return r;
  // Object methods never fall back to components: an unknown name here leaves the result empty.
  if (onObject()) {
    r.objectMethod = findObjectMethod(method);
    return r;
  }
  const MethodInfo* found = nullptr;
  // The predicate also records the method, so `found` belongs to the component that ended the
  // search. A component without the method is passed over, even when its type name matches.
  r.component = o->findComponent([&](const Component& c) {
    if (!component.empty() && c.type().name() != component) return false;
    found = c.type().findMethod(method);
    return found != nullptr;
  });
  if (r.component) r.method = found;
  return r;
}

namespace {
bool argFits(ArgKind kind, const MethodArg& arg) {
  switch (kind) {
    case ArgKind::None:
      return true;  // an extra argument is ignored, as a button's value would be
    // Int and float stand in for each other here: 0.25 bound to SetActive is accepted and shows
    // the object, while a missing argument is refused.
    case ArgKind::Int:
    case ArgKind::Float:
      return std::holds_alternative<int>(arg) || std::holds_alternative<float>(arg);
    case ArgKind::String:
      return std::holds_alternative<std::string>(arg);
    case ArgKind::Object:
      return std::holds_alternative<Ref<GameObject>>(arg);
  }
  return false;
}
}  // namespace

bool Binding::call() const {
  GameObject* o = target.get();
  // Checked before resolve(), which returns the same empty result for a dead target as for a
  // missing method, so each gets its own message.
  if (!o) {
    Log::error("Binding " + method + ": target " +
               (targetPath.empty() ? std::string("(none)") : targetPath) + " does not exist");
    return false;
  }
  const Resolved r = resolve();
  if (!r) {
    Log::error("Binding: " + o->path() + " has no " + (component.empty() ? "" : component + " ") +
               "method " + method);
    return false;
  }
  // A binding carries one argument, so a method with two or more parameters is refused whatever is
  // bound.
  if (r.paramCount() > 1 || !argFits(r.arg(), arg)) {
    Log::error("Binding: " + r.ownerName() + "." + method + " on " + o->path() +
               " cannot take the bound argument");
    return false;
  }
  if (r.objectMethod)
    r.objectMethod->call(*o, arg);
  else
    r.method->call(*r.component, arg);
  return true;
}

}  // namespace lr
