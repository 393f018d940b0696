// Objects: finding them, reading and setting fields through the field tables, showing,
// hiding and moving them, calling their methods and pressing their buttons.

#include <limits>
#include <vector>

#include "app/driver/driver.h"
#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/binding.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/scene/field_json.h"
#include "platform/ui/controls.h"

namespace lr::driver {

namespace {

// Limit on the matches of one find, shared by all scenes, so a broad query on a large world still
// gives a bounded answer.
constexpr size_t kMaxFound = 1000;

// Walks the tree depth first, a parent ahead of its children, and appends matches to `out`. The
// limit is tested on entry, so once it is reached the remaining calls return at once without
// testing anything.
void collect(GameObject& o, bool includeInactive, const std::function<bool(GameObject&)>& match,
             std::vector<GameObject*>& out) {
  if (o.destroyed() || out.size() >= kMaxFound) return;
  // Skipping the whole subtree loses nothing, because a child of an inactive object cannot be
  // active in the hierarchy either.
  if (!includeInactive && !o.activeInHierarchy()) return;
  if (match(o)) out.push_back(&o);
  for (GameObject* c : o.children()) collect(*c, includeInactive, match, out);
}

// A component counts if its own type has the name, or if the registry knows the name and the
// component is an instance of that type. The second test lets a base type find components derived
// from it; the first still works for a name the registry lacks.
bool hasComponentOfType(const GameObject& o, std::string_view typeName,
                        const ComponentRegistry& registry) {
  const TypeInfo* type = registry.find(typeName);
  for (Component* c : o.components())
    if (c->type().name() == typeName || (type != nullptr && type->isInstance(*c))) return true;
  return false;
}

// Both flags are given because they can differ: an object that is switched on under a hidden
// parent has activeSelf true and activeInHierarchy false.
Json objectSummary(const GameObject& o) {
  return Json::object({{"path", o.path()},
                       {"name", o.name()},
                       {"tag", o.tag()},
                       {"activeSelf", o.activeSelf()},
                       {"activeInHierarchy", o.activeInHierarchy()}});
}

// The first three members are world values and the last three are relative to the parent. World
// scale is the lossy one, since a rotated parent with uneven scale cannot be expressed exactly as
// three factors.
Json transformJson(const Transform& t) {
  return Json::object({{"position", vec3Json(t.position())},
                       {"rotation", vec3Json(t.eulerAngles())},
                       {"scale", vec3Json(t.lossyScale())},
                       {"localPosition", vec3Json(t.localPosition())},
                       {"localRotation", vec3Json(t.localEulerAngles())},
                       {"localScale", vec3Json(t.localScale())}});
}

// The type's field table works on the pointer that type.self returns, not on the Component
// reference itself. get and set take the same step before they reach a field.
Json componentJson(Component& c, bool includeState) {
  const TypeInfo& type = c.type();
  return Json::object({{"type", type.name()},
                       {"enabled", c.enabled()},
                       {"fields", fields::dumpRecord(type.fields(), type.self(c), includeState)}});
}

// Throws when the component is absent, so callers can use the reference without a test. It points
// at the live component, and changes made through it take effect directly.
Component& requireComponent(GameObject& o, const Args& args) {
  const std::string typeName = args.string("component");
  Component* c = findComponent(o, typeName);
  if (c == nullptr) throw DriverError("no component " + quote(typeName) + " on " + quote(o.path()));
  return *c;
}

// Looks the field up in the table of the component's actual type. The result describes the field
// only; callers combine it with the component's self pointer to get at the value.
const FieldDesc& requireField(const Component& c, const Args& args) {
  const std::string name = args.string("field");
  const FieldDesc* field = c.type().fields().find(name);
  if (field == nullptr) throw DriverError(c.type().name() + " has no field " + quote(name));
  return *field;
}

// Receives a set command's problems and resolves its references at once against the live
// scenes (paths start at the scene roots; a leading "/" is allowed).
class SetSink final : public fields::LoadSink {
 public:
  // Holds references only, so a sink must not outlive the world or the registry. The set command
  // creates its sinks as locals and drops them before it returns.
  SetSink(const World& world, const ComponentRegistry& registry)
      : world_(world), registry_(registry) {}

