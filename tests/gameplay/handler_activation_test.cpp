// The gameplay handler's scene start and player activation over every mode and level, the
// level-5 and level-10 sections, and the kill rules with level 15's closing sequence.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gameplay/AutoType.h"
#include "gameplay/LevelContext.h"
#include "platform/render/sky.h"
#include "platform/ui/graphics.h"
#include "tests/gameplay/expected_player.h"
#include "tests/gameplay/handler_fixture.h"

namespace gameplay_test {
namespace {

// Differs from the origin and from both ship start points, (5, 0, 5) and (10, 0, 10), so a
// position check can tell which of them placed an object.
const lr::Vec3 kSpawn{3, 1, -7};
const lr::Quat kSpawnTurn = lr::Quat::euler(0, 90, 0);

// Shared helpers for the activation suites: one lists the objects that may be shown, the other
// says which of them a mode and player kind call for.
class ActivationTest : public HandlerTest {
 protected:
  // Every object that can be the player; exactly one is shown after ActivatePlayer.
  std::vector<std::pair<std::string, lr::Ref<lr::GameObject>>> candidates() const {
    // The labels are matched against the strings from expectedName, so a renamed or added player
    // object has to change in both places.
    return {{"Car0", h_->PlayerVehicles[0]},
            {"Car1", h_->PlayerVehicles[1]},
            {"Mode2Car0", h_->Mode2PlayerVehicles[0]},
            {"Mode2Car1", h_->Mode2PlayerVehicles[1]},
            {"Plane", h_->Plane},
            {"Mode2Plane", h_->Mode2Plane},
            {"ShipPlayer", h_->ShipPlayer}};
  }
  // The road vehicles and the plane split the modes differently. Mode 3 gives "Car0" for the first
  // road vehicle but "Mode2Plane" for the plane, so one flag cannot serve both cases.
  std::string expectedName(int mode, Player p) const {
    const bool mode2Set = mode == 1 || mode == 2 || mode == 5;
    switch (p) {
      case Player::First:
        return mode2Set ? "Mode2Car0" : "Car0";
      case Player::Second:
        return mode2Set ? "Mode2Car1" : "Car1";
      case Player::Plane:
        return (mode == 0 || mode == 4) ? "Plane" : "Mode2Plane";
      case Player::Ship:
        return "ShipPlayer";
    }
    return "";
  }
};

// Positions compared within a hair: transforms go through float matrices.
void expectNear(lr::Vec3 a, lr::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The parameter is a mode counted from 0 and a level counted from 1, the same numbering startScene
// takes.
class EveryPair : public ActivationTest,
                  public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryPair, ShowsThePlayerObjectOfTheModeAndLevelWithItsSetUp) {
  const auto [mode, level] = GetParam();
  startScene(mode, level);
  // ActivatePlayer counts levels from zero: level 5 is passed as 4 and level 15 as 14.
  h_->ActivatePlayer(level - 1, kSpawn, kSpawnTurn);
  world_.tick(0.01);  // deferred destroys happen at the end of the frame

  const Player player = expectedPlayer(mode, level);
  const std::string want = expectedName(mode, player);
  // Going through the whole list also proves that the six other candidates stay hidden.
  for (const auto& [name, object] : candidates()) EXPECT_EQ(shown(object), name == want) << name;

  const bool road = player == Player::First || player == Player::Second;
  EXPECT_EQ(shown(h_->Controls), road);
  // Both entries come on for either road vehicle; the index does not follow the vehicle chosen.
  EXPECT_EQ(shown(h_->VehicleObjects[0]), road);
  EXPECT_EQ(shown(h_->VehicleObjects[1]), road);
  // The health bar belongs to the first road vehicle alone; the second gets the road controls
  // without it.
  EXPECT_EQ(shown(h_->HealthbarObj), player == Player::First);
  // The timer depends on the level number and not on the player kind, so level 10 hides it in all
  // six modes.
  EXPECT_EQ(shown(h_->TimeObj), level != 10);
  EXPECT_EQ(shown(h_->PlaneLevel), player == Player::Plane);
  EXPECT_EQ(shown(h_->PlaneControlButton), player == Player::Plane);
  EXPECT_EQ(shown(h_->ShipControl), player == Player::Ship);

  lr::GameObject* chosen = nullptr;
  for (const auto& [name, object] : candidates())
    if (name == want) chosen = object.get();
  // A fatal check, because the position checks below dereference the pointer.
  ASSERT_NE(chosen, nullptr);
  if (road) {
    expectNear(chosen->transform().position(), kSpawn);
    // The vehicle camera moves to the spawn point along with the car.
    expectNear(h_->VehicleCamera->transform().position(), kSpawn);
    EXPECT_EQ(h_->MinimapTarget.get(), chosen);
  } else if (player == Player::Plane) {
    expectNear(chosen->transform().position(), {0, 0, 0});  // where the scene put it
    EXPECT_EQ(h_->MinimapTarget.get(), chosen);
  } else {
    // A ship ignores the spawn argument and stands on the start point of its level, which the
    // fixture puts at (5, 0, 5) for level 5 and at (10, 0, 10) for level 10.
    expectNear(chosen->transform().position(),
               level == 5 ? lr::Vec3{5, 0, 5} : lr::Vec3{10, 0, 10});
    // The minimap follows the ship's second child, "Deck" in the fixture, where the other player
    // kinds are followed by their root object.
    EXPECT_EQ(h_->MinimapTarget.get(), h_->ShipPlayer->child(1));
  }
  // The spawn pose is stored whatever the player object, for the revive.
  expectNear(h_->SpwanPos, kSpawn);

  // ControlParent goes 0.3 s after a first-road-vehicle start only.
  EXPECT_TRUE(shown(h_->ControlParent));
  // Just past the 0.3 s delay, so the hide has happened if it was scheduled at all.
  advance(0.35);
  EXPECT_EQ(shown(h_->ControlParent), player != Player::First);
}

// Range leaves out its end value: modes 0 to 5 with levels 1 to 15 make 90 cases.
INSTANTIATE_TEST_SUITE_P(ModesAndLevels, EveryPair,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Range(1, 16)),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs each to be unique, as in "mode3_level5".
                           return "mode" + std::to_string(std::get<0>(info.param)) + "_level" +
                                  std::to_string(std::get<1>(info.param));
                         });

