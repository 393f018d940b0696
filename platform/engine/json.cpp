#include "platform/engine/json.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "platform/engine/simdjson_support.h"

namespace lr {

namespace {

using Library = nlohmann::json;

// A static, so that asString() can return a reference that outlives the call even when the value
// is no string.
const std::string& emptyString() {
  static const std::string empty;
  return empty;
}

// One shared null for failed lookups. Indexing it gives the same null again, so a chain such as
// j["a"]["b"] works when "a" is absent.
const Json& nullValue() {
  static const Json null;
  return null;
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

// The library quotes the token it stopped in ("last read: '...'"), which may be a whole
// megabyte-long string: keep its start only.
std::string shortenLastRead(std::string message) {
  constexpr size_t kKeep = 40;
  const std::string_view marker = "last read: '";
  const size_t start = message.find(marker);
  if (start == std::string::npos) return message;
  const size_t from = start + marker.size();
  const size_t end = message.find("'; ", from);
  // Without a closing quote the token is taken to run to the end of the message. A token of 100
  // bytes keeps its first 40, and the other 60 become "...".
  const size_t tokenEnd = end == std::string::npos ? message.size() : end;
  if (tokenEnd - from > kKeep) message.replace(from + kKeep, tokenEnd - from - kKeep, "...");
  return message;
}

// Where `offset` is in `text`, as the library words positions.
std::string position(std::string_view text, size_t offset) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      line = line + 1;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Levels that copying and destruction take by recursion, where nearly every value ends,
// before an explicit stack on the heap takes over.
constexpr int kRecursiveLevels = 32;

// Elements or members a container built by code has room for at first.
constexpr size_t kFirstRoom = 4;

// Texts up to this size leave the fast reader's buffers in place for the next.
constexpr size_t kKeepReaderBytes = 1 << 20;

// Despite the name, only children that hold something count: size() is 0 for scalars and for empty
// containers, and neither can lead to deeper destruction.
bool hasContainerChild(const std::vector<Json>& items, const std::vector<Json::Member>& members) {
  for (const Json& item : items)
    if (item.size() > 0) return true;
  for (const Json::Member& m : members)
    if (m.value.size() > 0) return true;
  return false;
}

// A thread's buffers, kept from use to use and lent to one user at a time. A user while they
// are lent out, or once the thread has destroyed them (static destructors at exit may still
// read or write JSON), gets fresh ones of its own.
template <class Buffers>
class ThreadBuffers {
 public:
  ThreadBuffers() {
    Slot* slot = threadSlot();
    if (slot != nullptr && !slot->lent) {
      slot->lent = true;
      shared_ = slot;
    }
  }
  ~ThreadBuffers() {
    if (shared_ != nullptr) shared_->lent = false;
  }
  ThreadBuffers(const ThreadBuffers&) = delete;
  ThreadBuffers& operator=(const ThreadBuffers&) = delete;

  Buffers& get() { return shared_ != nullptr ? shared_->buffers : own_; }

 private:
  struct Slot {
    Buffers buffers;
    bool lent = false;
    ~Slot() { gone() = true; }
  };
  static bool& gone() {
    thread_local bool destroyed = false;
    return destroyed;
  }
  static Slot* threadSlot() {
    if (gone()) return nullptr;
    thread_local Slot slot;
    return &slot;
  }

  Slot* shared_ = nullptr;
  Buffers own_;
};

// A repeated key keeps its first place and its last value.
void keepLastOfRepeatedKeys(std::vector<Json::Member>& members) {
  if (members.size() < 2) return;
  if (members.size() <= 8) {
    // Requests and records have a handful of members: a scan costs less than a table.
    size_t kept = 0;
    for (size_t i = 0; i < members.size(); ++i) {
      size_t j = 0;
      while (j < kept && members[j].key != members[i].key) ++j;
      if (j < kept) {
        members[j].value = std::move(members[i].value);
      } else {
        if (kept != i) members[kept] = std::move(members[i]);
        ++kept;
      }
    }
    members.resize(kept);
    return;
  }
  std::unordered_map<std::string_view, size_t> first;
  first.reserve(members.size());
  size_t kept = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    auto [it, inserted] = first.try_emplace(members[i].key, kept);
    if (inserted) {
      if (kept != i) members[kept] = std::move(members[i]);
      // The map's key views the moved string, which now lives at `kept`.
      first.erase(it);
      first.emplace(members[kept].key, kept);
      ++kept;
    } else {
      members[it->second].value = std::move(members[i].value);
    }
  }
  members.resize(kept);
}

// Buffers kept only while they stay small: a huge text's or value's are let go.
template <class T>
void clearKeepingSmall(std::vector<T>& v, size_t keep = 4096) {
  v.clear();
  if (v.capacity() > keep) std::vector<T>().swap(v);
}

}  // namespace

// ---- construction, copy and destruction without deep recursion ----

Json::Json(Json&& other) noexcept
    : type_(other.type_),
      number_(other.number_),
      bool_(other.bool_),
      int_(other.int_),
      uint_(other.uint_),
      double_(other.double_),
      string_(std::move(other.string_)),
      items_(std::move(other.items_)),
      members_(std::move(other.members_)) {
  // The moved vectors are left empty, so a null type makes the source a consistent null value.
  // Being noexcept also lets a growing vector move its elements rather than copy them.
  other.type_ = Type::Null;
}

Json& Json::operator=(Json&& other) noexcept {
  if (this == &other) return *this;
  // What this held is destroyed by `old`, without recursion; `other` may be a child of it.
  Json old(std::move(*this));
  // Moving a vector hands over its buffer without relocating the elements. If `other` was a child
  // of this value, it now lives inside `old` and can still be read here, before `old` goes out of
  // scope.
  type_ = other.type_;
  number_ = other.number_;
  bool_ = other.bool_;
  int_ = other.int_;
  uint_ = other.uint_;
  double_ = other.double_;
  string_ = std::move(other.string_);
  items_ = std::move(other.items_);
  members_ = std::move(other.members_);
  other.type_ = Type::Null;
  return *this;
}

// Leaves items_ and members_ alone; the copy constructor fills those through its list of pending
// copies.
void Json::copyScalarFrom(const Json& other) {
  type_ = other.type_;
  number_ = other.number_;
  bool_ = other.bool_;
  int_ = other.int_;
  uint_ = other.uint_;
  double_ = other.double_;
  if (other.type_ == Type::String) string_ = other.string_;
}

Json::Json(const Json& other) { copyFrom(other, kRecursiveLevels); }

void Json::copyFrom(const Json& other, int levels) {
  copyScalarFrom(other);
  if (other.type_ == Type::Array) {
    items_.resize(other.items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
      const Json& from = other.items_[i];
      if (levels > 0 || from.size() == 0)
        items_[i].copyFrom(from, levels - 1);
      else
        items_[i].copyDeep(from);
    }
  } else if (other.type_ == Type::Object) {
    members_.resize(other.members_.size());
    for (size_t i = 0; i < members_.size(); ++i) {
      const Member& from = other.members_[i];
      members_[i].key = from.key;
      if (levels > 0 || from.value.size() == 0)
        members_[i].value.copyFrom(from.value, levels - 1);
      else
        members_[i].value.copyDeep(from.value);
    }
  }
}

void Json::copyDeep(const Json& other) {
  // Containers are sized first and filled through an explicit list of pending copies, so any
  // depth costs heap, not stack.
  std::vector<std::pair<const Json*, Json*>> pending{{&other, this}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    to->copyScalarFrom(*from);
    if (from->type_ == Type::Array) {
      to->items_.resize(from->items_.size());
      for (size_t i = 0; i < from->items_.size(); ++i)
        pending.emplace_back(&from->items_[i], &to->items_[i]);
    } else if (from->type_ == Type::Object) {
      to->members_.resize(from->members_.size());
      for (size_t i = 0; i < from->members_.size(); ++i) {
        to->members_[i].key = from->members_[i].key;
        pending.emplace_back(&from->members_[i].value, &to->members_[i].value);
      }
    }
  }
}

Json& Json::operator=(const Json& other) {
  // The copy is complete before this value changes, so assigning from one of its own children
  // works, and a failed allocation leaves the old content in place.
  if (this != &other) *this = Json(other);
  return *this;
}

// Each child is moved out and leaves a null behind, so the clear() calls destroy only values
// without children.
void Json::releaseChildrenInto(std::vector<Json>& out) {
  for (Json& item : items_) out.push_back(std::move(item));
  for (Member& m : members_) out.push_back(std::move(m.value));
  items_.clear();
  members_.clear();
}

Json::~Json() {
  // Leaves and containers of leaves go the ordinary way; anything deeper is emptied from the
  // bottom up first, so that no destructor recurses more than a level.
  if (hasContainerChild(items_, members_)) emptyChildren(kRecursiveLevels);
}

void Json::emptyChildren(int levels) {
  auto empty = [levels](Json& child) {
    if (child.size() == 0) return;
    if (levels > 0)
      child.emptyChildren(levels - 1);
    else
      child.emptyDeep();
  };
  for (Json& item : items_) empty(item);
  for (Member& m : members_) empty(m.value);
  items_.clear();
  members_.clear();
}

void Json::emptyDeep() {
  // Taken apart level by level through an explicit list.
  std::vector<Json> pending;
  releaseChildrenInto(pending);
  while (!pending.empty()) {
    Json last = std::move(pending.back());
    pending.pop_back();
    last.releaseChildrenInto(pending);
  }
}

Json Json::array(std::initializer_list<Json> items) {
  Json j;
  j.type_ = Type::Array;
  j.items_.assign(items.begin(), items.end());
  return j;
}

Json Json::object(std::initializer_list<Member> members) {
  Json j;
  j.type_ = Type::Object;
  j.members_.reserve(members.size());
  for (const Member& m : members) j.set(m.key, m.value);
  return j;
}

// ---- reading ----

int64_t Json::asInteger(int64_t fallback) const {
  if (type_ != Type::Number) return fallback;
  switch (number_) {
    case Number::Signed:
      return int_;
    case Number::Unsigned:
      // The constructors use Unsigned only for values above the int64_t maximum, so the clamped
      // result is the same for all of them.
      return std::numeric_limits<int64_t>::max();
    case Number::Double:
      break;
  }
  // Infinity and NaN give the fallback and are not clamped.
  if (!std::isfinite(double_)) return fallback;
  // The bound is 2^63, since a double cannot hold 2^63-1 exactly. Casting a value outside the
  // range would be undefined behaviour; inside it the cast truncates, so 2.9 gives 2 and -2.9
  // gives -2.
  if (double_ >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (double_ <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(double_);
}

uint64_t Json::asUnsigned(uint64_t fallback) const {
  if (type_ != Type::Number) return fallback;
  switch (number_) {
    case Number::Signed:
      return int_ < 0 ? 0 : static_cast<uint64_t>(int_);
    case Number::Unsigned:
      return uint_;
    case Number::Double:
      break;
  }
  if (!std::isfinite(double_)) return fallback;
  if (double_ <= 0) return 0;
  // The bound is 2^64, the first double too large for the cast below.
  if (double_ >= 1.8446744073709552e19) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(double_);
}

// Integers beyond 2^53 may be rounded here, and a stored infinity or NaN is returned as it is, not
// replaced by the fallback.
double Json::asDouble(double fallback) const {
  if (type_ != Type::Number) return fallback;
  switch (number_) {
    case Number::Signed:
      return static_cast<double>(int_);
    case Number::Unsigned:
      return static_cast<double>(uint_);
    case Number::Double:
      break;
  }
  return double_;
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
  if (type_ == Type::Null) type_ = Type::Array;
  if (type_ != Type::Array) return *this;
  // Lists and objects built by code mostly stay small: room for a few at once, not one.
  if (items_.capacity() == 0) items_.reserve(kFirstRoom);
  items_.push_back(std::move(value));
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

const Json& Json::operator[](std::string_view key) const {
  const Json* value = find(key);
  return value ? *value : nullValue();
}

const Json& Json::operator[](size_t index) const {
  return type_ == Type::Array && index < items_.size() ? items_[index] : nullValue();
}

Json& Json::set(std::string_view key, Json value) {
  if (type_ == Type::Null) type_ = Type::Object;
  if (type_ != Type::Object) return *this;
  if (Json* existing = find(key)) {
    *existing = std::move(value);
  } else {
    if (members_.capacity() == 0) members_.reserve(kFirstRoom);
    members_.push_back(Member{std::string(key), std::move(value)});
  }
  return *this;
}

// Member order counts: {"a":1,"b":2} differs from {"b":2,"a":1}. Pairs still to be compared wait
// in `pending`, and the first difference ends the comparison.
bool operator==(const Json& a, const Json& b) {
  std::vector<std::pair<const Json*, const Json*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->type_ != y->type_) return false;
    switch (x->type_) {
      case Json::Type::Null:
        break;
      case Json::Type::Bool:
        if (x->bool_ != y->bool_) return false;
        break;
      case Json::Type::Number:
        // asUnsigned() turns every negative into 0 and asInteger() clamps everything above its
        // maximum, so both are needed to tell all integers apart. With a double on either side
        // both are compared as doubles: 1 equals 1.0, and NaN does not equal itself.
        if (x->number_ != Json::Number::Double && y->number_ != Json::Number::Double) {
          // Exact for every integer: compare sign, then the 64 bits.
          if (x->isUnsigned() != y->isUnsigned() || x->asUnsigned() != y->asUnsigned() ||
              x->asInteger() != y->asInteger())
            return false;
        } else if (x->asDouble() != y->asDouble()) {
          return false;
        }
        break;
      case Json::Type::String:
        if (x->string_ != y->string_) return false;
        break;
      case Json::Type::Array:
        if (x->items_.size() != y->items_.size()) return false;
        for (size_t i = 0; i < x->items_.size(); ++i)
          pending.emplace_back(&x->items_[i], &y->items_[i]);
        break;
      case Json::Type::Object:
        if (x->members_.size() != y->members_.size()) return false;
        for (size_t i = 0; i < x->members_.size(); ++i) {
          if (x->members_[i].key != y->members_[i].key) return false;
          pending.emplace_back(&x->members_[i].value, &y->members_[i].value);
        }
        break;
    }
  }
  return true;
}

// ---- writing ----

// Writes the library's layout (the save file's digest is over that text) with an explicit
// stack, optionally stopping once `limit` bytes are out.
class Json::Writer {
 public:
  Writer(int indent, size_t limit) : indent_(indent), limit_(limit) {}

  std::string write(const Json& root) {
    struct Open {
      const Json* container;
      size_t next;
    };
    ThreadBuffers<std::vector<Open>> buffers;
    std::vector<Open>& open = buffers.get();
    open.clear();
    // Most dumps are an answer or a record of a line or two: one allocation instead of a
    // doubling from the short-string size.
    out_.reserve(std::min<size_t>(limit_, 256) + 16);
    value(root, open);
    while (!open.empty() && !full()) {
      Open& top = open.back();
      const bool object = top.container->isObject();
      const size_t count = top.container->size();
      if (top.next == count) {
        newline(open.size() - 1);
        out_ += object ? '}' : ']';
        open.pop_back();
        continue;
      }
      if (top.next > 0) out_ += ',';
      newline(open.size());
      const size_t i = top.next++;
      if (object) {
        const Member& m = top.container->members_[i];
        string(m.key);
        out_ += indent_ >= 0 ? ": " : ":";
        value(m.value, open);  // may grow `open`: `top` is not used after this
      } else {
        value(top.container->items_[i], open);
      }
    }
    clearKeepingSmall(open);
    return std::move(out_);
  }

  // Strictly greater, so output of exactly `limit` bytes counts as complete. This lets brief()
  // recognise a cut by the size alone.
  bool full() const { return out_.size() > limit_; }

 private:
  template <class Stack>
  void value(const Json& v, Stack& open) {
    switch (v.type_) {
      case Type::Null:
        out_ += "null";
        return;
      case Type::Bool:
        out_ += v.bool_ ? "true" : "false";
        return;
      case Type::Number:
        number(v);
        return;
      case Type::String:
        string(v.string_);
        return;
      case Type::Array:
      case Type::Object:
        if (v.size() == 0) {
          out_ += v.isObject() ? "{}" : "[]";
          return;
        }
        out_ += v.isObject() ? '{' : '[';
        open.push_back({&v, 0});
        return;
    }
  }
  void number(const Json& v) {
    char digits[32];
    std::to_chars_result r{};
    switch (v.number_) {
      case Number::Signed:
        r = std::to_chars(digits, digits + sizeof digits, v.int_);
        break;
      case Number::Unsigned:
        r = std::to_chars(digits, digits + sizeof digits, v.uint_);
        break;
      case Number::Double: {
        // The library's shortest form ("0.1", "1.0", "1e+20"), by the function its own writer
        // calls; non-finite as null, as it writes them.
        if (!std::isfinite(v.double_)) {
          out_ += "null";
          return;
        }
        char text[64];
        out_.append(text, nlohmann::detail::to_chars(text, text + sizeof text, v.double_));
        return;
      }
    }
    out_.append(digits, r.ptr);
  }
  // Escapes and UTF-8 checks as the library writes them (the save file's digest is over this
  // text): the short escapes, \u00XX for other control bytes, every byte of a well-formed
  // sequence as it is, and U+FFFD for each ill-formed part (a stray byte, or a sequence cut
  // short, whose breaking byte is then read afresh).
  void string(const std::string& s) {
    out_ += '"';
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
      const size_t run = i;
      while (i < n && plain(static_cast<unsigned char>(s[i]))) ++i;
      out_.append(s, run, i - run);
      if (i == n) break;
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x80) {
        escape(c);
        ++i;
        continue;
      }
      // A well-formed sequence is written as it is; an ill-formed part becomes one U+FFFD.
      unsigned char low = 0, high = 0;
      const size_t needs = sequenceNeeds(c, low, high);
      size_t fit = 0;
      for (; fit < needs && i + 1 + fit < n; ++fit) {
        const auto next = static_cast<unsigned char>(s[i + 1 + fit]);
        if (next < low || next > high) break;
        low = 0x80;
        high = 0xBF;
      }
      if (needs > 0 && fit == needs)
        out_.append(s, i, needs + 1);
      else
        out_ += "\xEF\xBF\xBD";
      i += 1 + fit;
    }
    out_ += '"';
  }
  static bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }
  void escape(unsigned char c) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        return;
      case '\\':
        out_ += "\\\\";
        return;
      case '\b':
        out_ += "\\b";
        return;
      case '\t':
        out_ += "\\t";
        return;
      case '\n':
        out_ += "\\n";
        return;
      case '\f':
        out_ += "\\f";
        return;
      case '\r':
        out_ += "\\r";
        return;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out_.append(text, sizeof text);
        return;
      }
    }
  }
  // The continuation bytes a sequence led by `lead` needs, and the range its first one must
  // fall in (which rules out overlong forms, surrogates and code points past U+10FFFF); 0 for
  // a byte that leads no sequence.
  static size_t sequenceNeeds(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
      return 3;
    }
    return 0;
  }
  void newline(size_t depth) {
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(depth * static_cast<size_t>(indent_), ' ');
  }

  int indent_;
  size_t limit_;
  std::string out_;
};

