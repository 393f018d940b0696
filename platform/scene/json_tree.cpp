#include "platform/scene/json_tree.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine/simdjson_support.h"
#include "platform/scene/field_json.h"

namespace lr::fields {

double JsonNode::number() const {
  switch (type_) {
    case Type::Integer:
      return static_cast<double>(int_);
    case Type::Unsigned:
      return static_cast<double>(uint_);
    case Type::Float:
      return float_;
    default:
      return 0;
  }
}

int64_t JsonNode::int64() const {
  switch (type_) {
    case Type::Integer:
      return int_;
    case Type::Unsigned:
      return static_cast<int64_t>(uint_);
    case Type::Float:
      return static_cast<int64_t>(float_);
    default:
      return 0;
  }
}

uint64_t JsonNode::uint64() const {
  switch (type_) {
    case Type::Integer:
      return static_cast<uint64_t>(int_);
    case Type::Unsigned:
      return uint_;
    case Type::Float:
      return static_cast<uint64_t>(float_);
    default:
      return 0;
  }
}

const JsonNode* JsonNode::find(std::string_view key) const {
  if (!isObject()) return nullptr;
  // Members are sorted; scene objects have a handful, where a scan beats halving.
  if (count_ <= 8) {
    for (uint32_t i = 0; i < count_; ++i)
      if (members_[i].key == key) return &members_[i].value;
    return nullptr;
  }
  const JsonMember* end = members_ + count_;
  const JsonMember* it = std::lower_bound(
      members_, end, key, [](const JsonMember& m, std::string_view k) { return m.key < k; });
  return it != end && it->key == key ? &it->value : nullptr;
}

bool operator==(const JsonNode& a, const JsonNode& b) {
  // An explicit stack: trees from nlohmann may nest deeper than the call stack allows.
  std::vector<std::pair<const JsonNode*, const JsonNode*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->isInteger() && y->isInteger()) {
      // Signed or unsigned storage is the parser's choice ("-0" is signed in one, unsigned in
      // the other); the value is what counts.
      const bool negative = x->type() == JsonNode::Type::Integer && x->int64() < 0;
      if (negative != (y->type() == JsonNode::Type::Integer && y->int64() < 0) ||
          x->uint64() != y->uint64())
        return false;
      continue;
    }
    if (x->type() != y->type() || x->size() != y->size()) return false;
    switch (x->type()) {
      case JsonNode::Type::Null:
        break;
      case JsonNode::Type::Boolean:
        if (x->boolean() != y->boolean()) return false;
        break;
      case JsonNode::Type::Integer:
      case JsonNode::Type::Unsigned:
        break;  // compared above
      case JsonNode::Type::Float:
        if (x->number() != y->number()) return false;
        break;
      case JsonNode::Type::String:
        if (x->str() != y->str()) return false;
        break;
      case JsonNode::Type::Array:
        for (size_t i = 0; i < x->size(); ++i) pending.emplace_back(&x->items()[i], &y->items()[i]);
        break;
      case JsonNode::Type::Object:
        for (size_t i = 0; i < x->size(); ++i) {
          if (x->members()[i].key != y->members()[i].key) return false;
          pending.emplace_back(&x->members()[i].value, &y->members()[i].value);
        }
        break;
    }
  }
  return true;
}

JsonNode JsonNode::makeBool(bool b) {
  JsonNode n;
  n.type_ = Type::Boolean;
  n.bool_ = b;
  return n;
}
JsonNode JsonNode::makeInteger(int64_t i) {
  JsonNode n;
  n.type_ = Type::Integer;
  n.int_ = i;
  return n;
}
JsonNode JsonNode::makeUnsigned(uint64_t u) {
  JsonNode n;
  n.type_ = Type::Unsigned;
  n.uint_ = u;
  return n;
}
JsonNode JsonNode::makeFloat(double d) {
  JsonNode n;
  n.type_ = Type::Float;
  n.float_ = d;
  return n;
}
JsonNode JsonNode::makeString(const char* data, size_t size) {
  JsonNode n;
  n.type_ = Type::String;
  n.count_ = static_cast<uint32_t>(size);
  n.str_ = data;
  return n;
}
JsonNode JsonNode::makeArray(const JsonNode* items, size_t count) {
  JsonNode n;
  n.type_ = Type::Array;
  n.count_ = static_cast<uint32_t>(count);
  n.items_ = items;
  return n;
}
JsonNode JsonNode::makeObject(const JsonMember* members, size_t count) {
  JsonNode n;
  n.type_ = Type::Object;
  n.count_ = static_cast<uint32_t>(count);
  n.members_ = members;
  return n;
}

