/*
 * Calls the method that scene data names on a target object. call() checks the target, the
 * component and the argument in turn, logging the first failure and returning false.
 * resolveComponent does the component search alone and reports nothing.
 */
#include "platform/scene/binding.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lr {

Component* Binding::resolveComponent() const {
  GameObject* o = target.get();
  if (!o) return nullptr;
  for (Component* c : o->components()) {
    // A component name narrows the search; without one, the first component that has the method
    // wins.
    if (!component.empty() && c->type().name() != component) continue;
    if (c->type().findMethod(method)) return c;
  }
  return nullptr;
}

namespace {
bool argFits(ArgKind kind, const MethodArg& arg) {
  switch (kind) {
    case ArgKind::None:
      return true;  // an extra argument is ignored, as a button's value would be
    // Ints and floats are accepted for either kind.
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
  if (!o) {
    Log::error("Binding " + method + ": target " +
               (targetPath.empty() ? std::string("(none)") : targetPath) + " does not exist");
    return false;
  }
  Component* c = resolveComponent();
  if (!c) {
    Log::error("Binding: " + o->path() + " has no " + (component.empty() ? "" : component + " ") +
               "method " + method);
    return false;
  }
  // Cannot be null: resolveComponent returns only components that have this method.
  const MethodInfo* m = c->type().findMethod(method);
  if (!argFits(m->arg, arg)) {
    Log::error("Binding: " + c->type().name() + "." + method + " on " + o->path() +
               " cannot take the bound argument");
    return false;
  }
  m->call(*c, arg);
  return true;
}

}  // namespace lr
