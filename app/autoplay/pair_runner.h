#pragma once
// Plays pairs with the level bot on virtual time, each in a game of its own: a fresh data
// folder (never the player's), progress that opens just that pair, the gameplay scene loaded
// as the level selection would load it, and frames until the outcome dialog shows or the
// time limit passes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "app/autoplay/pair.h"
#include "app/autoplay/result.h"

namespace lr::autoplay {

struct RunOptions {
  // Where scenes come from; empty: the game's assets folder.
  std::filesystem::path assetsRoot;
  // Where each run's data folder is made. Empty: the system's temporary folder, and the
  // folder is removed after the run; otherwise it is kept there for a look at its log.
  std::filesystem::path scratch;
  std::optional<uint64_t> seed;
  double dt = 1.0 / 60.0;
  // Game seconds after which a pair counts as lost.
  double limit = 600;
  // Real seconds the game may stand still (time scale 0, no panel to answer) before the bot
  // gives up on it.
  double frozenLimit = 5;
  // When set, a line of what the bot sees every second of frames.
  std::ostream* trace = nullptr;
};

PairResult runPair(const Pair& pair, const RunOptions& options);

// Every pair in turn: one JSON line each as it ends, then the table. True when all were won.
bool runPairs(const std::vector<Pair>& pairs, const RunOptions& options, std::ostream& out);

}  // namespace lr::autoplay
