// What the gameplay screen shows a player, over the repository's gameplay scene: the clock of a
// timed level stands until the player has read the instruction (and through cutscenes), the
// crosshair shows only where tapping shoots, the parking bar only while parking is the task,
// the minimap marks the current objective's goal (and only that one), and the hit flash lies
// under the interface it would otherwise hide.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "gameplay/AutoType.h"
#include "gameplay/CutsceneText.h"
#include "platform/kits/minimap.h"
#include "tests/gameplay/gameplay_scene_fixture.h"

namespace gameplay_test {
namespace {

// The object the minimap must mark as the goal of each level's first objective ("" for none:
// a kill count or the closing fight), written out from the level design.
std::string firstGoal(int mode, int level) {
  switch (level) {
    case 1:
      return "LotZone";  // the lesson's lot, before the bay
    case 5:
      return mode == 3 ? "ShipGoal" : "LandingPoint";
    case 10:
      return mode == 3 ? "ShipGoal" : "Finish1";
    case 3:
    case 4:
    case 7:
    case 8:
    case 11:
    case 14:
      return "Finish1";
    default:
      return "";
  }
}

// Whether the level's first objective is to park a road vehicle.
bool parksFirst(int mode, int level) {
  const std::string goal = firstGoal(mode, level);
  return goal == "Finish1";
}

bool secondLevelCutscene(int mode, int level) {
  return level == 2 && (mode == 2 || mode == 4 || mode == 5);
}

class GameplayHud : public GameplaySceneTest {
 protected:
  AutoType& type() {
    auto* t = world_.findObjectOfType<AutoType>();
    EXPECT_NE(t, nullptr);
    return *t;
  }

  // The goal markers the minimap draws now, by object name.
  std::vector<std::string> goalsOnTheMap() const {
    std::vector<std::string> out;
    const lr::Minimap* map = lr::Minimap::current(world_);
    if (!map) return out;
    for (const lr::Minimap::Icon& icon : map->icons())
      if (icon.goal) out.push_back(icon.item->gameObject().name());
    return out;
  }

  bool shown(const std::string& path) const {
    const lr::GameObject* o = world_.find("Canvas")->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }

  // The opening cutscene, if the level has one: played to its end by its Skip.
  void skipOpeningCutscene() {
    for (CutsceneText* c : world_.findObjectsOfType<CutsceneText>())
      if (!c->lastlevel) c->Skip();
  }

  // OK on the instruction, then what level 2 asks before play goes on: its cutscene in some
  // modes, and the tap tutorial's button.
  void pressOk(int mode, int level, double cutsceneSeconds = 4.1) {
    type().OnOKClick();
    if (level != 2) return;
    if (secondLevelCutscene(mode, level)) advance(cutsceneSeconds, 0.02);
    ASSERT_TRUE(type().TapShoot.alive());
    type().OnclickTutorial(type().TapShoot.get());
  }
};

class HudEveryPair : public GameplayHud,
                     public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(HudEveryPair, TheHudShowsWhatThePairNeedsAndTheClockWaitsForOk) {
  const auto [mode, level] = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(mode, level));
  const Level_Data& data = controller_->Levels.at(static_cast<size_t>(level - 1));
  const float full = static_cast<float>(data.Minutes * 60 + data.Seconds);

  // While the opening cutscene plays and the instruction types and waits, the clock stands at
  // the level's whole time.
  advance(5, 0.02);
  skipOpeningCutscene();
  advance(5, 0.02);
  if (data.isTimeBased) {
    EXPECT_FLOAT_EQ(controller_->LevelTime, full) << "the clock ran before OK";
    const lr::Text* clock = controller_->Game_Elements.Timer_txt.get();
    ASSERT_NE(clock, nullptr);
    const int whole = static_cast<int>(full);
    const std::string mmss = (whole / 60 < 10 ? "0" : "") + std::to_string(whole / 60) + ":" +
                             (whole % 60 < 10 ? "0" : "") + std::to_string(whole % 60);
    EXPECT_EQ(clock->text(), mmss) << "the clock shows the time there is";
  }

  // Then OK: from then on the clock counts (its first tick at once).
  ASSERT_NO_FATAL_FAILURE(pressOk(mode, level));
  advance(2.5, 0.02);
  if (data.isTimeBased) {
    EXPECT_FLOAT_EQ(controller_->LevelTime, full - 3);
  }

  EXPECT_EQ(shown("Crosshair"), tapToShoot(level)) << "the crosshair goes with tap-to-shoot";
  EXPECT_EQ(shown("VehicleButtons/ParkBar"), parksFirst(mode, level));