JsonTree::JsonTree() = default;
JsonTree::~JsonTree() = default;
JsonTree::JsonTree(JsonTree&&) noexcept = default;
JsonTree& JsonTree::operator=(JsonTree&&) noexcept = default;

void* JsonTree::allocate(size_t bytes) {
  constexpr size_t kAlign = alignof(std::max_align_t);
  bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
  if (bytes > left_) {
    const size_t size = std::max(bytes, blockSize_);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
    blockSize_ = std::min<size_t>(blockSize_ * 2, 16u << 20);
  }
  void* p = next_;
  next_ += bytes;
  left_ -= bytes;
  return p;
}

std::string_view JsonTree::copyString(std::string_view s) {
  if (s.empty()) return {};
  char* p = static_cast<char*>(allocate(s.size()));
  std::memcpy(p, s.data(), s.size());
  return {p, s.size()};
}

JsonNode JsonTree::mergePatch(const JsonNode& target, const JsonNode& patch) {
  if (!patch.isObject()) return patch;
  const std::span<const JsonMember> base = target.members();
  const std::span<const JsonMember> add = patch.members();
  auto* out = static_cast<JsonMember*>(allocate((base.size() + add.size()) * sizeof(JsonMember)));
  size_t n = 0, i = 0, j = 0;
  // Both member lists are sorted and unique: merge them in order.
  while (i < base.size() || j < add.size()) {
    if (j == add.size() || (i < base.size() && base[i].key < add[j].key)) {
      new (out + n++) JsonMember(base[i++]);
      continue;
    }
    const bool both = i < base.size() && base[i].key == add[j].key;
    const JsonNode& old = both ? base[i].value : JsonNode();
    if (!add[j].value.isNull())
      new (out + n++) JsonMember{add[j].key, mergePatch(old, add[j].value)};
    if (both) ++i;
    ++j;
  }
  return JsonNode::makeObject(out, n);
}

namespace {

using Json = nlohmann::json;

// Sorts by key, keeping the last of repeated keys (as nlohmann's objects); returns the count.
size_t sortMembers(JsonMember* m, size_t n) {
  // Keys mostly differ in their first byte: decide there before a full comparison.
  auto less = [](const JsonMember& a, const JsonMember& b) {
    if (!a.key.empty() && !b.key.empty() && a.key[0] != b.key[0])
      return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
    return a.key < b.key;
  };
  if (n <= 16) {
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && less(m[j], m[j - 1]); --j) std::swap(m[j], m[j - 1]);
  } else {
    std::stable_sort(m, m + n, less);
  }
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n && m[i + 1].key == m[i].key) continue;  // a later value wins
    m[out++] = m[i];
  }
  return out;
}

// Builds the tree from nlohmann's SAX events. Values of open containers wait on one scratch
// stack and move into the tree's storage, contiguous, when their container closes.
class TreeBuilder final : public nlohmann::json_sax<Json> {
 public:
  // `maxDepth` bounds text from outside; values built by code are copied at any depth.
  TreeBuilder(JsonTree& tree, JsonTree::ParseError* error, size_t maxDepth = JsonTree::kMaxDepth)
      : tree_(tree), error_(error), maxDepth_(maxDepth) {}

