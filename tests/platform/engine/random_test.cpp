/*
 * Checks that the generator replays the same draws after the same seed and keeps its results in
 * range. Both tests seed first because the generator's state is static and outlives a test.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace lr {
namespace {

// Alternates int and float draws, 100 in all, so a seed must fix the mixed sequence and not just
// one overload.
std::vector<float> draws() {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(Random::range(0, 1000)));
    out.push_back(Random::range(-2.0f, 2.0f));
  }
  return out;
}

TEST(RandomTest, TheSameSeedRepeatsTheSameDraws) {
  Random::seed(42);
  const auto first = draws();
  Random::seed(42);
  EXPECT_EQ(draws(), first);
  EXPECT_EQ(Random::currentSeed(), 42u);
  Random::seed(43);
  EXPECT_NE(draws(), first);
}

TEST(RandomTest, RangesStayInsideAndEmptyRangesGiveTheirStart) {
  Random::seed(7);
  for (int i = 0; i < 10000; ++i) {
    // Ints exclude the upper end, so 3 to 6 gives 3, 4 or 5; floats may return theirs.
    const int n = Random::range(3, 6);
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 6);
    const float f = Random::range(-1.5f, 0.5f);
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 0.5f);
  }
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::range(5, 2), 5);
  EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Random::range(2.0f, -1.0f), 2.0f);
}

}  // namespace
}  // namespace lr