// What is left of a section after activation. "Stays" means the child object still exists, "shown"
// that it is also active; content that was destroyed counts as not shown.
struct SectionCase {
  int mode;
  int level;
  bool roadContentStays;
  bool shipContentStays;
  bool shipContentShown;
};

class Sections : public ActivationTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(Sections, LevelFiveAndTenKeepTheContentOfThePlayerKind) {
  const SectionCase c = GetParam();
  startScene(c.mode, c.level);
  lr::GameObject* section = (c.level == 5 ? h_->Level5 : h_->Level10).get();
  // Both children are taken before activation, because that call may destroy one of them and
  // looking it up by index afterwards would no longer be reliable.
  lr::Ref<lr::GameObject> roadContent = section->child(0);
  lr::Ref<lr::GameObject> shipContent = section->child(1);
  h_->ActivatePlayer(c.level - 1, kSpawn, kSpawnTurn);
  // Destruction waits for the end of the frame, so without this tick the removed child would still
  // count as alive.
  world_.tick(0.01);
  EXPECT_EQ(roadContent.alive(), c.roadContentStays);
  EXPECT_EQ(shipContent.alive(), c.shipContentStays);
  EXPECT_EQ(shown(shipContent), c.shipContentShown);
}

// Mode 3 is the ship case on both levels: its road child goes and its ship child is shown. In the
// other modes listed the ship child goes and the road child stays.
INSTANTIATE_TEST_SUITE_P(ByMode, Sections,
                         ::testing::Values(SectionCase{3, 5, false, true, true},
                                           SectionCase{0, 5, true, false, false},
                                           SectionCase{4, 5, true, false, false},
                                           SectionCase{3, 10, false, true, true},
                                           SectionCase{1, 10, true, false, false},
                                           SectionCase{5, 10, true, false, false}));

