/*
 * Drives the GameManager of the current world through its completion, loss and timer calls and
 * checks its counters, its status and what reaches the level controller. The manager finds that
 * controller through an active object tagged "GameController", so each test that needs one places
 * a fake there first. The fake copies the manager's state at the moment it is called, which shows
 * whether a status was set before or after the request. The last tests cover a scene with no
 * usable controller and the demo component, whose methods are called by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/ZKRDemo.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "tests/core/core_fixture.h"

namespace {

using core_test::CoreTest;

// Stands in for the level controller: records each decision request with the state it saw.
class FakeController : public lr::Component, public LevelController {
  LR_COMPONENT(FakeController)
  struct Check {
    int reason;
    int objectives;
    std::string status;
  };
  std::vector<Check> checks;
  void OnLevelCheck(int reasonIndex) override {
    // Read inside the callback, not after it: a winning call and the one after it differ only in
    // the status seen at this moment.
    const GameManager& gm = GameManager::Instance();
    checks.push_back({reasonIndex, gm.Objectives, gm.GameStatus});
  }
  static void describe(lr::TypeBuilder<FakeController>&) {}
};

class GameManagerTest : public CoreTest {
 protected:
  FakeController& addController() { return addController(world_); }
  // Takes the world as an argument so that a test can fill a world of its own instead of the
  // fixture's. The tag is what makes the object reachable for the manager.
  static FakeController& addController(lr::World& world) {
    lr::GameObject& holder = world.createObject("LevelController");
    holder.setTag("GameController");
    return holder.addComponent<FakeController>();
  }
  GameManager& gm() { return GameManager::Instance(); }
};

TEST_F(GameManagerTest, InitialValuesOfAFreshProcess) {
  EXPECT_EQ(&GameManager::Instance(), &GameManager::Instance());
  EXPECT_FALSE(gm().Initialized);
  EXPECT_EQ(gm().totalLevelsCount, 15);
  EXPECT_EQ(gm().CurrentLevel, 2);
  EXPECT_EQ(gm().CurrentPlayer, 1);
  EXPECT_TRUE(gm().GameStatus.empty());
  EXPECT_EQ(gm().Objectives, 0);
  EXPECT_FALSE(gm().SessionAd);
}

// The countdown stops at 0. With three objectives the calls leave 2, 1 and 0 with an empty status,
// the fourth sets "Win" and still asks the controller, and further calls are ignored.
TEST_F(GameManagerTest, TaskCompleteStatusCases) {
  struct Step {
    int objectivesAfter;
    const char* statusAfter;
    size_t checksAfter;
  };
  struct Case {
    const char* name;
    int objectives;
    std::vector<Step> steps;  // one TaskComplete each
  };
  const std::vector<Case> cases = {
      // Win outcome with status none, then "Win" and the outcome once more, then ignored.
      {"one objective", 1, {{0, "", 1}, {0, "Win", 2}, {0, "Win", 2}}},
      {"no objectives", 0, {{0, "Win", 1}, {0, "Win", 1}}},
      {"three objectives", 3, {{2, "", 1}, {1, "", 2}, {0, "", 3}, {0, "Win", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lr::World game;  // the current world while it lives: a fresh GameManager for each case
    FakeController& controller = addController(game);
    gm().Objectives = c.objectives;
    for (const Step& step : c.steps) {
      gm().TaskComplete();
      EXPECT_EQ(gm().Objectives, step.objectivesAfter);
      EXPECT_EQ(gm().GameStatus, step.statusAfter);
      // An assertion that ends the test, because back() below needs at least one record.
      ASSERT_EQ(controller.checks.size(), step.checksAfter);
      EXPECT_EQ(controller.checks.back().reason, 0);
      // The count seen in the callback equals the count after the call, so the objective is taken
      // off before the controller is asked.
      EXPECT_EQ(controller.checks.back().objectives, gm().Objectives);
    }
  }
}

TEST_F(GameManagerTest, DoubleLossOnlyWarns) {
  FakeController& controller = addController();
  gm().Objectives = 2;
  gm().GameLoose(1);
  ASSERT_EQ(controller.checks.size(), 1u);
  EXPECT_EQ(controller.checks[0].reason, 1);
  // The status is already "Loose" when the controller is asked.
  EXPECT_EQ(controller.checks[0].status, "Loose");
  EXPECT_FALSE(log_.contains("Game loose being called multiple times !"));

  gm().GameLoose(1);
  gm().GameLoose(0);
  EXPECT_EQ(controller.checks.size(), 1u);
  // Both repeats warn, whatever their reason index, and neither reaches the controller.
  EXPECT_EQ(log_.count("Game loose being called multiple times !"), 2u);
  EXPECT_EQ(gm().GameStatus, "Loose");

  // A completion after the loss still counts down and asks the controller again.
  gm().TaskComplete();
  EXPECT_EQ(gm().Objectives, 1);
  ASSERT_EQ(controller.checks.size(), 2u);
  EXPECT_EQ(controller.checks[1].reason, 0);
  EXPECT_EQ(controller.checks[1].status, "Loose");
}

TEST_F(GameManagerTest, TimerPauseAndResumeReachTheController) {
  FakeController& controller = addController();
  gm().PauseTimer();
  EXPECT_TRUE(controller.TimerPaused);
  gm().ResumeTimer();
  EXPECT_FALSE(controller.TimerPaused);
}

TEST_F(GameManagerTest, WithoutAControllerEachOperationLogsAnErrorAndGoesOn) {
  // An inactive tagged object and an active one without a controller do not count.
  lr::GameObject& hidden = world_.createObject("Hidden");
  hidden.setTag("GameController");
  hidden.addComponent<FakeController>();
  hidden.setActive(false);
  world_.createObject("Plain").setTag("GameController");

  gm().Objectives = 1;
  gm().TaskComplete();
  gm().GameLoose(0);
  gm().PauseTimer();
  gm().ResumeTimer();
  size_t errors = 0;
  for (const lr::LogLine& line : log_.lines())
    if (line.level == lr::LogLevel::Error &&
        line.text.find("\"GameController\"") != std::string::npos)
      ++errors;
  // One error for each of the four calls above; the hidden controller does not silence any of
  // them.
  EXPECT_EQ(errors, 4u);
  // The status still changes, so the level's state stays consistent.
  EXPECT_EQ(gm().Objectives, 0);
  EXPECT_EQ(gm().GameStatus, "Loose");
  EXPECT_TRUE(hidden.getComponent<FakeController>()->checks.empty());
}

TEST_F(GameManagerTest, DemoButtonsForwardUnchanged) {
  FakeController& controller = addController();
  ZKRDemo& demo = world_.createObject("Demo").addComponent<ZKRDemo>();
  const lr::TypeInfo& type = ZKRDemo::staticType();
  gm().Objectives = 1;
  // Called through the type's method table, so the name and the argument conversion are tested
  // along with the forwarding.
  type.findMethod("TaskComplete")->call(demo, {});
  EXPECT_EQ(gm().Objectives, 0);
  type.findMethod("PauseTimer")->call(demo, {});
  EXPECT_TRUE(controller.TimerPaused);
  type.findMethod("ResumeTimer")->call(demo, {});
  EXPECT_FALSE(controller.TimerPaused);
  type.findMethod("GameLoose")->call(demo, 3);
  // Record 0 comes from TaskComplete and record 1 from GameLoose; the timer calls add none. Reason
  // 3 must arrive as it was passed.
  ASSERT_EQ(controller.checks.size(), 2u);
  EXPECT_EQ(controller.checks[1].reason, 3);
  EXPECT_EQ(gm().GameStatus, "Loose");
}

}  // namespace
