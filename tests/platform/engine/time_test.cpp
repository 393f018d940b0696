/*
 * Feeds a World chosen frame lengths and checks how game time, real time and fixed steps follow
 * from them, with a Recorder counting the updates it receives. Time moves only through tick() or
 * runFor(), so the results do not depend on the machine's speed.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace lr::test {
namespace {

TEST(TimeTest, FixedStepsFollowScaledTime) {
  World world;
  auto& rec = world.createObject("A").addComponent<Recorder>();
  for (int i = 0; i < 60; ++i) world.tick(1.0 / 60.0);
  EXPECT_EQ(rec.fixedUpdates, 50) << "one second at 0.02 s per fixed step";
  EXPECT_NEAR(world.time().time, 1.0, 1e-9);
  EXPECT_EQ(world.time().frameCount, 60);
}

TEST(TimeTest, ZeroTimeScaleStopsGameTimeAndFixedStepsButNotRealTime) {
  World world;
  auto& rec = world.createObject("A").addComponent<Recorder>();
  world.setTimeScale(0);
  for (int i = 0; i < 30; ++i) world.tick(0.1);
  EXPECT_EQ(rec.fixedUpdates, 0);
  EXPECT_EQ(world.time().time, 0);
  EXPECT_EQ(world.time().deltaTime, 0);
  EXPECT_NEAR(world.time().realtimeSinceStartup(), 3.0, 1e-9);
  EXPECT_EQ(rec.updates, 30) << "updates still run while paused";
}

TEST(TimeTest, LongStallIsCappedAndBadScalesRefused) {
  World world;
  world.tick(5.0);
  // Game time takes the capped step, while unscaled time takes the full 5 s.
  EXPECT_NEAR(world.time().time, world.time().maximumDeltaTime, 1e-6);
  EXPECT_NEAR(world.time().unscaledTime, 5.0, 1e-9);
  world.setTimeScale(2);
  for (float bad : {-1.0f, std::nanf(""), INFINITY}) world.setTimeScale(bad);
  EXPECT_EQ(world.timeScale(), 2);
  world.tick(std::nan(""));
  EXPECT_NEAR(world.time().unscaledTime, 5.0, 1e-9) << "a NaN frame counts as zero";
}

TEST(TimeTest, RunForAdvancesExactlyTheGameTime) {
  World world;
  // The clock steps 0.01 s, so 3 s of game time takes 3.0 / 0.01 = 300 frames.
  VirtualClock clock(0.01);
  world.runFor(clock, 3.0);
  EXPECT_NEAR(world.time().time, 3.0, 1e-6);
  EXPECT_EQ(world.time().frameCount, 300);
}

}  // namespace
}  // namespace lr::test
