// Trigger enter / stay / exit: exact per fixed step, de-duplicated, and closed off when a side
// leaves the simulation.

#include <gtest/gtest.h>

#include <ostream>

#include "physics_fixture.h"
#include "platform/engine/log.h"

namespace lr::test {
namespace {

class TriggerTest : public PhysicsTest {};

// A ball at 5 units/s (0.1 per step at 50 steps/s) crosses a 2-unit gate: its surface is
// inside while the centre is within 1.5 of the gate's. Positions after step k are
// -5.05 + 0.1 k, so steps 36..65 overlap and no step sits on a boundary.
TEST_F(TriggerTest, BodyPassingThroughGetsEnterEveryStayAndExitOnTheExactSteps) {
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  record(gate);
  GameObject& ball = this->ball("Ball", {-5.05f, 0, 0}, 0.5f, false);
  record(ball);
  ball.getComponent<Rigidbody>()->setVelocity({5, 0, 0});

  steps(80);

  for (const std::string receiver : {"Gate", "Ball"}) {
    const std::string other = receiver == "Gate" ? "Ball" : "Gate";
    std::vector<std::string> expected{"enter:" + other};
    for (int i = 0; i < 30; ++i) expected.push_back("stay:" + other);
    expected.push_back("exit:" + other);
    EXPECT_EQ(notesOf(receiver), expected) << receiver;
  }
  std::vector<int64_t> stayFrames;
  for (const PhysicsNote& n : physicsJournal()) {
    if (n.receiver != "Ball") continue;
    if (n.what == "enter") {
      EXPECT_EQ(n.frame, 36);
      // Delivered after the step that moved it in, with the pose of that step.
      EXPECT_GT(n.receiverPosition.x, -1.5f);
      EXPECT_LT(n.receiverPosition.x, -1.4f);
    }
    if (n.what == "stay") stayFrames.push_back(n.frame);
    if (n.what == "exit") {
      EXPECT_EQ(n.frame, 66);
      EXPECT_GT(n.receiverPosition.x, 1.5f);
    }
  }
  ASSERT_EQ(stayFrames.size(), 30u);
  EXPECT_EQ(stayFrames.front(), 36);
  EXPECT_EQ(stayFrames.back(), 65);
}

TEST_F(TriggerTest, FastBodyIsSeenOnTheStepItIsInsideNotOnBoundsOnly) {
  // A sphere that passes near the gate's corner: its bounds overlap the gate's bounds on
  // several steps, its surface never touches the gate.
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  record(gate);
  GameObject& ball = this->ball("Ball", {-5.05f, 1.9f, 1.9f}, 0.5f, false);
  ball.getComponent<Rigidbody>()->setVelocity({5, 0, 0});
  steps(80);
  EXPECT_TRUE(notesOf("Gate").empty());
}

TEST_F(TriggerTest, TwoCollidersOfOneBodyAreTwoPairs) {
  // A body with a child collider: each collider has its own enter; the body's object also
  // hears about its child's pairs.
  GameObject& gate = box("Gate", {0, 0, 0}, {4, 4, 4}, true);
  record(gate);
  GameObject& car = this->ball("Car", {0, 0, 0}, 0.5f, false);
  record(car);
  GameObject& bumper = box("Bumper", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &car);
  record(bumper);
  steps(1);
  EXPECT_EQ(count("Gate", "enter"), 2);
  EXPECT_EQ(notesOf("Bumper"), (std::vector<std::string>{"enter:Gate", "stay:Gate"}));
  // The body's object: its own collider's pair and its child's.
  EXPECT_EQ(count("Car", "enter"), 2);
  EXPECT_EQ(count("Car", "stay"), 2);
  EXPECT_EQ(bumper.getComponent<Collider>()->attachedRigidbody(), car.getComponent<Rigidbody>());
}

TEST_F(TriggerTest, StaticAgainstStaticAndTriggerOnIgnoredLayerReportNothing) {
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  record(gate);
  box("Post", {0, 0, 0}, {1, 1, 1});  // no body: static, never a trigger pair
  GameObject& ghost = ball("Ghost", {0, 0, 0}, 0.5f, false);
  ghost.setLayer(9);
  gate.setLayer(8);
  physics.ignoreLayerCollision(8, 9);
  steps(3);
  EXPECT_TRUE(notesOf("Gate").empty());
  physics.ignoreLayerCollision(8, 9, false);
  steps(1);
  EXPECT_EQ(notesOf("Gate"), (std::vector<std::string>{"enter:Ghost", "stay:Ghost"}));
}

TEST_F(TriggerTest, SleepingBodyInsideKeepsStayingWithoutFalseExit) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& zone = box("Zone", {0, 1, 0}, {4, 4, 4}, true);
  record(zone);
  GameObject& crate = world.createObject("Crate");
  crate.transform().setPosition({0, 0.5f, 0});
  crate.addComponent<BoxCollider>();
  auto& rb = crate.addComponent<Rigidbody>();
  steps(300);
  EXPECT_TRUE(rb.isSleeping());
  EXPECT_EQ(count("Zone", "enter"), 1);
  EXPECT_EQ(count("Zone", "stay"), 300);
  EXPECT_EQ(count("Zone", "exit"), 0);
}

// Leaving the simulation while inside: each live side gets one exit, nothing after.
struct LeaveCase {
  const char* name;
  std::function<void(World&, GameObject& gate, GameObject& ball)> leave;
  std::vector<std::string> gateHears, ballHears;
};

// Test names and ctest names show the case's name, not the parameter's raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class TriggerLeaveTest : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, LiveSidesGetOneExit) {
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  record(gate);
  GameObject& ball = this->ball("Ball", {0, 0, 0}, 0.5f, false);
  record(ball);
  steps(2);
  ASSERT_EQ(count("Gate", "enter"), 1);
  physicsJournal().clear();