// With 15 levels counted from zero the valid numbers are 0 to 14, so 15 is the first one past the
// end; -1 and 99 cover below the range and far above it.
TEST_F(ActivationTest, ALevelNumberOutsideTheModeOnlyStoresTheSpawnPose) {
  for (int levelNo : {15, -1, 99}) {
    SCOPED_TRACE(levelNo);
    startScene(0, 1);
    // x follows the level number, giving 15, -1 and 99, so a pose left over from the previous
    // round cannot pass the check.
    const lr::Vec3 pose{1.0f * static_cast<float>(levelNo), 2, 3};
    h_->ActivatePlayer(levelNo, pose, kSpawnTurn);
    world_.tick(0.01);
    expectNear(h_->SpwanPos, pose);
    for (const auto& [name, object] : candidates()) EXPECT_FALSE(shown(object)) << name;
    EXPECT_FALSE(shown(h_->Controls));
    EXPECT_TRUE(shown(h_->TimeObj));
    // The second child of the level 10 section still exists after a full frame, so the rejected
    // call did not strip the section.
    EXPECT_TRUE(h_->Level10->child(1) != nullptr);
    EXPECT_FALSE(h_->MinimapTarget.alive());
  }
}

// ---- scene start ----

class SceneStart : public ActivationTest {
 protected:
  // Runs before a test calls startScene, so the sky and the instruction texts are in place when
  // the handler's scene start uses them.
  SceneStart() {
    lr::SkySettings::set(world_, lr::SkyMaterial{.Name = "SceneSky"});
    type_ = &make("AutoType").addComponent<AutoType>();
    type_->letterPause = 0.01f;
    // The array index is the mode number, so mode 0 uses Instruction and mode 5 uses
    // Mode6Instruction.
    std::vector<std::string>* byMode[] = {&type_->Instruction,      &type_->Mode2Instruction,
                                          &type_->Mode3Instruction, &type_->Mode4Instruction,
                                          &type_->Mode5Instruction, &type_->Mode6Instruction};
    // Each text names its own mode and level. Mode 2, level 5 is "m2l5", stored at index 4 of
    // Mode3Instruction, so a wrong list or a wrong index shows up in the typed message.
    for (int m = 0; m < 6; ++m)
      for (int l = 1; l <= 15; ++l)
        byMode[m]->push_back("m" + std::to_string(m) + "l" + std::to_string(l));
  }
  AutoType* type_ = nullptr;
};

struct StartCase {
  int mode;
  const char* sky;
  const char* planeTarget;  // nullptr: the rig's target is left alone
};

class SkyAndPlaneCamera : public SceneStart, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SkyAndPlaneCamera, EachModeSetsItsSkyAndPlaneCameraTarget) {
  const StartCase c = GetParam();
  // Level 4 opens with no cutscene under the rules tested in Opening, which is why the instruction
  // panel is expected below.
  startScene(c.mode, 4);
  // "SceneSky" was set by the test's constructor, so finding it here means the mode left the
  // scene's own sky in place.
  EXPECT_EQ(lr::SkySettings::current(world_)->Material.Name, c.sky);
  if (c.planeTarget) {
    ASSERT_TRUE(rig_->Target.alive());
    EXPECT_EQ(rig_->Target->name(), c.planeTarget);
  } else {
    EXPECT_FALSE(rig_->Target.alive());
  }
  EXPECT_TRUE(shown(h_->Instruction_Panel));
}

// Sky and plane are chosen separately: mode 5 keeps the scene's sky yet aims the camera at
// Mode2Plane, and mode 3 changes the sky without setting a target.
INSTANTIATE_TEST_SUITE_P(
    ByMode, SkyAndPlaneCamera,
    ::testing::Values(StartCase{0, "SceneSky", "Plane"}, StartCase{1, "Mode2Sky", "Mode2Plane"},
                      StartCase{2, "Mode2Sky", "Mode2Plane"}, StartCase{3, "Mode2Sky", nullptr},
                      StartCase{4, "SceneSky", "Plane"}, StartCase{5, "SceneSky", "Mode2Plane"}));

class Opening : public SceneStart, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(Opening, CutsceneByModeAndLevelOtherwiseTheInstruction) {
  const auto [mode, level] = GetParam();
  // Which cutscene entry the level opens with; -1: the typed instruction starts instead.
  int want = -1;
  if (level == 1) want = 0;
  if (level == 3) want = 1;
  // The level 9 cutscene exists for modes 0 to 2: mode 2 wants entry 2, while mode 3 keeps -1 and
  // types "m3l9".
  if (level == 9 && mode <= 2) want = 2;
  startScene(mode, level);
  const std::vector<lr::Ref<lr::GameObject>>* cutscenes = h_->cutscenesOf(mode);
  ASSERT_NE(cutscenes, nullptr);
  // Checks all four entries, so a second cutscene opened by mistake fails too. Entry 3 is never
  // wanted at scene start.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(shown((*cutscenes)[static_cast<size_t>(i)]), i == want) << i;
  const std::string typed =
      want < 0 ? "m" + std::to_string(mode) + "l" + std::to_string(level) : std::string();
  EXPECT_EQ(type_->typedMessage(), typed);
}

