#pragma once
// A control's binding to a method, authored in scene data:
//   {"target": "Canvas/Menu", "method": "SelectMode", "arg": 2}
// Optional keys: "component" (type name, when several components of the target have the
// method) and "arg" (int, float, string, or {"object": "path"}). The loader resolves the
// target path into a handle after the whole scene is built and reports a missing target,
// method or a wrong argument; a button holds a std::vector<lr::Binding> field and calls them.

#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"

namespace lr {

struct Binding {
  Ref<GameObject> target;
  std::string component;  // empty: the first component of the target that has the method
  std::string method;
  MethodArg arg;           // std::monostate: no argument
  std::string targetPath;  // as authored; kept for dumps and error lines

  // Calls the method on the target with the argument. A dead target, a missing method or an
  // argument the method cannot take is an error line and returns false.
  bool call() const;
  // The component call() would use (nullptr with no live target or no such method).
  Component* resolveComponent() const;
};

}  // namespace lr