  GetParam().leave(world, gate, ball);
  steps(4);

  EXPECT_EQ(notesOf("Gate"), GetParam().gateHears);
  EXPECT_EQ(notesOf("Ball"), GetParam().ballHears);
}

const std::vector<std::string> kNothing;

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerLeaveTest,
    ::testing::Values(LeaveCase{"BallDeactivated",
                                [](World&, GameObject&, GameObject& b) { b.setActive(false); },
                                {"exit:Ball"},
                                kNothing},
                      LeaveCase{"BallDestroyed",
                                [](World& w, GameObject&, GameObject& b) { w.destroy(b); },
                                {"exit:Ball"},
                                kNothing},
                      LeaveCase{"BallColliderDisabled",
                                [](World&, GameObject&, GameObject& b) {
                                  b.getComponent<Collider>()->setEnabled(false);
                                },
                                {"exit:Ball"},
                                {"exit:Gate"}},
                      LeaveCase{"BallBodyAndColliderDestroyed",
                                [](World& w, GameObject&, GameObject& b) {
                                  w.destroy(*b.getComponent<Rigidbody>());
                                  w.destroy(*b.getComponent<Collider>());
                                },
                                {"exit:Ball"},
                                {"exit:Gate"}},
                      LeaveCase{"GateDeactivated",
                                [](World&, GameObject& g, GameObject&) { g.setActive(false); },
                                kNothing,
                                {"exit:Gate"}},
                      LeaveCase{"GateColliderDestroyed",
                                [](World& w, GameObject& g, GameObject&) {
                                  w.destroy(*g.getComponent<Collider>());
                                },
                                {"exit:Ball"},
                                {"exit:Gate"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ExitOnDeactivationIsImmediateAndReentryEntersAgain) {
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  record(gate);
  GameObject& ball = this->ball("Ball", {0, 0, 0}, 0.5f, false);
  steps(1);
  ball.setActive(false);
  EXPECT_EQ(notesOf("Gate").back(), "exit:Ball");  // before any further step
  ball.setActive(true);
  steps(1);
  EXPECT_EQ(notesOf("Gate"), (std::vector<std::string>{"enter:Ball", "stay:Ball", "exit:Ball",
                                                       "enter:Ball", "stay:Ball"}));
}

TEST_F(TriggerTest, ObjectDestroyedByItsCallbackHearsNothingMore) {
  // The ball enters two gates in one step and destroys itself on the first enter.
  GameObject& a = box("GateA", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& b = box("GateB", {0.5f, 0, 0}, {2, 2, 2}, true);
  record(a);
  record(b);
  GameObject& ball = this->ball("Ball", {0, 0, 0}, 0.5f, false);
  record(ball).react = [](EventRecorder& self, const std::string&) {
    self.world().destroy(self.gameObject());
  };
  steps(3);
  EXPECT_EQ(notesOf("Ball").size(), 1u);
  // The gates heard the whole visit: in, inside, out when the ball went at the frame's end.
  for (const char* gate : {"GateA", "GateB"})
    EXPECT_EQ(notesOf(gate), (std::vector<std::string>{"enter:Ball", "stay:Ball", "exit:Ball"}))
        << gate;
}

TEST_F(TriggerTest, KinematicBodyMovedByTransformTriggers) {
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  record(gate);
  GameObject& mover = ball("Mover", {-3.05f, 0, 0}, 0.5f);
  mover.getComponent<Rigidbody>()->isKinematic = true;
  for (int i = 0; i < 60; ++i) {
    mover.transform().translate({0.1f, 0, 0});
    world.tick(0.02);
  }
  EXPECT_EQ(count("Gate", "enter"), 1);
  EXPECT_EQ(count("Gate", "exit"), 1);
  EXPECT_EQ(count("Gate", "stay"), 30);
}

}  // namespace
}  // namespace lr::test
