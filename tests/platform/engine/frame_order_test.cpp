// Where timed calls and routines run inside a frame, and when a routine started during a
// frame resumes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder.h"

namespace lr::test {
namespace {

using Lines = std::vector<std::string>;

// Notes its per-frame callbacks, timed calls and routine steps, tagged with the frame.
class Probe : public Component {
  LR_COMPONENT(Probe)
  void update() override {
    note("update");
    if (startInUpdate) {
      startInUpdate = false;
      startRoutine(Waits(0));
    }
  }
  void lateUpdate() override { note("late"); }
  void Timed() { note("timed"); }
  void StartFromTimedCall() {
    note("timed");
    startRoutine(Waits(0));
  }
  Routine Waits(double seconds) {
    note("routine begins");
    co_await wait(seconds);
    note("routine resumes");
  }
  static void describe(TypeBuilder<Probe>& t) {
    t.method("Timed", &Probe::Timed);
    t.method("StartFromTimedCall", &Probe::StartFromTimedCall);
  }
  bool startInUpdate = false;

 private:
  void note(const std::string& what) {
    journal().push_back(std::to_string(world().time().frameCount) + " " + what);
  }
};

class FrameOrderTest : public ::testing::Test {
 protected:
  FrameOrderTest() {
    probe = &world.createObject("P").addComponent<Probe>();
    world.tick(0.1);  // frame 1: starts it
    takeJournal();
  }
  World world;
  Probe* probe = nullptr;
};

TEST_F(FrameOrderTest, TimedCallsThenRoutinesBetweenUpdateAndLateUpdate) {
  // The routine is started first, so the order below is the frame's, not the order of setup.
  probe->startRoutine(probe->Waits(0.1));
  probe->invoke("Timed", 0.1);
  EXPECT_EQ(takeJournal(), (Lines{"1 routine begins"}));
  world.tick(0.1);
  EXPECT_EQ(takeJournal(), (Lines{"2 update", "2 timed", "2 routine resumes", "2 late"}));
}

TEST_F(FrameOrderTest, AZeroWaitStartedDuringAFrameResumesInTheNextFrame) {
  struct Case {
    const char* startedFrom;
    std::function<void(Probe&)> arrange;
    Lines frame2, frame3;
  };
  const Case cases[] = {
      {"update",
       [](Probe& p) { p.startInUpdate = true; },
       {"2 update", "2 routine begins", "2 late"},
       {"3 update", "3 routine resumes", "3 late"}},
      // The timed call runs just before the routines' pass of the same frame.
      {"a timed call",
       [](Probe& p) { p.invoke("StartFromTimedCall", 0.1); },
       {"2 update", "2 timed", "2 routine begins", "2 late"},
       {"3 update", "3 routine resumes", "3 late"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startedFrom);
    World w;
    Probe& p = w.createObject("P").addComponent<Probe>();
    w.tick(0.1);
    takeJournal();
    c.arrange(p);
    w.tick(0.1);
    EXPECT_EQ(takeJournal(), c.frame2);
    w.tick(0.1);
    EXPECT_EQ(takeJournal(), c.frame3);
  }
}

}  // namespace
}  // namespace lr::test
