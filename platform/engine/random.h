#pragma once
// The game's one source of randomness (random activation, spawn choices, ...). Everything
// random draws from here, so `--seed N` makes a whole run repeat exactly.

#include <cstdint>

namespace lr {

class Random {
 public:
  static void seed(uint64_t seed);
  // The seed in use (the last one given, or the one picked at start).
  static uint64_t currentSeed();
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float value();
};

}  // namespace lr
