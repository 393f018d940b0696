/*
 * Checks tweens by recording what they do: the values they apply and the game times at which they
 * end. A tween is a component on its owner's object; it applies its start value at once, moves on
 * with each world tick, and after its end value makes the end call and is removed. Most frames are
 * 0.25 s, which binary floating point holds exactly, so times add up without rounding.
 */
#include "platform/kits/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

// A bare component to own tweens. It can be destroyed while its object lives on, which lets a test
// look for a leftover tween there.
class Owner : public lr::Component {
  LR_COMPONENT(Owner)
  static void describe(lr::TypeBuilder<Owner>&) {}
};

struct Recorder {
  std::vector<float> values;
  std::vector<double> endTimes;
};

class TweenTest : public ::testing::Test {
 protected:
  // Both callbacks write into the fixture's recorder, so a test that starts several tweens must
  // clear it in between.
  lr::Tween& start(float from, float to, float duration) {
    return lr::Tween::start(
        owner_, from, to, duration, [this](float v) { rec_.values.push_back(v); },
        [this] { rec_.endTimes.push_back(world_.time().time); });
  }
  lr::World world_;
  lr::GameObject& object_ = world_.createObject("Fader");
  Owner& owner_ = object_.addComponent<Owner>();
  Recorder rec_;
};

TEST_F(TweenTest, RunsFromStartToEndOverTheDurationThenCallsBackOnce) {
  world_.tick(0.25);  // the tween counts from when it starts, not from the world's start
  const double t0 = world_.time().time;
  lr::Tween& tween = start(1, 0, 1);
  ASSERT_EQ(rec_.values.size(), 1u);
  EXPECT_EQ(rec_.values[0], 1.0f);
  for (int i = 0; i < 3; ++i) world_.tick(0.25);
  EXPECT_TRUE(tween.running());
  EXPECT_TRUE(rec_.endTimes.empty());
  EXPECT_FLOAT_EQ(rec_.values.back(), 0.25f);
  // This frame finishes the tween and removes it, so the reference is not used from here on.
  world_.tick(0.25);
  ASSERT_EQ(rec_.endTimes.size(), 1u);
  EXPECT_DOUBLE_EQ(rec_.endTimes[0] - t0, 1.0);
  EXPECT_EQ(rec_.values.back(), 0.0f);  // exactly the end value
  for (size_t i = 1; i < rec_.values.size(); ++i) EXPECT_LE(rec_.values[i], rec_.values[i - 1]);
  for (int i = 0; i < 4; ++i) world_.tick(0.25);
  EXPECT_EQ(rec_.endTimes.size(), 1u);
  EXPECT_EQ(object_.getComponent<lr::Tween>(), nullptr);  // removed once done
}

TEST_F(TweenTest, FollowsGameTimeSoTimeScaleZeroHoldsIt) {
  start(0, 10, 1);
  world_.tick(0.25);
  world_.tick(0.25);
  world_.setTimeScale(0);
  for (int i = 0; i < 10; ++i) world_.tick(0.25);
  EXPECT_TRUE(rec_.endTimes.empty());
  // Two frames make 0.5 s of 1 s, so the value stands at 5; the ten frames at scale 0 add nothing,
  // and two more finish it.
  EXPECT_FLOAT_EQ(rec_.values.back(), 5.0f);
  world_.setTimeScale(1);
  world_.tick(0.25);
  EXPECT_TRUE(rec_.endTimes.empty());
  world_.tick(0.25);
  EXPECT_EQ(rec_.endTimes.size(), 1u);
  EXPECT_EQ(rec_.values.back(), 10.0f);
}

TEST_F(TweenTest, CancelStopsWithoutTheEndCall) {
  lr::Tween& tween = start(0, 1, 1);
  world_.tick(0.25);
  // Includes the start value, which was applied before the first tick.
  const size_t applied = rec_.values.size();
  tween.cancel();
  // Eight frames are 2 s, twice the duration, so an end call still pending would have shown up.
  for (int i = 0; i < 8; ++i) world_.tick(0.25);
  EXPECT_EQ(rec_.values.size(), applied);
  EXPECT_TRUE(rec_.endTimes.empty());
}

TEST_F(TweenTest, DiesWithItsOwner) {
  start(0, 1, 1);
  world_.tick(0.25);
  world_.destroy(owner_);
  for (int i = 0; i < 8; ++i) world_.tick(0.25);
  EXPECT_TRUE(rec_.endTimes.empty());
  EXPECT_EQ(object_.getComponent<lr::Tween>(), nullptr);
}

TEST_F(TweenTest, ZeroOrBadDurationEndsOnTheNextFrame) {
  lr::LogCapture log;
  lr::Log::setStderrEnabled(false);
  for (float duration : {0.0f, -2.0f, std::nanf("")}) {
    rec_ = {};
    start(3, 7, duration);
    // The caller gets its reference back before the end call can run, even with no time to wait.
    EXPECT_TRUE(rec_.endTimes.empty()) << "never inside the starting call";
    world_.tick(0.01);
    EXPECT_EQ(rec_.endTimes.size(), 1u) << duration;
    EXPECT_EQ(rec_.values.back(), 7.0f);
  }
  EXPECT_TRUE(log.contains(lr::LogLevel::Error, "not a finite number"));
  lr::Log::setStderrEnabled(true);
}

TEST_F(TweenTest, TheEndCallMayStartTheNextTween) {
  std::vector<float> second;
  // A tween may go without an apply function when just its end matters. It ends on the second
  // frame; the one started from its end call has the last two frames to go from 1 to 0.
  lr::Tween::start(owner_, 0, 1, 0.5f, nullptr, [&] {
    lr::Tween::start(owner_, 1, 0, 0.5f, [&](float v) { second.push_back(v); });
  });
  for (int i = 0; i < 4; ++i) world_.tick(0.25);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), 1.0f);
  EXPECT_EQ(second.back(), 0.0f);
}

}  // namespace