  // Empty after a load means the value was accepted. The set command relies on this to decide
  // whether to keep the new value or put the old one back.
  std::vector<std::string> problems;

  // A problem does not stop the load here, it is only collected, so several can be reported
  // together. With the field "target" the text becomes "target: " and the message; with no field
  // name it is the message alone.
  void report(const std::string& field, std::string message) override {
    problems.push_back(field.empty() ? message : field + ": " + message);
  }

  void reference(fields::RefRequest r) override {
    std::string_view path = r.path;
    // Removes one leading slash, so "/Root/Door" and "Root/Door" name the same object. Messages
    // still quote the path as it was sent.
    if (path.starts_with('/')) path.remove_prefix(1);
    GameObject* target = findObject(world_, path);
    if (target == nullptr) {
      report(r.field, "no object at path " + quote(r.path));
      return;
    }
    // The kind tells what `slot` points to, and the casts below depend on it: a Ref<GameObject>
    // for Object, a Binding for Binding. Component slots are written through the field's type
    // instead, which knows their exact kind.
    switch (r.kind) {
      case fields::RefRequest::Kind::Object:
        *static_cast<Ref<GameObject>*>(r.slot) = Ref<GameObject>(target);
        return;
      case fields::RefRequest::Kind::Component: {
        // A component type named in the value takes precedence; without one, the type that the
        // field itself declares is used.
        const TypeInfo* type =
            r.componentType.empty() ? r.type->componentType() : registry_.find(r.componentType);
        if (type == nullptr) {
          report(r.field, "unknown component type " + quote(r.componentType));
          return;
        }
        // Only the first component of the wanted type is tried. If the field refuses it, that is
        // reported and no later component is considered.
        for (Component* c : target->components())
          if (type->isInstance(*c)) {
            if (!r.type->setComponent(r.slot, c))
              report(r.field, type->name() + " does not fit this field");
            return;
          }
        report(r.field, "no " + type->name() + " on " + quote(r.path));
        return;
      }
      case fields::RefRequest::Kind::Binding: {
        auto* binding = static_cast<Binding*>(r.slot);
        // The target and any argument are stored before resolve runs, since it looks for the
        // method on that target. A failure can therefore leave the binding half changed, which the
        // set command undoes by loading the earlier value.
        binding->target = Ref<GameObject>(target);
        binding->targetPath = r.path;
        if (!r.argPath.empty()) {
          GameObject* arg = findObject(world_, r.argPath);
          if (arg == nullptr) {
            report(r.field, "no object at path " + quote(r.argPath));
            return;
          }
          binding->arg = Ref<GameObject>(arg);
        }
        if (!binding->resolve())
          report(r.field,
                 (binding->onObject() ? std::string("GameObject has no method ")
                                      : "no component of " + quote(r.path) + " has method ") +
                     quote(binding->method));
        return;
      }
    }
  }

