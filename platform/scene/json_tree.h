#pragma once
// A compact, read-only JSON tree for scene loading: every node, string and member table lives
// in a few large blocks instead of one heap allocation per value, and nothing ever changes
// the parsed data. Scene files are the largest JSON the game reads, so they are read with
// simdjson; whatever it refuses is handed to nlohmann (the project's JSON library), which
// either accepts it after all or explains the error with its position. Either way the tree is
// the one nlohmann would give.
//
// Objects behave like nlohmann's: members are sorted by key and a repeated key keeps its last
// value, so loading sees the same members in the same order as over nlohmann::json.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lr::fields {

struct JsonMember;

class JsonNode {
 public:
  enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Boolean; }
  // Integer or Unsigned (as nlohmann's is_number_integer).
  bool isInteger() const { return type_ == Type::Integer || type_ == Type::Unsigned; }
  bool isUnsigned() const { return type_ == Type::Unsigned; }
  bool isNumber() const { return isInteger() || type_ == Type::Float; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  bool boolean() const { return bool_; }
  // Any number as a double / as a 64-bit integer (C++ conversion rules, as nlohmann's get<>).
  double number() const;
  int64_t int64() const;
  uint64_t uint64() const;
  std::string_view str() const { return isString() ? std::string_view(str_, count_) : ""; }

  // Elements of an array, members of an object (empty for other types).
  size_t size() const { return isArray() || isObject() ? count_ : 0; }
  std::span<const JsonNode> items() const {
    return isArray() ? std::span<const JsonNode>(items_, count_) : std::span<const JsonNode>();
  }
  std::span<const JsonMember> members() const;
  // The member named `key` of an object; null when absent or not an object.
  const JsonNode* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Construction (the tree builders).
  static JsonNode null() { return JsonNode(); }
  static JsonNode makeBool(bool b);
  static JsonNode makeInteger(int64_t i);
  static JsonNode makeUnsigned(uint64_t u);
  static JsonNode makeFloat(double d);
  static JsonNode makeString(const char* data, size_t size);
  static JsonNode makeArray(const JsonNode* items, size_t count);
  static JsonNode makeObject(const JsonMember* members, size_t count);

 private:
  Type type_ = Type::Null;
  uint32_t count_ = 0;  // string length, elements or members
  union {
    uint64_t uint_ = 0;
    bool bool_;
    int64_t int_;
    double float_;
    const char* str_;
    const JsonNode* items_;
    const JsonMember* members_;
  };
};

struct JsonMember {
  std::string_view key;
  JsonNode value;
};

// The same value of the same kind (integers by value, whether stored signed or unsigned),
// members in the same order. Any nesting depth.
bool operator==(const JsonNode& a, const JsonNode& b);

inline std::span<const JsonMember> JsonNode::members() const {
  return isObject() ? std::span<const JsonMember>(members_, count_) : std::span<const JsonMember>();
}

// Owns the storage of a tree and its root. Move-only; nodes stay where they are when the tree
// is moved.
class JsonTree {
 public:
  JsonTree();
  ~JsonTree();
  JsonTree(JsonTree&&) noexcept;
  JsonTree& operator=(JsonTree&&) noexcept;

  const JsonNode& root() const { return root_; }

  struct ParseError {
    size_t line = 0, column = 0;  // 1-based, of the byte where reading stopped
    std::string message;          // e.g. "syntax error while parsing value - unexpected '}'"
  };
  // Parses a whole JSON text (nothing but whitespace after the value). On a syntax error, a raw
  // NUL byte or nesting deeper than kMaxDepth the tree is empty (root null) and `error` says
  // what and where.
  static JsonTree parse(std::string_view text, ParseError* error);
  static constexpr size_t kMaxDepth = 256;

  // Storage for builders: `bytes` bytes aligned for any node, valid as long as the tree.
  void* allocate(size_t bytes);
  std::string_view copyString(std::string_view s);
  void setRoot(const JsonNode& root) { root_ = root; }

  // RFC 7386 merge patch of `patch` over `target` (as nlohmann's merge_patch): new member
  // tables go into this tree's storage, unchanged subtrees are shared, not copied.
  JsonNode mergePatch(const JsonNode& target, const JsonNode& patch);

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = 64 * 1024;
  JsonNode root_;
};

}  // namespace lr::fields
