#pragma once
// The JSON value of the whole code base: records (the save file, settings, downloaded
// descriptors), the automation driver's requests and answers, dumps of live state. Only the
// scene loader reads its large files into a compact read-only tree of its own (json_tree.h).
//
// Objects keep their members in insertion order, so a record written member by member is
// serialised in exactly that order. Integers keep their exact value, up to 2^64-1.
//
//   lr::Json record = lr::Json::object({{"Coins", 500}, {"players", lr::Json::array()}});
//   record.set("Level", 3);
//   std::string text = record.dump(4);
//
//   std::string error;
//   if (auto parsed = lr::Json::parse(text, &error)) {
//     int64_t coins = (*parsed)["Coins"].asInteger(0);
//   }
//
// Values of any depth can be copied, compared, dumped and destroyed without deep recursion, so a
// value built by code cannot overflow the stack; parsing refuses text nested deeper than
// kMaxDepth.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lr {

class Json {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  struct Member;

  // (Defined below, once Member is complete.)
  Json();  // null
  Json(std::nullptr_t);
  Json(bool value);
  template <std::integral T>
  requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char>) Json(T value);
  Json(double value);
  Json(const char* value);
  Json(std::string_view value);
  Json(std::string value);
  // Keeps a stray pointer from turning into a bool.
  Json(const void*) = delete;

  Json(const Json& other);
  Json(Json&& other) noexcept;
  Json& operator=(const Json& other);
  Json& operator=(Json&& other) noexcept;
  ~Json();

  static Json array(std::initializer_list<Json> items = {});
  static Json object(std::initializer_list<Member> members = {});

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isNumber() const { return type_ == Type::Number; }
  // A number written without fraction or exponent that fits in 64 signed bits.
  bool isInteger() const { return type_ == Type::Number && number_ == Number::Signed; }
  // A number written without fraction or exponent from 0 to 2^64-1.
  bool isUnsigned() const {
    return type_ == Type::Number &&
           (number_ == Number::Unsigned || (number_ == Number::Signed && int_ >= 0));
  }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  // The value, or `fallback` for a value of another type. Numbers convert to the asked form,
  // clamped to its range.
  bool asBool(bool fallback = false) const { return type_ == Type::Bool ? bool_ : fallback; }
  int64_t asInteger(int64_t fallback = 0) const;
  uint64_t asUnsigned(uint64_t fallback = 0) const;
  double asDouble(double fallback = 0) const;
  // "" for a value of another type.
  const std::string& asString() const;

  // ---- arrays and objects ----
  // Elements of an array, members of an object; 0 for anything else.
  size_t size() const;
  // Array elements (empty for anything else).
  const std::vector<Json>& items() const { return items_; }
  // Element `index`, or null when out of range or this is not an array.
  const Json& operator[](size_t index) const;
  // Appends to an array (a null value becomes an empty array first); ignored for other types.
  Json& push(Json value);

  // Object members in order (empty for anything else).
  const std::vector<Member>& members() const { return members_; }
  // The member's value, or nullptr when absent or this is not an object.
  const Json* find(std::string_view key) const;
  Json* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The member's value, or null when absent: for reads with a fallback, j["x"].asInteger(1).
  const Json& operator[](std::string_view key) const;
  // Replaces the member's value in its place, or appends it. A null value becomes an empty
  // object first; ignored for other types.
  Json& set(std::string_view key, Json value);

  // ---- text ----
  // indent < 0: one line, no spaces; otherwise one member or element per line, `indent` spaces
  // per level, ": " after keys. Non-finite numbers are written as null, invalid UTF-8 as U+FFFD.
  std::string dump(int indent = -1) const;
  // The one-line dump cut after about `maxBytes` bytes ("..." marks the cut): safe to put any
  // value, however large, into a message.
  std::string brief(size_t maxBytes = 60) const;
  // What parse does with a value nested deeper than kMaxDepth: refuse the whole text, or keep
  // the rest and put null where the too deep container was (for lists whose other entries are
  // still worth having).
  enum class Deep { Refuse, CutToNull };
  // nullopt on any syntax error (and `*error`, if given: what and where, line and column).
  // Raw NUL bytes are refused as well, and nesting deeper than kMaxDepth as `deep` says.
  static std::optional<Json> parse(std::string_view text, std::string* error = nullptr,
                                   Deep deep = Deep::Refuse);
  // parse reads text with a fast reader first and hands what it refuses to a slower parser
  // that either accepts it after all (integers beyond 64 bits, a byte order mark, deep
  // nesting) or words the error. This is that slower parser alone: for checks that both
  // routes give the same value or the same error for any text.
  static std::optional<Json> parseByFallback(std::string_view text, std::string* error = nullptr,
                                             Deep deep = Deep::Refuse);
  static constexpr int kMaxDepth = 256;

  friend bool operator==(const Json& a, const Json& b);
  // The one-line dump (test failures print values with it).
  friend std::ostream& operator<<(std::ostream& out, const Json& value);

 private:
  enum class Number : uint8_t { Signed, Unsigned, Double };
  class Builder;
  class FastReader;
  class Writer;
  // Moves the children out (for destruction without recursion).
  void releaseChildrenInto(std::vector<Json>& out);
  void copyScalarFrom(const Json& other);
  // Copying and destroying recurse for the first levels, where nearly every value ends and no
  // stack of pending work needs the heap; deeper subtrees go through an explicit stack.
  void copyFrom(const Json& other, int levels);
  void copyDeep(const Json& other);
  void emptyChildren(int levels);
  void emptyDeep();

  Type type_ = Type::Null;
  Number number_ = Number::Signed;
  bool bool_ = false;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double double_ = 0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<Member> members_;
};

struct Json::Member {
  std::string key;
  Json value;
};

inline Json::Json() = default;
inline Json::Json(std::nullptr_t) {}
inline Json::Json(bool value) : type_(Type::Bool), bool_(value) {}
template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char>) Json::Json(T value)
    : type_(Type::Number) {
  if constexpr (std::is_signed_v<T>) {
    int_ = static_cast<int64_t>(value);
  } else if (static_cast<uint64_t>(value) > static_cast<uint64_t>(INT64_MAX)) {
    number_ = Number::Unsigned;
    uint_ = static_cast<uint64_t>(value);
  } else {
    int_ = static_cast<int64_t>(value);
  }
}
inline Json::Json(double value) : type_(Type::Number), number_(Number::Double), double_(value) {}
inline Json::Json(const char* value) : type_(Type::String), string_(value) {}
inline Json::Json(std::string_view value) : type_(Type::String), string_(value) {}
inline Json::Json(std::string value) : type_(Type::String), string_(std::move(value)) {}

}  // namespace lr