  bool null() override { return value(JsonNode::null()); }
  bool boolean(bool b) override { return value(JsonNode::makeBool(b)); }
  bool number_integer(number_integer_t i) override { return value(JsonNode::makeInteger(i)); }
  bool number_unsigned(number_unsigned_t u) override { return value(JsonNode::makeUnsigned(u)); }
  bool number_float(number_float_t d, const string_t&) override {
    return value(JsonNode::makeFloat(d));
  }
  bool string(string_t& s) override { return stringView(s); }
  bool binary(binary_t&) override { return false; }  // not produced by JSON text
  bool key(string_t& k) override { return keyView(k); }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    failedAt_ = position;
    what_ = ex.what();
    return false;
  }
  // The error in our own form: position as line and column, the library's prefix
  // ("[json.exception.parse_error.101] parse error at line 1, column 2: ") dropped.
  void reportError(std::string_view text) const {
    if (!error_) return;
    if (tooDeep_) {
      *error_ = {1, 1, "nested deeper than " + std::to_string(JsonTree::kMaxDepth) + " levels"};
      return;
    }
    // nlohmann gives the 1-based index of the last byte it read.
    const size_t end = std::min(failedAt_ == 0 ? 0 : failedAt_ - 1, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < end; ++i)
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    std::string message = what_;
    if (auto p = message.find("] "); p != std::string::npos) message = message.substr(p + 2);
    if (auto p = message.find(": "); p != std::string::npos && message.starts_with("parse error"))
      message = message.substr(p + 2);
    *error_ = {line, end - lineStart + 1, std::move(message)};
  }

  bool stringView(std::string_view s) {
    const std::string_view copy = tree_.copyString(s);
    return value(JsonNode::makeString(copy.data(), copy.size()));
  }
  bool keyView(std::string_view k) {
    key_ = tree_.copyString(k);
    return true;
  }

  struct Frame {
    size_t start;
    std::string_view key;  // of this container in its parent object
    bool object;
  };

  bool value(const JsonNode& node) {
    if (frames_.empty())
      tree_.setRoot(node);
    else
      scratch_.push_back({frames_.back().object ? key_ : std::string_view(), node});
    return true;
  }
  bool open(bool object) {
    if (frames_.size() >= maxDepth_) {
      tooDeep_ = true;
      return false;
    }
    frames_.push_back(
        {scratch_.size(), !frames_.empty() && frames_.back().object ? key_ : "", object});
    return true;
  }
  bool close() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    JsonMember* first = scratch_.data() + frame.start;
    size_t count = scratch_.size() - frame.start;
    JsonNode node;
    if (frame.object) {
      count = sortMembers(first, count);
      auto* members = static_cast<JsonMember*>(tree_.allocate(count * sizeof(JsonMember)));
      std::uninitialized_copy_n(first, count, members);
      node = JsonNode::makeObject(members, count);
    } else {
      auto* items = static_cast<JsonNode*>(tree_.allocate(count * sizeof(JsonNode)));
      for (size_t i = 0; i < count; ++i) new (items + i) JsonNode(first[i].value);
      node = JsonNode::makeArray(items, count);
    }
    scratch_.resize(frame.start);
    key_ = frame.key;
    return value(node);
  }

 private:
  JsonTree& tree_;
  JsonTree::ParseError* error_;
  size_t maxDepth_;
  size_t failedAt_ = 0;
  bool tooDeep_ = false;
  std::string what_;
  std::vector<Frame> frames_;
  std::vector<JsonMember> scratch_;
  std::string_view key_;
};

}  // namespace

