/*
 * Copies JSON into C++ records and back, driven by type descriptions in place of code per record.
 * Loading enters through loadRecord() or loadValue(), converts a Json to the compact tree where
 * needed, then recurses: load() picks by field kind and loadMembers() matches keys to fields. A
 * value of the wrong type is reported to the sink and its slot left alone, while the other members
 * still load. References go to the sink as requests holding raw slot addresses, so the owner must
 * stay in place until they are resolved. Dumping is a separate recursion through dumpValue() and
 * dumpRecord().
 */
#include "platform/scene/field_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/engine/binding.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace lr::fields {

namespace {

// `out` is also written when a number is infinite or NaN and the result is false, so callers may
// use it only after true.
bool finiteNumber(const JsonNode& v, double& out) {
  if (!v.isNumber()) return false;
  out = v.number();
  return std::isfinite(out);
}

// `wholeFloats`: 2.0 is an int written by a tool that only knows doubles; 2.5 never is.
bool readInt(const JsonNode& v, int& out, bool wholeFloats = true) {
  // Unsigned values are compared as uint64 before narrowing: 4294967296 is refused here, where a
  // plain cast would wrap it to 0.
  if (v.isUnsigned()) {
    const uint64_t u = v.uint64();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.isInteger()) {
    const int64_t i = v.int64();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
  }
  double d;
  // The range is tested before the cast because converting a double outside int's range is
  // undefined. 2.0 gives 2; 2.5 fails the floor test and 3e9 the range test.
  if (wholeFloats && finiteNumber(v, d) && d == std::floor(d) &&
      d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

// Takes exactly `n` numbers. A bad element can leave `out` partly written, so callers read into a
// local array and copy it to the field only on success.
bool readFloats(const JsonNode& v, float* out, size_t n) {
  if (!v.isArray() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    double d;
    // A finite double may still be too large for a float, as 1e39 is; refusing it keeps infinity
    // out of the field.
    if (!finiteNumber(v.items()[i], d) || std::abs(d) > std::numeric_limits<float>::max())
      return false;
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

bool readColor(const JsonNode& v, Color& out) {
  if (v.isString()) {
    const std::string_view s = v.str();
    // Both accepted lengths are odd, so after the '#' the digits come in whole pairs and s[i + 1]
    // stays within the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // "#ff8000" gives 1, 128/255 (about 0.502) and 0; c[3] keeps its initial 1, so a colour
      // without alpha digits is opaque.
      c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {1, 1, 1, 1};
  // The attempt at four fails on the size before writing anything, so for a three-element array
  // the alpha of 1 survives into the second attempt.
  if (readFloats(v, c, 4) || readFloats(v, c, 3)) {
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

// A field's name as reports spell it ("Levels[1].Rewards[0].Amount"): a chain of parts on the
// stack, written out only when a report or a reference needs it. A large scene loads tens of
// thousands of fields and reports almost none of them.
class FieldName {
 public:
  // `head` then `tail` after the name of `parent`, if any: a prefix, "." or ".target", and a
  // member name.
  FieldName(const FieldName* parent, std::string_view head, std::string_view tail = {})
      : parent_(parent), head_(head), tail_(tail) {}
  // Element `index` of `parent`: "Numbers[2]".
  FieldName(const FieldName& parent, size_t index) : parent_(&parent), index_(index) {}

  std::string str() const {
    std::string out;
    appendTo(out);
    return out;
  }

 private:
  static constexpr size_t kNoIndex = static_cast<size_t>(-1);
  void appendTo(std::string& out) const {
    // A member name comes from the file: a report quotes its start only.
    constexpr size_t kMaxName = 64;
    // The parent writes itself first, so the chain, which links from the innermost part outwards,
    // comes out in reading order.
    if (parent_) parent_->appendTo(out);
    out.append(head_);
    if (tail_.size() > kMaxName)
      out.append(tail_.substr(0, kMaxName)).append("...");
    else
      out.append(tail_);
    if (index_ != kNoIndex) {
      // A 64-bit index has at most 20 digits, so to_chars cannot run out of room and its error
      // code needs no check.
      char digits[24];
      const char* end = std::to_chars(digits, digits + sizeof digits, index_).ptr;
      out.append("[").append(digits, static_cast<size_t>(end - digits)).append("]");
    }
  }
  // Borrowed, like the text behind both views: parent and strings must outlive this name. That
  // holds because names are locals of the recursion and are passed only downwards; whatever
  // outlives the call takes str().
  const FieldName* parent_;
  std::string_view head_, tail_;
  size_t index_ = kNoIndex;
};

// Declared ahead because load() and loadMembers() call each other for nested records.
void loadMembers(const RecordDesc& desc, void* owner, const JsonNode& value, LoadSink& sink,
                 const FieldName* parent, std::string_view head);

void wrongType(LoadSink& sink, const FieldName& field, const TypeDesc& type, const JsonNode& v) {
  sink.report(field.str(), "wrong type: expected " + kindName(type) + ", found " + describeJson(v));
}

// Fills a binding and always queues a request for it if the JSON is an object. A member of the
// wrong type is reported and skipped while the others are kept; anything but an object leaves `b`
// as it was.
void loadBinding(Binding& b, const JsonNode& v, LoadSink& sink, const FieldName& field) {
  if (!v.isObject()) {
    sink.report(
        field.str(),
        "wrong type: expected binding {\"target\", \"method\", \"arg\"}, found " + describeJson(v));
    return;
  }
  // Starts from a fresh Binding, so a key missing from the JSON gets Binding's own default and not
  // whatever `b` held before.
  Binding loaded;
  bool hasTarget = false;
  std::string argPath;
  for (const JsonMember& m : v.members()) {
    const std::string_view key = m.key;
    const JsonNode& member = m.value;
    if (key == "target") {
      if (member.isString()) {
        loaded.targetPath = member.str();
        // Only a string counts as a target. A null or missing one is no error and leaves the
        // request's path empty.
        hasTarget = true;
      } else if (!member.isNull()) {
        sink.report(FieldName(&field, ".target").str(),
                    "wrong type: expected object path, found " + describeJson(member));
      }
    } else if (key == "method") {
      if (member.isString())
        loaded.method = member.str();
      else
        sink.report(FieldName(&field, ".method").str(),
                    "wrong type: expected string, found " + describeJson(member));
    } else if (key == "component") {
      if (member.isString())
        loaded.component = member.str();
      else
        sink.report(FieldName(&field, ".component").str(),
                    "wrong type: expected string, found " + describeJson(member));
    } else if (key == "arg") {
      int i;
      double d;
      // An object argument must have "object" as its single key; find() gives null for anything
      // that is not an object, so strings and arrays of size 1 do not match.
      const JsonNode* object = member.size() == 1 ? member.find("object") : nullptr;
      if (member.isNull()) {
      } else if (member.isBool()) {
        loaded.arg = member.boolean() ? 1 : 0;  // bindable methods take no bool: carried as int
      } else if (member.isInteger() && readInt(member, i)) {
        loaded.arg = i;
      } else if (finiteNumber(member, d) && std::abs(d) <= std::numeric_limits<float>::max()) {
        loaded.arg = static_cast<float>(d);
      } else if (member.isString()) {
        loaded.arg = std::string(member.str());
      } else if (object && (object->isString() || object->isNull())) {
        // {"object": null} also ends here: the argument is then an object reference with an empty
        // path, which differs from having no argument.
        loaded.arg = Ref<GameObject>();
        // Resolved with the target (see the Binding request).
        if (object->isString()) argPath = object->str();
      } else {
        sink.report(FieldName(&field, ".arg").str(),
                    "wrong type: expected int, float, string, true/false or {\"object\": path}, "
                    "found " +
                        describeJson(member));
      }
    } else {
      sink.report(FieldName(&field, ".", key).str(), "unknown binding key");
    }
  }
  if (loaded.method.empty())
    sink.report(FieldName(&field, ".method").str(), "binding has no method");
  // Stored before the request is made, since the request reads its path and component from `b` and
  // keeps the address of `b`, not of the local. A binding without a method has been reported but
  // is still stored and queued.
  b = std::move(loaded);
  RefRequest r;
  r.kind = RefRequest::Kind::Binding;
  r.slot = &b;
  r.path = hasTarget ? b.targetPath : std::string();
  r.componentType = b.component;
  r.field = field.str();
  if (std::holds_alternative<Ref<GameObject>>(b.arg)) r.argPath = std::move(argPath);
  sink.reference(std::move(r));  // also checks method and argument when there is no target
}

}  // namespace

// Arrays recurse into their element type, so a list of lists of ints reads "array of array of
// int".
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

std::string describeJson(const JsonNode& v) {
  switch (v.type()) {
    case JsonNode::Type::Null:
      return "null";
    case JsonNode::Type::Boolean:
      return v.boolean() ? "true" : "false";
    case JsonNode::Type::String: {
      std::string s(v.str());
      // The text comes from the file and may be of any length, so a message quotes its first 40
      // bytes at most.
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "string \"" + s + "\"";
    }
    case JsonNode::Type::Integer:
      return "number " + Json(v.int64()).dump();
    case JsonNode::Type::Unsigned:
      // Kept apart from the signed case: 18446744073709551615 read through int64() would be
      // printed as -1.
      return "number " + Json(v.uint64()).dump();
    case JsonNode::Type::Float:
      return "number " + Json(v.number()).dump();
    case JsonNode::Type::Array:
      return "array of " + std::to_string(v.size());
    case JsonNode::Type::Object:
      return "object";
  }
  return "value";
}

// Repeats the wording and the 40-byte limit of the JsonNode overload; change both together, or
// messages will differ by the form the value came in.
std::string describeJson(const Json& v) {
  switch (v.type()) {
    case Json::Type::Null:
      return "null";
    case Json::Type::Bool:
      return v.asBool() ? "true" : "false";
    case Json::Type::String: {
      std::string s = v.asString();
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "string \"" + s + "\"";
    }
    case Json::Type::Number:
      return "number " + v.dump();
    case Json::Type::Array:
      return "array of " + std::to_string(v.size());
    case Json::Type::Object:
      return "object";
  }
  return "value";
}

void loadRecord(const RecordDesc& desc, void* owner, const JsonNode& value, LoadSink& sink,
                const std::string& prefix) {
  if (!value.isObject()) {
    // The last character of the prefix is taken to be its separator and is dropped, as no member
    // follows: "Offer." is reported as "Offer".
    sink.report(prefix.empty() ? std::string() : prefix.substr(0, prefix.size() - 1),
                "wrong type: expected record " + desc.name + ", found " + describeJson(value));
    return;
  }
  // With no parent name the prefix serves as the head of each member: "Offer." and the key Price
  // give "Offer.Price". It must therefore bring its own separator.
  loadMembers(desc, owner, value, sink, nullptr, prefix);
}

void loadRecord(const RecordDesc& desc, void* owner, const Json& value, LoadSink& sink,
                const std::string& prefix) {
  // The tree dies on return. That is fine because loaded strings, request paths and reported names
  // are all copied out of it; new code must not keep a view or node pointer.
  const JsonTree tree = treeOf(value);
  loadRecord(desc, owner, tree.root(), sink, prefix);
}

void loadValue(const TypeDesc& type, void* slot, const Json& v, LoadSink& sink,
               const std::string& field) {
  const JsonTree tree = treeOf(v);
  loadValue(type, slot, tree.root(), sink, field);
}

namespace {

// Writes `v` into `slot`, whose real C++ type must be the one `type` describes, as the casts below
// check nothing. On a mismatch the slot keeps its value, which is how a field keeps its default.
void load(const TypeDesc& type, void* slot, const JsonNode& v, LoadSink& sink,
          const FieldName& field) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (v.isBool())
        *static_cast<bool*>(slot) = v.boolean();
      else
        wrongType(sink, field, type, v);
      return;
    case FieldKind::Int: {
      int i;
      if (readInt(v, i, sink.wholeFloatsAreInts()))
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
      if (v.isString())
        static_cast<std::string*>(slot)->assign(v.str());
      else
        wrongType(sink, field, type, v);
      return;
    case FieldKind::Enum: {
      const EnumDesc& e = *type.enumDesc;
      if (v.isString()) {
        if (const int* value = e.valueOf(v.str()))
          type.enumSet(slot, *value);
        else
          sink.report(field.str(), "bad enum name \"" + std::string(v.str()) + "\" for " + e.name);
        return;
      }
      int i;
      if (readInt(v, i, sink.wholeFloatsAreInts())) {
        // A number is taken only if the enum has a name for it, so an enum field cannot pick up a
        // value outside its table, such as two flags added together.
        if (e.nameOf(i))
          type.enumSet(slot, i);
        else
          sink.report(field.str(), "bad enum value " + std::to_string(i) + " for " + e.name);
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
      // The element count decides the meaning: three numbers are Euler angles, four are the
      // components x, y, z, w.
      if (readFloats(v, f, 3)) {
        *static_cast<Quat*>(slot) = Quat::euler(f[0], f[1], f[2]);
      } else if (readFloats(v, f, 4)) {
        const Quat q{f[0], f[1], f[2], f[3]};
        // The squared length is tested, so 1e-12 refuses lengths below about 1e-6, where
        // normalising would divide by almost nothing. Other lengths are scaled: [0, 0, 0, 2] is
        // stored as [0, 0, 0, 1].
        if (dot(q, q) < 1e-12f)
          sink.report(field.str(), "quaternion of length 0");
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
      if (v.isNull()) {
        static_cast<Ref<GameObject>*>(slot)->reset();
      } else if (v.isString()) {
        // The object named may not exist yet, so the slot is left as it is and its address queued.
        // Null needs no lookup and is applied at once.
        sink.reference(
            {RefRequest::Kind::Object, slot, &type, std::string(v.str()), {}, field.str(), {}});
      } else {
        wrongType(sink, field, type, v);
      }
      return;
    case FieldKind::ComponentRef: {
      if (v.isNull()) {
        type.setComponent(slot, nullptr);
        return;
      }
      if (v.isString()) {
        sink.reference(
            {RefRequest::Kind::Component, slot, &type, std::string(v.str()), {}, field.str(), {}});
        return;
      }
      const JsonNode* path = v.find("path");
      const JsonNode* typeName = v.find("type");
      // The size check refuses stray keys: "path" alone must make a size of 1, "path" with "type"
      // a size of 2. A number or array has no "path" and ends as a wrong type too.
      if (path && path->isString() && (!typeName || typeName->isString()) &&
          v.size() == (typeName ? 2u : 1u)) {
        sink.reference({RefRequest::Kind::Component,
                        slot,
                        &type,
                        std::string(path->str()),
                        typeName ? std::string(typeName->str()) : std::string(),
                        field.str(),
                        {}});
      } else {
        wrongType(sink, field, type, v);
      }
      return;
    }
    case FieldKind::Array: {
      if (!v.isArray()) {
        wrongType(sink, field, type, v);
        return;
      }
      const std::span<const JsonNode> items = v.items();
      type.arrayResize(slot, 0);  // elements start from their defaults
      // The full size is set once, before any element loads, because requests from the elements
      // hold addresses inside the array. Growing it step by step could move elements and leave
      // those addresses dangling.
      type.arrayResize(slot, items.size());
      for (size_t i = 0; i < items.size(); ++i)
        load(*type.element, type.arrayAt(slot, i), items[i], sink, FieldName(field, i));
      return;
    }
    case FieldKind::Record:
      // Loaded in place, without a reset: members the JSON does not mention keep what the nested
      // record already holds.
      if (v.isObject())
        loadMembers(*type.record, slot, v, sink, &field, ".");
      else
        wrongType(sink, field, type, v);
      return;
    case FieldKind::Binding:
      loadBinding(*static_cast<Binding*>(slot), v, sink, field);
      return;
  }
}

// The members of `value` (an object) into the record; each is named `head` + key after
// `parent` ("Levels[0]" "." "Minutes").
void loadMembers(const RecordDesc& desc, void* owner, const JsonNode& value, LoadSink& sink,
                 const FieldName* parent, std::string_view head) {
  // The tree keeps members sorted by key, so fields load in key order, not in the order of the
  // record or the file. Loading one field must not depend on another being done. A member that
  // cannot be used is skipped and the rest go on.
  for (const JsonMember& m : value.members()) {
    const FieldName field{parent, head, m.key};
    const FieldDesc* f = desc.find(m.key);
    if (!f) {
      sink.unknownField(field.str());
      continue;
    }
    // dumpRecord() writes these fields when asked for state, so loading such a dump back gives one
    // report for each of them.
    if (f->runtime) {
      sink.report(field.str(), "run-time state, not read from scene data");
      continue;
    }
    load(*f->type, f->at(owner), m.value, sink, field);
  }
}

}  // namespace

void loadValue(const TypeDesc& type, void* slot, const JsonNode& v, LoadSink& sink,
               const std::string& field) {
  // The FieldName only views `field`, which the caller keeps alive for the whole call.
  load(type, slot, v, sink, FieldName(nullptr, field));
}

namespace {
Json pathOrNull(const GameObject* o) { return o ? Json(o->path()) : Json(nullptr); }

// A float as the shortest decimal that reads back as the same float: 0.6f dumps as 0.6, not
// as the double 0.6000000238418579 it widens to.
Json floatJson(float f) {
  char buf[32];
  // Without a precision, to_chars writes the fewest digits that identify the float. Reading them
  // as a double gives the double nearest that short text, so 0.1f goes out as 0.1 and not with the
  // digits that widening would add.
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  if (r.ec != std::errc{}) return static_cast<double>(f);
  double d = f;
  std::from_chars(buf, r.ptr, d);
  return d;
}
}  // namespace

// Mirrors load() kind by kind and writes forms that load() reads; a change to one side's format
// needs the same change on the other.
Json dumpValue(const TypeDesc& type, const void* cslot, bool includeState) {
  void* slot = const_cast<void*>(cslot);  // the accessors are non-const; nothing is written
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(slot);
    case FieldKind::Int:
      return *static_cast<const int*>(slot);
    case FieldKind::Float:
      return floatJson(*static_cast<const float*>(slot));
    case FieldKind::Double:
      return *static_cast<const double*>(slot);
    case FieldKind::String:
      return *static_cast<const std::string*>(slot);
    case FieldKind::Enum: {
      const int value = type.enumGet(slot);
      // A value the enum has no name for goes out as a plain number, so it stays visible in the
      // dump; load() would report it.
      if (const std::string* name = type.enumDesc->nameOf(value)) return *name;
      return value;
    }
    case FieldKind::Vec2: {
      const Vec2 v = *static_cast<const Vec2*>(slot);
      return Json::array({floatJson(v.x), floatJson(v.y)});
    }
    case FieldKind::Vec3: {
      const Vec3 v = *static_cast<const Vec3*>(slot);
      return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)});
    }
    case FieldKind::Quat: {
      const Quat q = *static_cast<const Quat*>(slot);
      // Written as four components, not as angles, so loading takes the quaternion branch and no
      // angle conversion comes between.
      return Json::array({floatJson(q.x), floatJson(q.y), floatJson(q.z), floatJson(q.w)});
    }
    case FieldKind::Color: {
      const Color c = *static_cast<const Color*>(slot);
      return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
    }
    case FieldKind::ObjectRef:
      return pathOrNull(static_cast<const Ref<GameObject>*>(slot)->get());
    case FieldKind::ComponentRef: {
      Component* c = type.getComponent(slot);
      if (!c) return nullptr;
      // A bare path stands for the field's declared type. The type is added only when the
      // component's own type differs, as with a derived one, so that loading can ask for exactly
      // that type.
      if (&c->type() == type.componentType()) return c->gameObject().path();
      return Json::object({{"path", c->gameObject().path()}, {"type", c->type().name()}});
    }
    case FieldKind::Array: {
      Json out = Json::array();
      const size_t n = type.arraySize(slot);
      for (size_t i = 0; i < n; ++i)
        out.push(dumpValue(*type.element, type.arrayAt(slot, i), includeState));
      return out;
    }
    case FieldKind::Record:
      return dumpRecord(*type.record, slot, includeState);
    case FieldKind::Binding: {
      const Binding& b = *static_cast<const Binding*>(slot);
      Json out = Json::object();
      const GameObject* t = b.target.get();
      // A live target gives its current path, which may differ from the authored one. Without one
      // the authored path is written, so a target that was never found is not lost in a dump.
      out.set("target", t ? Json(t->path()) : (b.targetPath.empty() ? Json() : Json(b.targetPath)));
      if (!b.component.empty()) out.set("component", b.component);
      out.set("method", b.method);
      // The argument holds one alternative at a time, so at most one of these four tests sets
      // "arg"; if none matches, the key is left out. A bool was loaded as an int and comes back as
      // 1 or 0.
      if (auto* i = std::get_if<int>(&b.arg)) out.set("arg", *i);
      if (auto* f = std::get_if<float>(&b.arg)) out.set("arg", *f);
      if (auto* s = std::get_if<std::string>(&b.arg)) out.set("arg", *s);
      if (auto* r = std::get_if<Ref<GameObject>>(&b.arg))
        out.set("arg", Json::object({{"object", pathOrNull(r->get())}}));
      return out;
    }
  }
  return nullptr;
}

Json dumpRecord(const RecordDesc& desc, const void* owner, bool includeState) {
  Json out = Json::object();
  for (const FieldDesc& f : desc.fields) {
    // includeState is passed on through records and arrays, so run-time fields are left out or
    // written at every depth alike.
    if (f.runtime && !includeState) continue;
    out.set(f.name, dumpValue(*f.type, f.at(const_cast<void*>(owner)), includeState));
  }
  return out;
}

}  // namespace lr::fields