std::string Json::dump(int indent) const {
  return Writer(indent, std::numeric_limits<size_t>::max()).write(*this);
}

std::ostream& operator<<(std::ostream& out, const Json& value) { return out << value.dump(); }

// The limit is checked between children, so the text may overshoot before it is trimmed. [100,200]
// with maxBytes 5 is written up to [100,200 and becomes [100,... in the end.
std::string Json::brief(size_t maxBytes) const {
  std::string text = Writer(-1, maxBytes).write(*this);
  if (text.size() > maxBytes) {
    text.resize(maxBytes);
    text += "...";
  }
  return text;
}

// ---- parsing ----

// Builds values from the library's parse events with an explicit stack of open containers.
// Nesting deeper than kMaxDepth is refused, or cut: the container that goes too deep becomes
// null and its events are read past (the library's parser itself does not recurse).
//
// The children of every open container wait on two stacks shared by all levels, and a
// container takes them over when it closes, sized once. The stacks are kept from parse to
// parse on each thread, so a parse in a steady stream of requests allocates little more than
// its containers and long strings.
class Json::Builder final : public nlohmann::json_sax<Library> {
 public:
  explicit Builder(Deep deep)
      : deep_(deep),
        open_(buffers_.get().open),
        items_(buffers_.get().items),
        members_(buffers_.get().members) {
    open_.clear();
    items_.clear();
    members_.clear();
  }
  ~Builder() override {
    // What an error left open goes now.
    clearKeepingSmall(open_);
    clearKeepingSmall(items_);
    clearKeepingSmall(members_);
  }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  bool null() override { return add(Json()); }
  bool boolean(bool b) override { return add(Json(b)); }
  bool number_integer(number_integer_t i) override { return add(Json(i)); }
  bool number_unsigned(number_unsigned_t u) override { return add(Json(u)); }
  bool number_float(number_float_t d, const string_t&) override { return add(Json(d)); }
  // Strings and keys are copied, not moved, out of the library's token buffer: it keeps its
  // capacity for the next token, and a short string needs no allocation at all.
  bool string(string_t& s) override { return add(Json(std::string_view(s))); }
  bool binary(binary_t&) override { return false; }  // not produced by JSON text
  bool key(string_t& k) override {
    if (skipping_ == 0) key_.assign(k);
    return true;
  }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    error_ = shortenLastRead(withoutTag(ex.what()));
    return false;
  }

  Json root;
  std::string error_;

 private:
  // An open container: where its children start on their stack, and the key it will have in
  // its parent object.
  struct Open {
    bool object;
    size_t start;
    std::string key;
  };
  struct Stacks {
    std::vector<Open> open;
    std::vector<Json> items;
    std::vector<Member> members;
  };

  bool add(Json v) {
    if (skipping_ > 0) return true;
    if (open_.empty()) {
      root = std::move(v);
    } else if (open_.back().object) {
      // Repeated keys are settled when the object closes: one pass instead of a search per key.
      members_.push_back(Member{std::move(key_), std::move(v)});
    } else {
      items_.push_back(std::move(v));
    }
    return true;
  }
  bool open(bool object) {
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    if (open_.size() >= static_cast<size_t>(kMaxDepth)) {
      if (deep_ == Deep::CutToNull) {
        add(Json());
        skipping_ = 1;
        return true;
      }
      error_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    open_.push_back(Open{object, object ? members_.size() : items_.size(), std::move(key_)});
    return true;
  }
  bool close() {
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    Open& top = open_.back();
    Json done;
    if (top.object) {
      done.type_ = Type::Object;
      const auto first = members_.begin() + static_cast<std::ptrdiff_t>(top.start);
      done.members_.assign(std::make_move_iterator(first), std::make_move_iterator(members_.end()));
      members_.erase(first, members_.end());
      keepLastOfRepeatedKeys(done.members_);
    } else {
      done.type_ = Type::Array;
      const auto first = items_.begin() + static_cast<std::ptrdiff_t>(top.start);
      done.items_.assign(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
      items_.erase(first, items_.end());
    }
    key_ = std::move(top.key);
    open_.pop_back();
    return add(std::move(done));
  }
  ThreadBuffers<Stacks> buffers_;
  Deep deep_;
  size_t skipping_ = 0;  // levels of a cut container still open
  std::string key_;      // of the next member
  std::vector<Open>& open_;
  std::vector<Json>& items_;
  std::vector<Member>& members_;
};

// Builds values from a document the fast reader accepted. Its containers know their sizes, so
// each is allocated once. Nesting deeper than kMaxDepth gives up (the fallback then refuses or
// cuts it, as asked), which also bounds the recursion.
class Json::FastReader {
 public:
  static bool build(simdjson::dom::element e, Json& out, int depth) {
    using simdjson::dom::element_type;
    switch (e.type()) {
      case element_type::ARRAY: {
        if (depth >= kMaxDepth) return false;
        const simdjson::dom::array array = e.get_array().value_unsafe();
        out.type_ = Type::Array;
        out.items_.reserve(detail::elementCount(array));
        for (simdjson::dom::element item : array)
          if (!build(item, out.items_.emplace_back(), depth + 1)) return false;
        return true;
      }
      case element_type::OBJECT: {
        if (depth >= kMaxDepth) return false;
        const simdjson::dom::object object = e.get_object().value_unsafe();
        out.type_ = Type::Object;
        out.members_.reserve(detail::elementCount(object));
        for (simdjson::dom::key_value_pair member : object) {
          Member& m = out.members_.emplace_back(Member{std::string(member.key), Json()});
          if (!build(member.value, m.value, depth + 1)) return false;
        }
        keepLastOfRepeatedKeys(out.members_);
        return true;
      }
      case element_type::INT64:
        out = Json(e.get_int64().value_unsafe());
        return true;
      case element_type::UINT64:
        out = Json(e.get_uint64().value_unsafe());
        return true;
      case element_type::DOUBLE:
        out = Json(e.get_double().value_unsafe());
        return true;
      case element_type::STRING:
        out = Json(e.get_string().value_unsafe());
        return true;
      case element_type::BOOL:
        out = Json(e.get_bool().value_unsafe());
        return true;
      case element_type::NULL_VALUE:
        return true;
    }
    return false;
  }
};

std::optional<Json> Json::parse(std::string_view text, std::string* error, Deep deep) {
  // simdjson reads valid text several times faster than the library, with no allocation but
  // the values'. What it refuses goes to the library, which accepts it after all or words the
  // error, so both routes end in the same value.
  struct Reader {
    simdjson::dom::parser parser;
  };
  const std::string_view body = detail::withoutByteOrderMark(text);
  // (An empty text is an error for the library to word; simdjson would copy from a null
  // pointer. A NUL byte is one as well.)
  if (!body.empty() && std::memchr(body.data(), '\0', body.size()) == nullptr) {
    // Its buffers grow to the largest text read and are reused: one parser a thread.
    ThreadBuffers<Reader> reader;
    simdjson::dom::parser& parser = reader.get().parser;
    simdjson::dom::element root;
    std::optional<Json> value;
    if (parser.parse(body.data(), body.size()).get(root) == simdjson::SUCCESS) {
      value.emplace();
      if (!FastReader::build(root, *value, 0)) value.reset();
    }
    // A huge text's buffers are not kept.
    if (parser.capacity() > kKeepReaderBytes) parser = simdjson::dom::parser();
    if (value) return value;
  }
  return parseByFallback(text, error, deep);
}

std::optional<Json> Json::parseByFallback(std::string_view text, std::string* error, Deep deep) {
  // The library takes a NUL byte for the end of the text; JSON never holds a raw one.
  if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size())) {
    if (error)
      *error = "NUL byte at " +
               position(text, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    return std::nullopt;
  }
  Builder builder(deep);
  if (!Library::sax_parse(text.begin(), text.end(), &builder)) {
    if (error) *error = builder.error_.empty() ? "not JSON" : builder.error_;
    return std::nullopt;
  }
  return std::move(builder.root);
}

}  // namespace lr