namespace {

// Builds the tree from a parsed simdjson document. Its containers know their sizes, so each
// table is written in place, with no scratch stack. Deeper than the tree allows sets
// `tooDeep` and gives up (the slower parser then words the error); that also bounds the
// recursion.
JsonNode build(simdjson::dom::element e, JsonTree& tree, size_t depth, bool& tooDeep) {
  using simdjson::dom::element_type;
  const element_type type = e.type();
  if ((type == element_type::ARRAY || type == element_type::OBJECT) &&
      depth >= JsonTree::kMaxDepth) {
    tooDeep = true;
    return JsonNode::null();
  }
  switch (type) {
    case element_type::ARRAY: {
      const simdjson::dom::array array = e.get_array().value_unsafe();
      auto* items =
          static_cast<JsonNode*>(tree.allocate(lr::detail::elementCount(array) * sizeof(JsonNode)));
      size_t n = 0;
      for (simdjson::dom::element item : array) {
        new (items + n++) JsonNode(build(item, tree, depth + 1, tooDeep));
        if (tooDeep) break;
      }
      return JsonNode::makeArray(items, n);
    }
    case element_type::OBJECT: {
      const simdjson::dom::object object = e.get_object().value_unsafe();
      auto* members = static_cast<JsonMember*>(
          tree.allocate(lr::detail::elementCount(object) * sizeof(JsonMember)));
      size_t n = 0;
      for (simdjson::dom::key_value_pair member : object) {
        new (members + n++)
            JsonMember{tree.copyString(member.key), build(member.value, tree, depth + 1, tooDeep)};
        if (tooDeep) break;
      }
      return JsonNode::makeObject(members, sortMembers(members, n));
    }
    case element_type::INT64: {
      // nlohmann keeps non-negative integers as unsigned; so does the tree.
      const int64_t i = e.get_int64().value_unsafe();
      return i >= 0 ? JsonNode::makeUnsigned(static_cast<uint64_t>(i)) : JsonNode::makeInteger(i);
    }
    case element_type::UINT64:
      return JsonNode::makeUnsigned(e.get_uint64().value_unsafe());
    case element_type::DOUBLE:
      return JsonNode::makeFloat(e.get_double().value_unsafe());
    case element_type::STRING: {
      const std::string_view copy = tree.copyString(e.get_string().value_unsafe());
      return JsonNode::makeString(copy.data(), copy.size());
    }
    case element_type::BOOL:
      return JsonNode::makeBool(e.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
      break;
  }
  return JsonNode::null();
}

}  // namespace

JsonTree JsonTree::parse(std::string_view text, ParseError* error) {
  JsonTree tree;
  // The tree takes about twice the text; fewer, larger blocks.
  tree.blockSize_ = std::clamp<size_t>(text.size() * 2, 4096, 16u << 20);
  TreeBuilder builder(tree, error);
  // simdjson reads valid text several times faster than nlohmann. What it refuses goes to
  // nlohmann, which either accepts it after all (integers beyond 64 bits become floats, very
  // deep nesting) or explains the error with its position: both parsers end in the same tree.
  // One parser a thread: its buffers are sized by the largest text it has read and reused, so
  // later loads do not pay for fresh memory.
  thread_local simdjson::dom::parser parser;
  const std::string_view body = lr::detail::withoutByteOrderMark(text);
  simdjson::dom::element root;
  // (An empty text is an error for nlohmann to word; simdjson would copy from a null pointer.)
  if (!body.empty() && parser.parse(body.data(), body.size()).get(root) == simdjson::SUCCESS) {
    bool tooDeep = false;
    const JsonNode built = build(root, tree, 0, tooDeep);
    if (!tooDeep) {
      tree.setRoot(built);
      return tree;
    }
  }
  // nlohmann takes a NUL byte for the end of the text; JSON never holds a raw one.
  if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size())) {
    if (error) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
      const size_t lineStart =
          text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
      const auto line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
      *error = {line, at - lineStart + 1, "NUL byte in the text"};
    }
    return JsonTree();
  }
  if (!Json::sax_parse(text.data(), text.data() + text.size(), &builder)) {
    builder.reportError(text);
    return JsonTree();
  }
  return tree;
}

JsonTree treeOf(const lr::Json& value) {
  JsonTree tree;
  TreeBuilder b(tree, nullptr, SIZE_MAX);
  // Walks with an explicit stack: values built by code may nest deeply too.
  struct Open {
    const lr::Json* container;
    size_t next;
  };
  std::vector<Open> open;
  auto emit = [&](const lr::Json& v) {
    switch (v.type()) {
      case lr::Json::Type::Null:
        b.null();
        break;
      case lr::Json::Type::Bool:
        b.boolean(v.asBool());
        break;
      case lr::Json::Type::Number:
        // Non-negative integers are unsigned in the tree, as the parsers make them.
        if (v.isUnsigned())
          b.value(JsonNode::makeUnsigned(v.asUnsigned()));
        else if (v.isInteger())
          b.value(JsonNode::makeInteger(v.asInteger()));
        else
          b.value(JsonNode::makeFloat(v.asDouble()));
        break;
      case lr::Json::Type::String:
        b.stringView(v.asString());
        break;
      case lr::Json::Type::Object:
        b.start_object(v.size());
        open.push_back({&v, 0});
        break;
      case lr::Json::Type::Array:
        b.start_array(v.size());
        open.push_back({&v, 0});
        break;
    }
  };
  emit(value);
  while (!open.empty()) {
    Open& top = open.back();
    const lr::Json& node = *top.container;
    if (top.next == node.size()) {
      node.isObject() ? b.end_object() : b.end_array();
      open.pop_back();
      continue;
    }
    const size_t i = top.next++;
    if (node.isObject()) {
      b.keyView(node.members()[i].key);
      emit(node.members()[i].value);  // may grow `open`: `top` is not used after this
    } else {
      emit(node.items()[i]);
    }
  }
  return tree;
}

}  // namespace lr::fields