  const std::string goal = firstGoal(mode, level);
  const std::vector<std::string> goals = goalsOnTheMap();
  if (goal.empty()) {
    EXPECT_TRUE(goals.empty()) << goals.front();
  } else {
    EXPECT_EQ(goals, std::vector<std::string>{goal});
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndLevel, HudEveryPair,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Range(1, 16)),
                         pairName);

// Level 2's cutscene (modes 2, 4 and 5) comes after OK; the clock waits for it as well.
TEST_F(GameplayHud, TheClockStandsThroughTheSecondLevelsCutscene) {
  ASSERT_NO_FATAL_FAILURE(start(2, 2));
  const float full = controller_->LevelTime;
  advance(3, 0.02);
  type().OnOKClick();
  advance(3.9, 0.02);
  EXPECT_FLOAT_EQ(controller_->LevelTime, full) << "during the cutscene";
  advance(0.2, 0.02);
  EXPECT_FLOAT_EQ(controller_->LevelTime, full - 1) << "the first tick as the cutscene ends";
}

// The goal marker moves on with the objectives: one at a time, the opened objective's, and
// none once the last is done. The parking bar comes with a parking objective.
struct ObjectiveSteps {
  int level;
  std::vector<std::string> goals;  // before each completion, then after the last
  std::vector<bool> parkBar;
};
void PrintTo(const ObjectiveSteps& c, std::ostream* os) { *os << "level " << c.level; }

class ObjectiveChain : public GameplayHud, public ::testing::WithParamInterface<ObjectiveSteps> {};

TEST_P(ObjectiveChain, TheGoalMarkerAndTheParkingBarFollowTheOpenObjective) {
  const ObjectiveSteps& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(0, c.level));
  skipOpeningCutscene();
  ASSERT_NO_FATAL_FAILURE(pressOk(0, c.level));
  ASSERT_EQ(c.goals.size(), c.parkBar.size());
  for (size_t i = 0; i < c.goals.size(); ++i) {
    advance(0.1, 0.02);
    const std::vector<std::string> goals = goalsOnTheMap();
    if (c.goals[i].empty()) {
      EXPECT_TRUE(goals.empty()) << "step " << i << ": " << goals.front();
    } else {
      EXPECT_EQ(goals, std::vector<std::string>{c.goals[i]}) << "step " << i;
    }
    EXPECT_EQ(shown("VehicleButtons/ParkBar"), c.parkBar[i]) << "step " << i;
    if (i + 1 < c.goals.size()) GameManager::Instance().TaskComplete();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ObjectiveChain,
    ::testing::Values(ObjectiveSteps{1, {"LotZone", "Finish1", ""}, {false, true, false}},
                      ObjectiveSteps{2, {"", "Finish1", ""}, {false, true, false}},
                      ObjectiveSteps{9, {"", "Finish1", ""}, {false, true, false}},
                      ObjectiveSteps{3, {"Finish1", ""}, {true, false}}),
    [](const auto& info) { return "level" + std::to_string(info.param.level); });

// Standing in a parking point shows the bar, whatever the objective (a bay the player finds
// before its objective opens shows where the bar would fill); leaving hides it again.
TEST_F(GameplayHud, StandingInAParkingPointShowsTheBar) {
  ASSERT_NO_FATAL_FAILURE(start(0, 2));
  ASSERT_NO_FATAL_FAILURE(pressOk(0, 2));
  EXPECT_FALSE(shown("VehicleButtons/ParkBar")) << "the kills come first on level 2";
  lr::GameObject* bay = world_.find("Levels")->find("Level2/Finish1");
  ASSERT_NE(bay, nullptr);
  bay->setActive(true);  // as if it were open: the player's car drives into it
  lr::GameObject* car = playerObject(0, Player::First);
  auto* body = car->getComponent<lr::Rigidbody>();
  ASSERT_NE(body, nullptr);
  const lr::Vec3 outside = car->transform().position();
  body->movePosition(bay->transform().position() + lr::Vec3{0, 0.6f, 0});
  body->setVelocity({0, 0, 0});
  advance(0.2, 0.02);
  EXPECT_TRUE(shown("VehicleButtons/ParkBar"));
  body->movePosition(outside);
  advance(0.2, 0.02);
  EXPECT_FALSE(shown("VehicleButtons/ParkBar"));
}

// The hit flash is drawn before (under) every part of the interface a player reads or presses
// during play: later siblings draw on top.
TEST_F(GameplayHud, TheHitFlashLiesUnderTheInterface) {
  ASSERT_NO_FATAL_FAILURE(start(0, 2));
  const lr::GameObject* canvas = world_.find("Canvas");
  ASSERT_NE(canvas, nullptr);
  const lr::GameObject* flash = handler_->GetHitImage.get();
  ASSERT_NE(flash, nullptr);
  ASSERT_EQ(flash->parent(), canvas);
  const size_t at = flash->siblingIndex();
  for (const char* hud :
       {"Controls", "VehicleButtons", "PlaneControlButton", "ShipControl", "HealthBar",
        "ControlParent", "Timer", "InstructionText", "GameplayAmount", "PauseButton", "HelpButton",
        "ExitButton", "Crosshair", "Instruction_Panel", "TapShoot"}) {
    const lr::GameObject* o = canvas->find(hud);
    ASSERT_NE(o, nullptr) << hud;
    ASSERT_EQ(o->parent(), canvas) << hud;
    EXPECT_LT(at, o->siblingIndex()) << "the flash covers " << hud;
  }
  handler_->Takedamage(1);
  EXPECT_TRUE(flash->activeSelf()) << "a hit still flashes";
}

// A cutscene fills the screen over the level's interface (the instruction's panel stands
// open behind an opening cutscene, and must not dim its caption), under the dialogs.
TEST_F(GameplayHud, CutscenesCoverTheInterfaceAndLieUnderTheDialogs) {
  ASSERT_NO_FATAL_FAILURE(start(0, 1));
  const lr::GameObject* canvas = world_.find("Canvas");
  ASSERT_NE(canvas, nullptr);
  const lr::GameObject* cutscenes = canvas->find("Cutscenes");
  ASSERT_NE(cutscenes, nullptr);
  ASSERT_TRUE(handler_->Instruction_Panel->activeSelf()) << "open behind the cutscene";
  for (const char* under : {"Instruction_Panel", "TapShoot", "Timer", "HealthBar", "Controls"})
    EXPECT_LT(canvas->find(under)->siblingIndex(), cutscenes->siblingIndex()) << under;
  for (const char* over : {"LevelComplete", "LevelFailed", "PauseMenu", "RevivePanel"})
    EXPECT_GT(canvas->find(over)->siblingIndex(), cutscenes->siblingIndex()) << over;
}

}  // namespace
}  // namespace gameplay_test
