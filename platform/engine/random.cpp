#include "platform/engine/random.h"

#include <random>

namespace lr {

namespace {
struct State {
  uint64_t seed = std::random_device{}();
  std::mt19937_64 engine{seed};
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void Random::seed(uint64_t seed) {
  state().seed = seed;
  state().engine.seed(seed);
}

uint64_t Random::currentSeed() { return state().seed; }

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(state().engine);
}

float Random::range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  // Drawn as a fraction so both ends can come out, as scene authors expect of a range.
  const double t =
      static_cast<double>(state().engine() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace lr