 private:
  const World& world_;
  const ComponentRegistry& registry_;
};

std::string member(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The value of member `key` of `args` as a parameter of kind `kind`.
MethodArg argOfKind(const Args& args, std::string_view key, ArgKind kind, const World& world) {
  switch (kind) {
    case ArgKind::Int:
      // The bounds passed are those of int, so a larger integer is refused while reading and the
      // cast keeps the value.
      return static_cast<int>(
          args.integer(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    case ArgKind::Float: {
      const double d = args.number(key);
      // Tested while still a double, because converting a value beyond float's range is undefined.
      // 1e39 is refused, as float ends near 3.4e38; 0.1 passes and is merely rounded.
      if (std::abs(d) > std::numeric_limits<float>::max())
        throw DriverError(member(key) + " is out of range for a float");
      return static_cast<float>(d);
    }
    case ArgKind::String:
      return args.string(key);
    case ArgKind::Object: {
      const Json& v = args.value(key);
      std::string path;
      // Accepts "Root/Door" or {"object": "Root/Door"}. The object form must have that one member
      // and nothing else, so a misspelt or extra member gives an error instead of being ignored.
      if (v.isString())
        path = v.asString();
      else if (v.isObject() && v.size() == 1 && v.contains("object") && v["object"].isString())
        path = v["object"].asString();
      else
        throw DriverError(member(key) + " must be an object path or {\"object\": path}");
      GameObject* o = findObject(world, path);
      if (o == nullptr) throw DriverError("no object at path " + quote(path));
      return Ref<GameObject>(o);
    }
    case ArgKind::None:
      break;
  }
  // Reached for ArgKind::None, which gives a default-constructed argument without reading the
  // request.
  return {};
}

std::string argumentCount(size_t n) {
  if (n == 0) return "no argument";
  return n == 1 ? std::string("1 argument") : std::to_string(n) + " arguments";
}

// The method's arguments from the request: "args", a list with one value per parameter, or
// for a method of one parameter its value alone as "arg".
std::vector<MethodArg> methodArgs(const Args& args, const MethodInfo& method, const World& world) {
  const size_t wanted = method.params.size();
  // "arg": null counts as not given. It may thus accompany "args" or a method without parameters,
  // but it cannot supply the value for a method that needs one. "args": null, in contrast, counts
  // as given and fails the list test.
  const bool hasArg = args.has("arg") && !args.value("arg").isNull();
  const bool hasList = args.has("args");
  if (hasArg && hasList) throw DriverError("give \"arg\" or \"args\", not both");
  if (hasList) {
    const Json& list = args.value("args");
    if (!list.isArray()) throw DriverError("\"args\" must be a list");
    // The count must match exactly; there are no default values for left-out parameters and
    // surplus values are not dropped.
    if (list.size() != wanted)
      throw DriverError("method " + quote(method.name) + " takes " + argumentCount(wanted) +
                        ", \"args\" has " + std::to_string(list.size()));
    std::vector<MethodArg> out;
    out.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i) {
      // Each value is read as a member of its own, so an error names its place in the list.
      const std::string key = "args[" + std::to_string(i) + "]";
      // For index 1 this builds an object whose one member is "args[1]", so argOfKind can read it
      // like an ordinary member and its messages carry that name. The object is a named local so
      // that it lives as long as the Args made from it.
      const Json one = Json::object({{key, list[i]}});
      out.push_back(argOfKind(Args(one), key, method.params[i], world));
    }
    return out;
  }
  // From here on there is no list, so only a method of at most one parameter can still be
  // satisfied.
  if (wanted == 0) {
    if (hasArg) throw DriverError("method " + quote(method.name) + " takes no argument");
    return {};
  }
  if (wanted > 1)
    throw DriverError("method " + quote(method.name) + " takes " + argumentCount(wanted) +
                      ": give them as \"args\"");
  if (!hasArg) throw DriverError("method " + quote(method.name) + " needs \"arg\"");
  return {argOfKind(args, "arg", method.params[0], world)};
}

}  // namespace

void Driver::addObjectCommands() {
  addCommand("find",
             "objects by \"path\", \"name\", \"tag\" or component \"type\"; \"inactive\": true "
             "includes hidden ones",
             [this](const Args& args) {
               const bool inactive = args.boolean("inactive", false);
               World& world = game_.world();
               std::vector<GameObject*> found;
               // A path excludes the other filters, which are then not looked at. A path without a
               // match gives an empty list, not the error that commands requiring an object raise.
               if (args.has("path")) {
                 GameObject* o = findObject(world, args.string("path"));
                 if (o != nullptr && !o->destroyed() && (inactive || o->activeInHierarchy()))
                   found.push_back(o);
               } else {
                 std::function<bool(GameObject&)> match;
                 // The filters are not combined: name is used before tag and tag before type. Each
                 // lambda copies its string, because the optional it came from is gone by the time
                 // the walk calls `match`.
                 if (auto name = args.optString("name")) {
                   match = [n = *name](GameObject& o) { return o.name() == n; };
                 } else if (auto tag = args.optString("tag")) {
                   match = [t = *tag](GameObject& o) { return o.compareTag(t); };
                 } else if (auto type = args.optString("type")) {
                   match = [t = *type, this](GameObject& o) {
                     return hasComponentOfType(o, t, game_.registry());
                   };
                 } else {
                   throw DriverError("missing \"path\", \"name\", \"tag\" or \"type\"");
                 }
                 // All scenes add to the same list, so results follow scene order and a full list
                 // from the first scene leaves no room for later ones.
                 for (Scene* scene : world.scenes())
                   for (GameObject* root : scene->roots()) collect(*root, inactive, match, found);
               }
               Json list = Json::array();
               for (GameObject* o : found) list.push(objectSummary(*o));
               // "truncated" becomes true as soon as the list has reached its limit; a script
               // should then narrow its query.
               return Json::object(
                   {{"objects", std::move(list)}, {"truncated", found.size() >= kMaxFound}});
             });

  addCommand("object",
             "an object: flags, transform, components with their fields (\"state\": false "
             "leaves run-time state out), children",
             [this](const Args& args) {
               GameObject& o = requireObject(game_.world(), args);
               const bool state = args.boolean("state", true);
               Json answer = objectSummary(o);
               answer.set("layer", o.layer());
               // An object that belongs to no scene gets an explicit null, so the member is
               // present in either case.
               answer.set("scene", o.scene() ? Json(o.scene()->name()) : Json(nullptr));
               answer.set("transform", transformJson(o.transform()));
               Json components = Json::array();
               for (Component* c : o.components()) components.push(componentJson(*c, state));
               answer.set("components", std::move(components));
               Json children = Json::array();
               // Children are listed by name and one level deep; a script follows the tree by
               // asking for each child's path. Those already destroyed but still in the list are
               // left out.
               for (GameObject* c : o.children())
                 if (!c->destroyed()) children.push(c->name());
               answer.set("children", std::move(children));
               return answer;
             });

  addCommand("get", "one field of a component: \"path\", \"component\", \"field\"",
             [this](const Args& args) {
               GameObject& o = requireObject(game_.world(), args);
               Component& c = requireComponent(o, args);
               const FieldDesc& field = requireField(c, args);
               // The slot is the address of the field inside the live component, so the dump shows
               // its value at this moment. Run-time state is always included here, unlike in the
               // object command.
               void* slot = field.at(c.type().self(c));
               return Json::object({{"value", fields::dumpValue(*field.type, slot, true)}});
             });

  addCommand("set",
             "sets one field: \"path\", \"component\", \"field\", \"value\" (as in scene files); "
             "a value that does not fit changes nothing",
             [this](const Args& args) {
               GameObject& o = requireObject(game_.world(), args);
               Component& c = requireComponent(o, args);
               const FieldDesc& field = requireField(c, args);
               const Json& value = args.value("value");
               void* slot = field.at(c.type().self(c));
               // Loading writes straight into the live field and may have changed part of it
               // before a problem shows up. The old value is therefore saved first, in the same
               // form that loadValue reads.
               const Json before = fields::dumpValue(*field.type, slot, true);
               SetSink sink(game_.world(), game_.registry());
               fields::loadValue(*field.type, slot, value, sink, field.name);
               if (!sink.problems.empty()) {
                 // The restore gets a sink of its own, so that anything it reports does not mix
                 // with the problems of the rejected value, which are joined with "; " for the
                 // error.
                 SetSink restore(game_.world(), game_.registry());
                 fields::loadValue(*field.type, slot, before, restore, field.name);
                 std::string text;
                 for (const std::string& p : sink.problems) text += (text.empty() ? "" : "; ") + p;
                 throw DriverError("not set: " + text);
               }
               // Dumped again from the field, so the answer shows what is stored now, which can
               // differ in form from what was sent.
               return Json::object({{"value", fields::dumpValue(*field.type, slot, true)}});
             });

  // Shared by activate and deactivate, which each keep a copy because this local ends with the
  // function. The summary is taken after the change, so it reveals an activated object that is
  // still hidden by its parent.
  auto setActive = [this](const Args& args, bool active) {
    GameObject& o = requireObject(game_.world(), args);
    o.setActive(active);
    return objectSummary(o);
  };
  addCommand("activate", "shows an object: \"path\"",
             [setActive](const Args& args) { return setActive(args, true); });
  addCommand("deactivate", "hides an object: \"path\"",
             [setActive](const Args& args) { return setActive(args, false); });

  addCommand("move",
             "sets \"position\", \"rotation\" (Euler degrees) and/or \"scale\" of \"path\"; "
             "\"local\": true for values relative to the parent",
             [this](const Args& args) {
               GameObject& o = requireObject(game_.world(), args);
               if (!args.has("position") && !args.has("rotation") && !args.has("scale"))
                 throw DriverError("missing \"position\", \"rotation\" or \"scale\"");
               const bool local = args.boolean("local", false);
               // Read everything first, so a bad member changes nothing.
               std::optional<Vec3> position, rotation, scale;
               if (args.has("position")) position = args.vec3("position");
               if (args.has("rotation")) rotation = args.vec3("rotation");
               if (args.has("scale")) scale = args.vec3("scale");
               Transform& t = o.transform();
               // "local" chooses between parent and world space for position and rotation. Members
               // that were not given stay unset and leave that part of the transform alone.
               if (position) local ? t.setLocalPosition(*position) : t.setPosition(*position);
               if (rotation) local ? t.setLocalEulerAngles(*rotation) : t.setEulerAngles(*rotation);
               // Scale is written as local scale whichever space was chosen; the world scale in
               // the answer follows from it and the parents.
               if (scale) t.setLocalScale(*scale);
               return Json::object({{"transform", transformJson(t)}});
             });

  addCommand("call",
             "calls a method by name: \"path\", \"method\", optional \"component\", and its "
             "arguments as \"args\" (a list) or, for one, \"arg\"",
             [this](const Args& args) {
               GameObject& o = requireObject(game_.world(), args);
               const std::string methodName = args.string("method");
               Component* target = nullptr;
               const MethodInfo* method = nullptr;
               if (args.has("component")) {
                 target = &requireComponent(o, args);
                 method = target->type().findMethod(methodName);
                 if (method == nullptr)
                   throw DriverError(target->type().name() + " has no method " + quote(methodName));
               } else {
                 // Without "component", the first component whose type has the method gets the
                 // call, in the object's component order. When two share a method name, naming the
                 // component is the way to reach the second.
                 for (Component* c : o.components())
                   if ((method = c->type().findMethod(methodName)) != nullptr) {
                     target = c;
                     break;
                   }
                 if (method == nullptr)
                   throw DriverError("no component of " + quote(o.path()) + " has method " +
                                     quote(methodName));
               }
               // All arguments are converted before the call, so a wrong count, kind or object
               // path throws while the method has not yet run.
               const std::vector<MethodArg> values = methodArgs(args, *method, game_.world());
               method->invoke(*target, values);
               // Names the component type that took the call, which matters when the request left
               // it open. Nothing the method may return is passed on.
               return Json::object({{"component", target->type().name()}});
             });

  addCommand("press", "presses the Button on \"path\", running its bindings",
             [this](const Args& args) {
               GameObject& o = requireObject(game_.world(), args);
               auto* button = o.getComponent<Button>();
               if (button == nullptr) throw DriverError("no Button on " + quote(o.path()));
               // This works on the button directly, with no screen point or pointer involved, so
               // it also reaches a button that lies off screen. A refused click becomes an error,
               // so a script cannot mistake it for a press that had no effect.
               if (!button->click())
                 throw DriverError("the button " + quote(o.path()) +
                                   " does not take input (not interactable, hidden, disabled or "
                                   "under a blocking canvas group)");
               return Json();
             });
}

}  // namespace lr::driver
