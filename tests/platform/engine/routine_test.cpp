/*
 * Checks coroutines that components start and the world resumes from its tick. A routine runs
 * inside startRoutine up to its first wait and later parts run during ticks, so the tests tick a
 * number of 0.1 s frames and compare journal lines in between. The world's count of routines shows
 * that finished or stopped ones are gone. A destructor also writes to the journal, which makes the
 * release of a coroutine's locals visible.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "recorder.h"

namespace lr::test {
namespace {

using Lines = std::vector<std::string>;

class Actor : public Component {
  LR_COMPONENT(Actor)
  static void describe(TypeBuilder<Actor>& t) { t.method("Script", &Actor::Script); }

  Routine Script() {
    journal().push_back("begin");
    co_await wait(1);
    journal().push_back("after 1s game");
    co_await waitRealtime(2);
    journal().push_back("after 2s real");
  }
  Routine Child(int n) {
    for (int i = 0; i < n; ++i) {
      journal().push_back("child " + std::to_string(i));
      co_await nextFrame();
    }
  }
  // The child's first step runs at once, and the parent goes on in the frame where the child ends:
  // with 2 children, "child 0" comes at the start, "child 1" after one frame and "parent end"
  // after two.
  Routine Parent(int children = 2) {
    journal().push_back("parent begin");
    co_await Child(children);
    journal().push_back("parent end");
  }
  Routine WaitFor(std::shared_ptr<AsyncOperation> op) {
    co_await until(op);
    journal().push_back("op done");
  }
  // Reads self after a frame wait, because startRoutine has to return the id before the test can
  // store it there.
  Routine StopSelf() {
    co_await nextFrame();
    journal().push_back("stopping self");
    stopRoutine(self);
    co_await nextFrame();
    journal().push_back("never");
  }
  Routine Forever() {
    // A local with a destructor: destroying the frame must run it.
    struct Guard {
      ~Guard() { journal().push_back("guard destroyed"); }
    } guard;
    for (;;) co_await nextFrame();
  }
  RoutineId self;
};

struct Waiter : Component {
  LR_COMPONENT(Waiter)
  static void describe(TypeBuilder<Waiter>&) {}
  Routine Go(double s) {
    co_await wait(s);
    journal().push_back("resumed");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    actor = &world.createObject("A").addComponent<Actor>();
    // The journal is shared by the whole program, so lines left by an earlier test are dropped
    // here.
    takeJournal();
  }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.tick(dt);
  }
  World world;
  Actor* actor = nullptr;
};

TEST_F(RoutineTest, GameTimeWaitsStopWhilePausedRealTimeWaitsDoNot) {
  actor->startRoutine(actor->Script());
  EXPECT_EQ(takeJournal(), (Lines{"begin"})) << "runs at once up to its first wait";
  world.setTimeScale(0);
  frames(30);
  EXPECT_TRUE(takeJournal().empty()) << "3 s of real time, no game time";
  world.setTimeScale(1);
  frames(9);
  EXPECT_TRUE(takeJournal().empty());
  frames(1);
  EXPECT_EQ(takeJournal(), (Lines{"after 1s game"}));
  world.setTimeScale(0);
  // The real-time wait starts when the game-time wait ends, so 19 frames make 1.9 s and the
  // twentieth completes 2 s, with game time standing still throughout.
  frames(19);
  EXPECT_TRUE(takeJournal().empty());
  frames(1);
  EXPECT_EQ(takeJournal(), (Lines{"after 2s real"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToTheEnd) {
  actor->startRoutine(actor->Parent());
  EXPECT_EQ(takeJournal(), (Lines{"parent begin", "child 0"}));
  frames(1);
  EXPECT_EQ(takeJournal(), (Lines{"child 1"}));
  frames(1);
  EXPECT_EQ(takeJournal(), (Lines{"parent end"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitsForAnOperation) {
  auto op = std::make_shared<AsyncOperation>();
  actor->startRoutine(actor->WaitFor(op));
  frames(5);
  EXPECT_TRUE(takeJournal().empty());
  op->complete();
  frames(1);
  EXPECT_EQ(takeJournal(), (Lines{"op done"}));
}

TEST_F(RoutineTest, StoppingRunsDestructorsAndIsIdempotent) {
  RoutineId id = actor->startRoutine(actor->Forever());
  EXPECT_TRUE(actor->isRunning(id));
  frames(3);
  actor->stopRoutine(id);
  // No tick lies between the stop and this check, so the coroutine's frame is destroyed inside
  // stopRoutine.
  EXPECT_EQ(takeJournal(), (Lines{"guard destroyed"}));
  EXPECT_FALSE(actor->isRunning(id));
  actor->stopRoutine(id);  // finished: no effect
  actor->stopRoutine(RoutineId{});
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
  actor->self = actor->startRoutine(actor->StopSelf());
  frames(1);
  // It stopped itself while running, so it is destroyed once it suspends.
  EXPECT_EQ(takeJournal(), (Lines{"stopping self"}));
  EXPECT_EQ(world.routines().count(), 0u);
  frames(3);
  EXPECT_TRUE(takeJournal().empty());
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithComponentObjectDeactivationAndScene) {
  struct Case {
    const char* name;
    std::function<void(World&, Actor&)> end;
  };
  const Case cases[] = {
      {"component destroyed", [](World& w, Actor& a) { w.destroy(a); }},
      {"object destroyed", [](World& w, Actor& a) { w.destroy(a.gameObject()); }},
      {"object deactivated", [](World&, Actor& a) { a.gameObject().setActive(false); }},
      {"scene unloaded", [](World& w, Actor&) { w.switchScene("Other", 1, nullptr); }},
  };
  // Each case gets a fresh World because the endings change it. Parent(100) is far from done after
  // three ticks, so "parent end" could come only from a wrongly resumed parent. Two ticks follow
  // the ending so that one taking effect later also counts.
  for (const Case& c : cases) {
    World w;
    auto& a = w.createObject("A").addComponent<Actor>();
    a.startRoutine(a.Forever());
    a.startRoutine(a.Parent(100));
    w.tick(0.1);
    takeJournal();
    c.end(w, a);
    w.tick(0.1);
    w.tick(0.1);
    const Lines j = takeJournal();
    EXPECT_EQ(w.routines().count(), 0u) << c.name;
    EXPECT_NE(std::find(j.begin(), j.end(), "guard destroyed"), j.end()) << c.name;
    EXPECT_EQ(std::find(j.begin(), j.end(), "parent end"), j.end()) << c.name;
  }
}

TEST_F(RoutineTest, BadWaitsAreReportedAndContinueNextFrame) {
  LogCapture log;
  // Each bad time logs one line and then acts as a wait of one frame, so the three routines still
  // reach "resumed".
  for (double bad : {-1.0, double(NAN), double(INFINITY)}) {
    auto& w = world.createObject("W").addComponent<Waiter>();
    w.startRoutine(w.Go(bad));
  }
  frames(1);
  EXPECT_EQ(takeJournal(), (Lines{"resumed", "resumed", "resumed"}));
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  LogCapture log;
  actor->gameObject().setActive(false);
  // Forever() builds the coroutine before startRoutine can refuse it. Its body has not begun, so
  // Guard does not exist and writes no line.
  EXPECT_TRUE(actor->startRoutine(actor->Forever()).isNull());
  EXPECT_TRUE(takeJournal().empty()) << "the frame is destroyed unstarted (LSan checks)";
  EXPECT_TRUE(log.contains(LogLevel::Error, "Routine not started"));
}

TEST_F(RoutineTest, MethodTableStartsRoutinesByName) {
  const MethodInfo* m = actor->type().findMethod("Script");
  ASSERT_NE(m, nullptr);
  // The result is dropped, yet the routine runs: a call through the method table also starts it on
  // the component.
  m->call(*actor, {});
  EXPECT_EQ(takeJournal(), (Lines{"begin"}));
  EXPECT_EQ(world.routines().count(), 1u);
}

}  // namespace
}  // namespace lr::test
