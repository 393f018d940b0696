#pragma once
// A control's binding to a method, authored in scene data:
//   {"target": "Canvas/Menu", "method": "SelectMode", "arg": 2}
// Optional keys: "component" (type name, when several components of the target have the
// method) and "arg" (int, float, string, true/false as 1/0, or {"object": "path"}). The loader
// resolves the target path into a handle after the whole scene is built and reports a missing
// target, method or a wrong argument; a button holds a std::vector<lr::Binding> field and calls
// them.
//
// "component": "GameObject" binds a method of the target object itself rather than of one of
// its components, from a small fixed table (objectMethods()):
//   {"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": 0}

#include <span>
#include <string>
#include <string_view>

#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"

namespace lr {

// The "component" name that selects the object's own methods.
inline constexpr std::string_view kObjectMethodsName = "GameObject";

// A method of the object itself. The table is fixed: objects have no type table of their own.
struct ObjectMethod {
  std::string_view name;
  ArgKind arg;
  void (*call)(GameObject& self, const MethodArg& arg);
};

std::span<const ObjectMethod> objectMethods();
const ObjectMethod* findObjectMethod(std::string_view name);

struct Binding {
  Ref<GameObject> target;
  std::string component;  // empty: the first component of the target that has the method
  std::string method;
  MethodArg arg;           // std::monostate: no argument
  std::string targetPath;  // as authored; kept for dumps and error lines

  // What a call would run: an object method, or a component and its method.
  struct Resolved {
    const ObjectMethod* objectMethod = nullptr;
    Component* component = nullptr;
    const MethodInfo* method = nullptr;

    explicit operator bool() const { return objectMethod || method; }
    ArgKind arg() const;
    // How many parameters the method has; a binding passes at most one.
    size_t paramCount() const;
    // "GameObject" or the component's type name, for messages.
    std::string ownerName() const;
  };

  // True when the binding names the target object's own methods.
  bool onObject() const { return component == kObjectMethodsName; }

  // Calls the method on the target with the argument. A dead target, a missing method or an
  // argument the method cannot take is an error line and returns false.
  bool call() const;
  // What call() would run (empty with no live target or no such method).
  Resolved resolve() const;
  // The component call() would use (nullptr with no live target, no such method, or an object
  // method).
  Component* resolveComponent() const { return resolve().component; }
};

}  // namespace lr
