#include "platform/scene/field_json.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/scene/binding.h"

namespace lr::fields {

namespace {

bool finiteNumber(const Json& v, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out);
}

bool readInt(const Json& v, int& out) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  double d;
  // 2.0 is an int written by a tool that only knows doubles; 2.5 is not.
  if (finiteNumber(v, d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
      d <= std::numeric_limits<int>::max()) {
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool readFloats(const Json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    double d;
    if (!finiteNumber(v[i], d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool readColor(const Json& v, Color& out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {1, 1, 1, 1};
  if (readFloats(v, c, 4) || readFloats(v, c, 3)) {
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

void wrongType(LoadSink& sink, const std::string& field, const TypeDesc& type, const Json& v) {
  sink.report(field, "wrong type: expected " + kindName(type) + ", found " + describeJson(v));
}

void loadBinding(Binding& b, const Json& v, LoadSink& sink, const std::string& field) {
  if (!v.is_object()) {
    sink.report(field, "wrong type: expected binding {\"target\", \"method\", \"arg\"}, found " +
                           describeJson(v));
    return;
  }
  Binding loaded;
  bool hasTarget = false;
  for (const auto& [key, member] : v.items()) {
    if (key == "target") {
      if (member.is_string()) {
        loaded.targetPath = member.get<std::string>();
        hasTarget = true;
      } else if (!member.is_null()) {
        sink.report(field + ".target",
                    "wrong type: expected object path, found " + describeJson(member));
      }
    } else if (key == "method") {
      if (member.is_string())
        loaded.method = member.get<std::string>();
      else
        sink.report(field + ".method",
                    "wrong type: expected string, found " + describeJson(member));
    } else if (key == "component") {
      if (member.is_string())
        loaded.component = member.get<std::string>();
      else
        sink.report(field + ".component",
                    "wrong type: expected string, found " + describeJson(member));
    } else if (key == "arg") {
      int i;
      double d;
      if (member.is_null()) {
      } else if (member.is_number_integer() && readInt(member, i)) {
        loaded.arg = i;
      } else if (finiteNumber(member, d) && std::abs(d) <= std::numeric_limits<float>::max()) {
        loaded.arg = static_cast<float>(d);
      } else if (member.is_string()) {
        loaded.arg = member.get<std::string>();
      } else if (member.is_object() && member.size() == 1 && member.contains("object") &&
                 (member["object"].is_string() || member["object"].is_null())) {
        loaded.arg = Ref<GameObject>();
      } else {
        sink.report(field + ".arg",
                    "wrong type: expected int, float, string or {\"object\": path}, found " +
                        describeJson(member));
      }
    } else {
      sink.report(field + "." + key, "unknown binding key");
    }
  }
  if (loaded.method.empty()) sink.report(field + ".method", "binding has no method");
  b = std::move(loaded);
  // The object argument's path is resolved with the target (see the Binding request).
  RefRequest r;
  r.kind = RefRequest::Kind::Binding;
  r.slot = &b;
  r.path = hasTarget ? b.targetPath : std::string();
  r.componentType = b.component;
  r.field = field;
  if (const auto it = v.find("arg");
      it != v.end() && it->is_object() && std::holds_alternative<Ref<GameObject>>(b.arg)) {
    const Json& p = (*it)["object"];
    if (p.is_string()) r.argPath = p.get<std::string>();
  }
  sink.reference(std::move(r));  // also checks method and argument when there is no target
}

}  // namespace

std::string kindName(const TypeDesc& type) {
  switch (type.kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::Double:
      return "double";
    case FieldKind::String:
      return "string";
    case FieldKind::Enum:
      return "enum " + type.enumDesc->name;
    case FieldKind::Vec2:
      return "2-vector [x, y]";
    case FieldKind::Vec3:
      return "3-vector [x, y, z]";
    case FieldKind::Quat:
      return "rotation [x, y, z] degrees or [x, y, z, w]";
    case FieldKind::Color:
      return "colour [r, g, b(, a)] or \"#rrggbb(aa)\"";
    case FieldKind::ObjectRef:
      return "object path";
    case FieldKind::ComponentRef:
      return "component reference (path or {\"path\", \"type\"}) to " +
             type.componentType()->name();
    case FieldKind::Array:
      return "array of " + kindName(*type.element);
    case FieldKind::Record:
      return "record " + type.record->name;
    case FieldKind::Binding:
      return "binding";
  }
  return "value";
}

std::string describeJson(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      std::string s = v.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "string \"" + s + "\"";
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number " + v.dump();
    case Json::value_t::array:
      return "array of " + std::to_string(v.size());
    case Json::value_t::object:
      return "object";
    default:
      return "value";
  }
}

void loadRecord(const RecordDesc& desc, void* owner, const Json& value, LoadSink& sink,
                const std::string& prefix) {
  if (!value.is_object()) {
    sink.report(prefix.empty() ? std::string() : prefix.substr(0, prefix.size() - 1),
                "wrong type: expected record " + desc.name + ", found " + describeJson(value));
    return;
  }
  for (const auto& [key, member] : value.items()) {
    const std::string field = prefix + key;
    const FieldDesc* f = desc.find(key);
    if (!f) {
      sink.report(field, "unknown field");
      continue;
    }
    if (f->runtime) {
      sink.report(field, "run-time state, not read from scene data");
      continue;
    }
    loadValue(*f->type, f->access(owner), member, sink, field);
  }
}

void loadValue(const TypeDesc& type, void* slot, const Json& v, LoadSink& sink,
               const std::string& field) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (v.is_boolean())
        *static_cast<bool*>(slot) = v.get<bool>();
      else
        wrongType(sink, field, type, v);
      return;
    case FieldKind::Int: {
      int i;
      if (readInt(v, i))
        *static_cast<int*>(slot) = i;
      else
        wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::Float: {
      double d;
      if (finiteNumber(v, d) && std::abs(d) <= std::numeric_limits<float>::max())
        *static_cast<float*>(slot) = static_cast<float>(d);
      else
        wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::Double: {
      double d;
      if (finiteNumber(v, d))
        *static_cast<double*>(slot) = d;
      else
        wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::String:
      if (v.is_string())
        *static_cast<std::string*>(slot) = v.get<std::string>();
      else
        wrongType(sink, field, type, v);
      return;
    case FieldKind::Enum: {
      const EnumDesc& e = *type.enumDesc;
      if (v.is_string()) {
        if (const int* value = e.valueOf(v.get_ref<const std::string&>()))
          type.enumSet(slot, *value);
        else
          sink.report(field, "bad enum name \"" + v.get<std::string>() + "\" for " + e.name);
        return;
      }
      int i;
      if (readInt(v, i)) {
        if (e.nameOf(i))
          type.enumSet(slot, i);
        else
          sink.report(field, "bad enum value " + std::to_string(i) + " for " + e.name);
        return;
      }
      wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::Vec2: {
      float f[2];
      if (readFloats(v, f, 2))
        *static_cast<Vec2*>(slot) = {f[0], f[1]};
      else
        wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::Vec3: {
      float f[3];
      if (readFloats(v, f, 3))
        *static_cast<Vec3*>(slot) = {f[0], f[1], f[2]};
      else
        wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::Quat: {
      float f[4];
      if (readFloats(v, f, 3)) {
        *static_cast<Quat*>(slot) = Quat::euler(f[0], f[1], f[2]);
      } else if (readFloats(v, f, 4)) {
        const Quat q{f[0], f[1], f[2], f[3]};
        if (dot(q, q) < 1e-12f)
          sink.report(field, "quaternion of length 0");
        else
          *static_cast<Quat*>(slot) = q.normalized();
      } else {
        wrongType(sink, field, type, v);
      }
      return;
    }
    case FieldKind::Color: {
      Color c;
      if (readColor(v, c))
        *static_cast<Color*>(slot) = c;
      else
        wrongType(sink, field, type, v);
      return;
    }
    case FieldKind::ObjectRef:
      if (v.is_null()) {
        static_cast<Ref<GameObject>*>(slot)->reset();
      } else if (v.is_string()) {
        sink.reference(
            {RefRequest::Kind::Object, slot, &type, v.get<std::string>(), {}, field, {}});
      } else {
        wrongType(sink, field, type, v);
      }
      return;
    case FieldKind::ComponentRef:
      if (v.is_null()) {
        type.setComponent(slot, nullptr);
      } else if (v.is_string()) {
        sink.reference(
            {RefRequest::Kind::Component, slot, &type, v.get<std::string>(), {}, field, {}});
      } else if (v.is_object() && v.contains("path") && v["path"].is_string() &&
                 (!v.contains("type") || v["type"].is_string()) &&
                 v.size() == (v.contains("type") ? 2u : 1u)) {
        sink.reference({RefRequest::Kind::Component,
                        slot,
                        &type,
                        v["path"].get<std::string>(),
                        v.value("type", std::string()),
                        field,
                        {}});
      } else {
        wrongType(sink, field, type, v);
      }
      return;
    case FieldKind::Array: {
      if (!v.is_array()) {
        wrongType(sink, field, type, v);
        return;
      }
      type.arrayResize(slot, 0);  // elements start from their defaults
      type.arrayResize(slot, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        loadValue(*type.element, type.arrayAt(slot, i), v[i], sink,
                  field + "[" + std::to_string(i) + "]");
      return;
    }
    case FieldKind::Record:
      if (v.is_object())
        loadRecord(*type.record, slot, v, sink, field + ".");
      else
        wrongType(sink, field, type, v);
      return;
    case FieldKind::Binding:
      loadBinding(*static_cast<Binding*>(slot), v, sink, field);
      return;
  }
}

namespace {
Json pathOrNull(const GameObject* o) { return o ? Json(o->path()) : Json(nullptr); }
}  // namespace

Json dumpValue(const TypeDesc& type, const void* cslot, bool includeState) {
  void* slot = const_cast<void*>(cslot);  // the accessors are non-const; nothing is written
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(slot);
    case FieldKind::Int:
      return *static_cast<const int*>(slot);
    case FieldKind::Float:
      return *static_cast<const float*>(slot);
    case FieldKind::Double:
      return *static_cast<const double*>(slot);
    case FieldKind::String:
      return *static_cast<const std::string*>(slot);
    case FieldKind::Enum: {
      const int value = type.enumGet(slot);
      if (const std::string* name = type.enumDesc->nameOf(value)) return *name;
      return value;
    }
    case FieldKind::Vec2: {
      const Vec2 v = *static_cast<const Vec2*>(slot);
      return Json::array({v.x, v.y});
    }
    case FieldKind::Vec3: {
      const Vec3 v = *static_cast<const Vec3*>(slot);
      return Json::array({v.x, v.y, v.z});
    }
    case FieldKind::Quat: {
      const Quat q = *static_cast<const Quat*>(slot);
      return Json::array({q.x, q.y, q.z, q.w});
    }
    case FieldKind::Color: {
      const Color c = *static_cast<const Color*>(slot);
      return Json::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::ObjectRef:
      return pathOrNull(static_cast<const Ref<GameObject>*>(slot)->get());
    case FieldKind::ComponentRef: {
      Component* c = type.getComponent(slot);
      if (!c) return nullptr;
      if (&c->type() == type.componentType()) return c->gameObject().path();
      return Json{{"path", c->gameObject().path()}, {"type", c->type().name()}};
    }
    case FieldKind::Array: {
      Json out = Json::array();
      const size_t n = type.arraySize(slot);
      for (size_t i = 0; i < n; ++i)
        out.push_back(dumpValue(*type.element, type.arrayAt(slot, i), includeState));
      return out;
    }
    case FieldKind::Record:
      return dumpRecord(*type.record, slot, includeState);
    case FieldKind::Binding: {
      const Binding& b = *static_cast<const Binding*>(slot);
      Json out = Json::object();
      const GameObject* t = b.target.get();
      out["target"] = t ? Json(t->path()) : (b.targetPath.empty() ? Json() : Json(b.targetPath));
      if (!b.component.empty()) out["component"] = b.component;
      out["method"] = b.method;
      if (auto* i = std::get_if<int>(&b.arg)) out["arg"] = *i;
      if (auto* f = std::get_if<float>(&b.arg)) out["arg"] = *f;
      if (auto* s = std::get_if<std::string>(&b.arg)) out["arg"] = *s;
      if (auto* r = std::get_if<Ref<GameObject>>(&b.arg))
        out["arg"] = Json{{"object", pathOrNull(r->get())}};
      return out;
    }
  }
  return nullptr;
}

Json dumpRecord(const RecordDesc& desc, const void* owner, bool includeState) {
  Json out = Json::object();
  for (const FieldDesc& f : desc.fields) {
    if (f.runtime && !includeState) continue;
    out[f.name] = dumpValue(*f.type, f.access(const_cast<void*>(owner)), includeState);
  }
  return out;
}

}  // namespace lr::fields
