#pragma once
// What both fast JSON readers (lr::Json and the scene reader's JsonTree) need around
// simdjson's document. No simdjson header here: the count is a template over its containers.

#include <cstddef>
#include <string_view>

namespace lr::detail {

// Elements or members of a simdjson container: its size() saturates at 0xFFFFFF.
template <typename Container>
size_t elementCount(const Container& c) {
  size_t n = c.size();
  if (n < 0xFFFFFF) return n;
  n = 0;
  for (auto it = c.begin(); it != c.end(); ++it) ++n;
  return n;
}

// The text to hand simdjson: nlohmann skips a UTF-8 byte order mark (some editors write one),
// simdjson does not.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace lr::detail
