#pragma once
// What one bot run of a pair came to, as one JSON line, and the table over many runs.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay/pair.h"
#include "platform/engine/json.h"

namespace lr::autoplay {

struct PairResult {
  Pair pair;
  bool won = false;
  // Why it was lost, as the player was told (the failed dialog's reason) or as the bot saw
  // it ("time limit", "no player object", ...); empty for a win.
  std::string reason;
  double seconds = 0;  // game time from the level's start to its outcome
  int64_t coinsBefore = 0;
  int64_t coinsAfter = 0;
  int64_t frames = 0;
  uint64_t seed = 0;
};

// {"mode":0,"level":1,"result":"won","reason":"","seconds":12.5,"coinsBefore":0,
//  "coinsAfter":500,"frames":750,"seed":1}
Json toJson(const PairResult& result);
std::string toJsonLine(const PairResult& result);
// The inverse of toJsonLine; nullopt for a line that is not one (the reason in *error).
std::optional<PairResult> fromJsonLine(std::string_view line, std::string* error = nullptr);

// Mode by level, each cell the seconds to win ("x" lost, "." not run; several runs of a pair:
// the slowest win, or "x" when any run lost), then the wins, the slowest pair and the median
// time to win.
void printTable(const std::vector<PairResult>& results, std::ostream& out);

}  // namespace lr::autoplay
