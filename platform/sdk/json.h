#pragma once
// JSON values for game code (save records, downloaded descriptors) without the JSON library's
// headers. Objects keep their members in insertion order, so a record written member by member
// is serialised in exactly that order.
//
//   lr::Json record = lr::Json::object();
//   record.set("Coins", 500);
//   record.set("players", lr::Json::array());
//   std::string text = record.dump(4);
//
//   std::string error;
//   if (auto parsed = lr::Json::parse(text, &error)) {
//     if (const lr::Json* coins = parsed->find("Coins"); coins && coins->isInteger()) ...
//   }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lr {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  struct Member;

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool value) : type_(Type::Bool), bool_(value) {}
  Json(int value) : Json(static_cast<int64_t>(value)) {}
  Json(int64_t value) : type_(Type::Number), integral_(true), int_(value) {}
  Json(double value) : type_(Type::Number), double_(value) {}
  Json(const char* value) : type_(Type::String), string_(value) {}
  Json(std::string_view value) : type_(Type::String), string_(value) {}
  Json(std::string value) : type_(Type::String), string_(std::move(value)) {}
  // Keeps a stray pointer from turning into a bool.
  Json(const void*) = delete;

  static Json array();
  static Json object();

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Number; }
  // A number written without fraction or exponent that fits in 64 signed bits.
  bool isInteger() const { return type_ == Type::Number && integral_; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  // The value; a value of another type reads as false, 0 or "" (test the type first).
  bool asBool() const { return type_ == Type::Bool && bool_; }
  int64_t asInteger() const;
  double asDouble() const;
  const std::string& asString() const;

  // ---- arrays and objects ----
  // Elements of an array, members of an object; 0 for anything else.
  size_t size() const;
  // Array elements (empty for anything else).
  const std::vector<Json>& items() const { return items_; }
  // Appends to an array (a null value becomes an empty array first); ignored for other types.
  Json& push(Json value);

  // Object members in order (empty for anything else).
  const std::vector<Member>& members() const { return members_; }
  // The member's value, or nullptr when absent or this is not an object.
  const Json* find(std::string_view key) const;
  Json* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Replaces the member's value in its place, or appends it. A null value becomes an empty
  // object first; ignored for other types.
  Json& set(std::string_view key, Json value);

  // ---- text ----
  // indent < 0: one line, no spaces; otherwise one member or element per line, `indent` spaces
  // per level, ": " after keys. Non-finite numbers are written as null.
  std::string dump(int indent = -1) const;
  // nullopt on any syntax error (and `*error`, if given: what and where, line and column).
  // Nesting deeper than kMaxDepth is refused as well.
  static std::optional<Json> parse(std::string_view text, std::string* error = nullptr);
  static constexpr int kMaxDepth = 256;

  friend bool operator==(const Json& a, const Json& b);

 private:
  Type type_ = Type::Null;
  bool integral_ = false;
  bool bool_ = false;
  int64_t int_ = 0;
  double double_ = 0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<Member> members_;
};

struct Json::Member {
  std::string key;
  Json value;
  friend bool operator==(const Member&, const Member&) = default;
};

}  // namespace lr
