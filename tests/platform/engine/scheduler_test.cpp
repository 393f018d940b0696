/*
 * Checks named calls that a component schedules for later, once or repeating, and that fire while
 * the world ticks. Setup leaves the clock at 0.1 s, so due times count from there, and a call
 * fires in the first frame whose time reaches its due time. The tests read the outcome from the
 * journal, mostly with the per-frame lines filtered out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/log.h"
#include "recorder.h"

namespace lr::test {
namespace {

using Lines = std::vector<std::string>;

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec = &world.createObject("A").addComponent<Recorder>();
    world.tick(0.1);  // past start
    takeJournal();
  }
  // Frames of 0.1 s; returns the journal lines of those frames that are not lifecycle noise.
  Lines run(int frames) {
    Lines out;
    for (int i = 0; i < frames; ++i) {
      world.tick(0.1);
      for (auto& l : takeJournal())
        if (l.find(":update") == std::string::npos && l.find(":lateUpdate") == std::string::npos)
          out.push_back(l);
    }
    return out;
  }
  World world;
  Recorder* rec = nullptr;
};

TEST_F(SchedulerTest, OnceAfterDelay) {
  // Due at 0.1 + 0.25 = 0.35: the frames at 0.2 and 0.3 pass, the one at 0.4 fires.
  rec->invoke("Ping", 0.25);
  EXPECT_TRUE(rec->isInvoking("Ping"));
  EXPECT_TRUE(run(2).empty());
  EXPECT_EQ(run(1), (Lines{"A:Ping"}));
  EXPECT_FALSE(rec->isInvoking("Ping"));
  EXPECT_TRUE(run(5).empty());
}

TEST_F(SchedulerTest, RepeatingKeepsItsPhase) {
  // Due at 0.1 + 0.15 = 0.25, then every 0.3 s: 0.55, 0.85, 1.15 — each in the first 0.1 s
  // frame that reaches it, never drifting to the frame boundary.
  rec->invokeRepeating("Tick", 0.15, 0.3);
  const Lines got = run(11);  // up to t = 1.2
  EXPECT_EQ(got,
            (Lines{"A:Tick@0.300000", "A:Tick@0.600000", "A:Tick@0.900000", "A:Tick@1.200000"}));
}

TEST_F(SchedulerTest, FirstCallAtOnceThenEverySecond) {
  // Zero delay is due at 0.1 and fires in the frame at 0.2; the next is due at 1.1, ten frames
  // after setup. Counting from the firing frame would give 1.2 and miss the last check.
  rec->invokeRepeating("Ping", 0, 1);
  EXPECT_EQ(run(1).size(), 1u);
  EXPECT_EQ(run(8).size(), 0u);
  EXPECT_EQ(run(1).size(), 1u);
}

TEST_F(SchedulerTest, CancelByNameAndAll) {
  rec->invoke("Ping", 0.1);
  rec->invokeRepeating("Tick", 0.1, 0.1);
  rec->cancelInvoke("Ping");
  EXPECT_FALSE(rec->isInvoking("Ping"));
  EXPECT_TRUE(rec->isInvoking("Tick"));
  // Both calls were due in this frame, so one line means that Ping alone was dropped.
  EXPECT_EQ(run(1).size(), 1u);
  rec->cancelInvoke();
  EXPECT_FALSE(rec->isInvoking());
  EXPECT_TRUE(run(5).empty());
}

TEST_F(SchedulerTest, BadDelaysAndUnknownMethodsScheduleNothing) {
  LogCapture log;
  for (double delay : {-1.0, double(NAN), double(INFINITY)}) rec->invoke("Ping", delay);
  // A rate of zero or less is refused because a repeat that does not move forward would stay due
  // for good. The nine errors are 3 delays, 5 pairs and 1 unknown name.
  const std::pair<double, double> repeats[] = {{0, 0}, {0, -1}, {0, NAN}, {0, INFINITY}, {-1, 1}};
  for (auto [delay, rate] : repeats) rec->invokeRepeating("Ping", delay, rate);
  rec->invoke("NoSuchMethod", 1);
  EXPECT_FALSE(rec->isInvoking());
  EXPECT_EQ(world.scheduler().pendingCount(), 0u);
  ASSERT_EQ(log.lines().size(), 9u);
  for (const auto& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Error) << l.text;
  EXPECT_TRUE(run(3).empty()) << "nothing fires, and no busy loop";
}

// Schedules another call from inside a timed call.
class Chainer : public Component {
  LR_COMPONENT(Chainer)
  void First() {
    journal().push_back("First");
    // Due at once, but it waits for the next tick, so a chain of zero-delay calls cannot hold up
    // one frame.
    invoke("Second", 0);
  }
  void Second() { journal().push_back("Second"); }
  static void describe(TypeBuilder<Chainer>& t) {
    t.method("First", &Chainer::First);
    t.method("Second", &Chainer::Second);
  }
};

TEST_F(SchedulerTest, CallsAddedWhileDispatchingRunOnTheNextPass) {
  auto& c = world.createObject("C").addComponent<Chainer>();
  c.invoke("First", 0);
  EXPECT_EQ(run(1), (Lines{"First"}));
  EXPECT_EQ(run(1), (Lines{"Second"}));
}

TEST_F(SchedulerTest, CallsDieWithTheirComponent) {
  rec->invokeRepeating("Ping", 0.1, 0.1);
  // Ping is due in the very next frame, yet no line for it appears: the pending call goes with its
  // component.
  world.destroy(rec->gameObject());
  EXPECT_EQ(run(3), (Lines{"A:onDisable", "A:onDestroy"}));
  EXPECT_EQ(world.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, ThousandsOfRepeatsAllFire) {
  std::vector<Recorder*> recs;
  for (int i = 0; i < 2000; ++i) {
    auto& r = world.createObject("R").addComponent<Recorder>();
    // Delays run from 0 to 0.3 s. The longest is due at 0.4 and then up to 2.2, the end of the 20
    // counted frames, which is 10 calls; with no delay, 0.3 to 2.1 gives 10 as well, after the
    // call in the uncounted first frame.
    r.invokeRepeating("Ping", 0.05 * (i % 7), 0.2);
    recs.push_back(&r);
  }
  world.tick(0.1);
  takeJournal();
  size_t pings = 0;
  for (int f = 0; f < 20; ++f) {
    world.tick(0.1);
    for (auto& l : takeJournal()) pings += l == "R:Ping";
  }
  // 2 s of repeats at 0.2 s: every entry fires 10 times (phases differ, counts do not).
  EXPECT_EQ(pings, 2000u * 10u);
}

}  // namespace
}  // namespace lr::test
