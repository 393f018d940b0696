/*
 * Checks integer addition and subtraction that stop at the type's limits instead of overflowing,
 * with a table of both results per pair and a wider type at the end.
 */
#include "platform/engine/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lr {
namespace {

TEST(Saturating, AddsAndSubtractsExactlyInRangeAndStopsAtTheLimits) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int a, b, sum, difference;
  };
  const Case cases[] = {
      {2, 3, 5, -1},
      {-7, 4, -3, -11},
      {kMax - 1, 1, kMax, kMax - 2},
      {kMax, 1, kMax, kMax - 1},
      {kMax, kMax, kMax, 0},
      {kMin, -1, kMin, kMin + 1},
      {kMin, 1, kMin + 1, kMin},
      {0, kMin, kMin, kMax},  // -kMin does not fit: the difference stops at the maximum
      {-1, kMin, kMin, kMax},
      {kMin, kMin, kMin, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(saturatingSub(c.a, c.b), c.difference);
  }
  // int64_t is named because the two arguments have different types.
  EXPECT_EQ(saturatingAdd<int64_t>(INT64_MAX, 500), INT64_MAX);
  // Evaluated at compile time, where a signed overflow would be an error.
  static_assert(saturatingAdd(kMax, 500) == kMax);
}

}  // namespace
}  // namespace lr
