#pragma once
// A (mode, level) pair of the story: mode 0..5 as the progress record numbers it, level 1..15.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr::autoplay {

inline constexpr int kModes = 6;
inline constexpr int kLevels = 15;

struct Pair {
  int mode = 0;
  int level = 1;
  friend bool operator==(const Pair&, const Pair&) = default;
};

// "MODE:LEVEL" ("3:5") or "all"; nullopt for anything else (a mode outside 0..5, a level
// outside 1..15, extra characters).
std::optional<std::vector<Pair>> parsePairs(std::string_view text);

std::vector<Pair> allPairs();

std::string toString(const Pair& pair);  // "3:5"

}  // namespace lr::autoplay
