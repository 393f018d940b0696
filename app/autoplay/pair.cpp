/*
 * Turns the text of a pair into checked numbers and back, and lists all pairs in order of mode,
 * then level.
 */
#include "app/autoplay/pair.h"

#include <charconv>

namespace lr::autoplay {

namespace {

std::optional<int> wholeIn(std::string_view text, int lo, int hi) {
  int value = 0;
  const char* end = text.data() + text.size();
  // Parsing stops at the first character that is not part of the number, so ptr must reach the
  // end: "5x" fails, and so does "3:5:1", whose level part is "5:1". A number too large for an int
  // sets ec.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<Pair>> parsePairs(std::string_view text) {
  if (text == "all") return allPairs();
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto mode = wholeIn(text.substr(0, colon), 0, kModes - 1);
  const auto level = wholeIn(text.substr(colon + 1), 1, kLevels);
  if (!mode || !level) return std::nullopt;
  return std::vector<Pair>{{*mode, *level}};
}

std::vector<Pair> allPairs() {
  // Six modes of 15 levels make 90 pairs, from 0:1 to 5:15.
  std::vector<Pair> pairs;
  for (int m = 0; m < kModes; ++m)
    for (int l = 1; l <= kLevels; ++l) pairs.push_back({m, l});
  return pairs;
}

std::string toString(const Pair& pair) {
  return std::to_string(pair.mode) + ":" + std::to_string(pair.level);
}

}  // namespace lr::autoplay