INSTANTIATE_TEST_SUITE_P(ModesAndLevels, Opening,
                         ::testing::Combine(::testing::Range(0, 6),
                                            ::testing::Values(1, 2, 3, 5, 9, 10, 15)));

// ---- kill rules ----

TEST_F(ActivationTest, KillRulesCompleteOnceOnTheKillThatReachesTheirNumber) {
  // The level under test and the kill count that completes it.
  struct Case {
    int level;
    int completingKill;  // 0: no kill completes anything
  };
  startScene(0, 2);
  for (const Case c :
       {Case{2, 2}, Case{6, 3}, Case{9, 4}, Case{12, 4}, Case{1, 0}, Case{11, 0}, Case{13, 0}}) {
    SCOPED_TRACE(c.level);
    setLevel(0, c.level);
    // completions() counts down from 100, so this puts its result back to 0 for each case.
    GameManager::Instance().Objectives = 100;
    // Runs to six, beyond the highest threshold of four, to show that later kills add no second
    // completion.
    for (int kill = 1; kill <= 6; ++kill) {
      h_->Kills = kill;
      h_->levelCheck();
      // For level 6 the expected counts over the six kills are 0, 0, 1, 1, 1, 1.
      const int want = (c.completingKill != 0 && kill >= c.completingKill) ? 1 : 0;
      EXPECT_EQ(completions(), want) << "after kill " << kill;
    }
  }
}

TEST_F(ActivationTest, LevelFifteenClosingCutsceneByModeCompletesNothingItself) {
  struct Case {
    int mode;
    int cutscene;  // entry of the mode's cutscenes shown at the fifth kill
  };
  startScene(0, 15);
  // Modes 0 to 2 close with entry 3 and modes 4 and 5 with entry 2. Mode 3 is absent because it
  // ends differently, as the next test shows.
  for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{4, 2}, Case{5, 2}}) {
    SCOPED_TRACE(c.mode);
    setLevel(c.mode, 15);
    // Hidden by hand in every round, so that finding it shown later proves the fifth kill opened
    // it.
    level::show(h_->Instruction_Panel, false);
    const lr::Ref<lr::GameObject>& cutscene =
        (*h_->cutscenesOf(c.mode))[static_cast<size_t>(c.cutscene)];
    h_->Kills = 4;
    h_->levelCheck();
    EXPECT_FALSE(shown(cutscene));
    h_->Kills = 5;
    h_->levelCheck();
    EXPECT_TRUE(shown(cutscene));
    EXPECT_TRUE(shown(h_->Instruction_Panel));
    // Longer than the eight seconds after which mode 3 completes, so a delayed completion in these
    // modes would be caught.
    advance(10);
    EXPECT_EQ(completions(), 0);  // the cutscene's own text completes these modes
    EXPECT_FALSE(shown(h_->Mode4_Level15_CutScene));
  }
}

TEST_F(ActivationTest, ModeThreeCompletesLevelFifteenEightSecondsAfterTheFifthKill) {
  startScene(3, 15);
  h_->Kills = 5;
  h_->levelCheck();
  EXPECT_FALSE(shown(h_->Instruction_Panel));
  EXPECT_TRUE(shown(h_->Mode4_Level15_CutScene));
  // The waits add up to 4.9, 5.1, 7.9 and 8.1 s, closing in on two events: entry 2 appears at
  // about 5 s and the completion comes at about 8 s.
  advance(4.9);
  EXPECT_FALSE(shown(h_->Mode4CutsceneObjects[2]));
  advance(0.2);
  EXPECT_TRUE(shown(h_->Mode4CutsceneObjects[2]));
  advance(2.8);
  EXPECT_EQ(completions(), 0);
  advance(0.2);
  EXPECT_EQ(completions(), 1);
  // A further kill after the end must not start the sequence again; ten more seconds would be
  // enough for a second completion to arrive.
  h_->Kills = 6;
  h_->levelCheck();
  advance(10);
  EXPECT_EQ(completions(), 1);
}

}  // namespace
}  // namespace gameplay_test
