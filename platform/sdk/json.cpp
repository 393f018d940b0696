/*
 * Holds JSON values as a small tree and leaves the text side to nlohmann::json. dump() converts
 * the tree into the library's values and prints those; parse() checks the nesting, lets the
 * library read the text and converts the result back. The ordered variant keeps object members in
 * the order they were added. The number and string readers and find() answer a value of the wrong
 * type with 0, an empty string or null instead of an error.
 */
#include "platform/sdk/json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace lr {

namespace {

using Ordered = nlohmann::ordered_json;

// asString() returns a reference, so its empty result needs an object that outlives the call.
const std::string& emptyString() {
  static const std::string empty;
  return empty;
}

Ordered toLibrary(const Json& value) {
  switch (value.type()) {
    case Json::Type::Null:
      return nullptr;
    case Json::Type::Bool:
      return value.asBool();
    case Json::Type::Number:
      // Integers stay integers on the way out, so 5 is printed as 5 and the double 5.0 as 5.0.
      if (value.isInteger()) return value.asInteger();
      return value.asDouble();
    case Json::Type::String:
      return value.asString();
    case Json::Type::Array: {
      Ordered out = Ordered::array();
      for (const Json& item : value.items()) out.push_back(toLibrary(item));
      return out;
    }
    case Json::Type::Object: {
      Ordered out = Ordered::object();
      for (const Json::Member& m : value.members()) out[m.key] = toLibrary(m.value);
      return out;
    }
  }
  return nullptr;
}

Json fromLibrary(const Ordered& value) {
  switch (value.type()) {
    case Ordered::value_t::boolean:
      return Json(value.get<bool>());
    case Ordered::value_t::number_integer:
      return Json(value.get<int64_t>());
    case Ordered::value_t::number_unsigned: {
      const auto u = value.get<uint64_t>();
      // The library reads non-negative integers as unsigned. Up to 9223372036854775807 they fit
      // int64_t and stay exact; from 9223372036854775808 on they become a double and may lose low
      // digits.
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return Json(static_cast<int64_t>(u));
      return Json(static_cast<double>(u));
    }
    case Ordered::value_t::number_float:
      return Json(value.get<double>());
    case Ordered::value_t::string:
      return Json(value.get_ref<const std::string&>());
    case Ordered::value_t::array: {
      Json out = Json::array();
      for (const Ordered& item : value) out.push(fromLibrary(item));
      return out;
    }
    case Ordered::value_t::object: {
      Json out = Json::object();
      for (const auto& [key, item] : value.items()) out.set(key, fromLibrary(item));
      return out;
    }
    default:
      return Json();
  }
}

// The deepest nesting of arrays and objects in `text`, stopping once it passes `limit`. The
// conversion into Json values recurses, so hostile input must not nest without bound.
int nestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  // Brackets inside strings do not nest, and a backslash hides the next character, so an escaped
  // quote does not end the string: [{"a":"]\""}] has depth 2.
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      // A stray closing bracket takes depth below 0; such text is left for the parser to refuse.
      --depth;
    }
  }
  return deepest;
}

// "[json.exception.parse_error.101] parse error at line 1, ..." without the library's tag.
std::string withoutTag(const char* what) {
  std::string text = what;
  if (!text.empty() && text.front() == '[') {
    const size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

Json Json::array() {
  Json j;
  j.type_ = Type::Array;
  return j;
}

Json Json::object() {
  Json j;
  j.type_ = Type::Object;
  return j;
}

int64_t Json::asInteger() const {
  if (type_ != Type::Number) return 0;
  if (integral_) return int_;
  // Neither comparison below catches NaN, and converting it to an integer is undefined behaviour.
  // Infinities give 0 here as well, while finite values are clamped.
  if (!std::isfinite(double_)) return 0;
  // Clamp rather than overflow on conversion.
  if (double_ >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (double_ <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(double_);
}

double Json::asDouble() const {
  if (type_ != Type::Number) return 0;
  return integral_ ? static_cast<double>(int_) : double_;
}

const std::string& Json::asString() const {
  return type_ == Type::String ? string_ : emptyString();
}

size_t Json::size() const {
  if (type_ == Type::Array) return items_.size();
  if (type_ == Type::Object) return members_.size();
  return 0;
}

Json& Json::push(Json value) {
  // A null value turns into an array on the first push; a value of another type stays as it is and
  // the new item is dropped.
  if (type_ == Type::Null) type_ = Type::Array;
  if (type_ == Type::Array) items_.push_back(std::move(value));
  return *this;
}

const Json* Json::find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  for (const Member& m : members_)
    if (m.key == key) return &m.value;
  return nullptr;
}

Json* Json::find(std::string_view key) {
  return const_cast<Json*>(static_cast<const Json&>(*this).find(key));
}

Json& Json::set(std::string_view key, Json value) {
  if (type_ == Type::Null) type_ = Type::Object;
  if (type_ != Type::Object) return *this;
  // A known key keeps its place: setting a=1, b=2, a=3 on a null value gives {"a":3,"b":2}.
  if (Json* existing = find(key)) {
    *existing = std::move(value);
  } else {
    members_.push_back(Member{std::string(key), std::move(value)});
  }
  return *this;
}

// A negative indent prints the whole value on one line.
std::string Json::dump(int indent) const {
  // Strings set by code may hold invalid UTF-8; replace such bytes instead of throwing.
  return toLibrary(*this).dump(indent < 0 ? -1 : indent, ' ', false,
                               Ordered::error_handler_t::replace);
}

std::optional<Json> Json::parse(std::string_view text, std::string* error) {
  if (nestingDepth(text, kMaxDepth) > kMaxDepth) {
    if (error) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return fromLibrary(Ordered::parse(text.begin(), text.end()));
  } catch (const Ordered::exception& e) {
    // This is the base of the library's exceptions, so a number out of range, such as 1e999, lands
    // here as well as a syntax error.
    if (error) *error = withoutTag(e.what());
    return std::nullopt;
  }
}

bool operator==(const Json& a, const Json& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Json::Type::Null:
      return true;
    case Json::Type::Bool:
      return a.bool_ == b.bool_;
    case Json::Type::Number:
      // Two integers compare exactly; if either side is a double, both are compared as doubles, so
      // 1 equals 1.0.
      if (a.integral_ && b.integral_) return a.int_ == b.int_;
      return a.asDouble() == b.asDouble();
    case Json::Type::String:
      return a.string_ == b.string_;
    case Json::Type::Array:
      return a.items_ == b.items_;
    case Json::Type::Object:
      // Members are compared in order, so {"a":1,"b":2} and {"b":2,"a":1} differ.
      return a.members_ == b.members_;
  }
  return false;
}

}  // namespace lr
