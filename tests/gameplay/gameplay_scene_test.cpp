// The repository's gameplay scene, loaded from assets/ and started headless for every mode and
// level: the player object the level gives is on at its start pose under its own camera,
// one level section is left, the first goal is open, the instruction exists, the minimap
// follows the player, and every object the handler and the instruction will reach for that
// pair is in the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/CoreComponents.h"
#include "core/ZKR_GameController.h"
#include "gameplay/AutoType.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/StopChase.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/follow_rig.h"
#include "platform/kits/minimap.h"
#include "platform/kits/register.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/expected_player.h"
#include "tests/gameplay/gameplay_scene_fixture.h"

namespace gameplay_test {
namespace {

class GameplayScene : public GameplaySceneTest,
                      public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  // Every object the handler may make the player, by a readable name.
  std::vector<std::pair<std::string, lr::GameObject*>> candidates() const {
    const GameplayHandler& h = *handler_;
    return {{"PlayerVehicles[0]", h.PlayerVehicles.at(0).get()},
            {"PlayerVehicles[1]", h.PlayerVehicles.at(1).get()},
            {"Mode2PlayerVehicles[0]", h.Mode2PlayerVehicles.at(0).get()},
            {"Mode2PlayerVehicles[1]", h.Mode2PlayerVehicles.at(1).get()},
            {"Plane", h.Plane.get()},
            {"Mode2Plane", h.Mode2Plane.get()},
            {"ShipPlayer", h.ShipPlayer.get()}};
  }

  static void expectNear(lr::Vec3 a, lr::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.05f) << what;
    EXPECT_NEAR(a.y, b.y, 0.05f) << what;
    EXPECT_NEAR(a.z, b.z, 0.05f) << what;
  }
};

TEST_P(GameplayScene, StartsThePairWithItsPlayerGoalInstructionAndReferences) {
  const auto [mode, level] = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(mode, level));
  const GameplayHandler& h = *handler_;
  const Player kind = expectedPlayer(mode, level);
  lr::GameObject* player = playerObject(mode, kind);
  ASSERT_NE(player, nullptr);

  // The player object, and no other, is on.
  for (const auto& [name, object] : candidates()) {
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->activeInHierarchy(), object == player) << name;
  }
  EXPECT_EQ(player->tag(), "Player");

  // At its start pose: road vehicles at the level's spawn point, the ship at its start point.
  // (The first frame's physics step may have let a car settle a few centimetres.)
  lr::GameObject* levelRoot = world_.find("Levels/Level" + std::to_string(level));
  ASSERT_NE(levelRoot, nullptr);
  if (kind == Player::First || kind == Player::Second) {
    expectNear(player->transform().position(), h.SpwanPos, "vehicle at the spawn point");
    const lr::GameObject* spawn = levelRoot->findInChildren("SpawnPoint");
    ASSERT_NE(spawn, nullptr);
    expectNear(h.SpwanPos, spawn->transform().position(), "spawn pose from the level");
    // On the ground, not under or high above it.
    EXPECT_GT(h.SpwanPos.y, 0.0f);
    EXPECT_LT(h.SpwanPos.y, 3.0f);
  } else if (kind == Player::Ship) {
    const lr::GameObject* startPoint =
        (level == 5 ? h.Mode4_Level5_StrtPoint : h.Mode4_Level10_StrtPoint).get();
    ASSERT_NE(startPoint, nullptr);
    expectNear(player->transform().position(), startPoint->transform().position(), "ship");
  }

  // The two road vehicles of the mode's set look different, and the first is the garage's.
  auto modelOf = [](const lr::GameObject* o) {
    const auto* mesh = o ? o->getComponentInChildren<lr::MeshRenderer>(true) : nullptr;
    return mesh ? mesh->ModelPath : std::string();
  };
  const std::vector<lr::Ref<lr::GameObject>>& set = h.vehicleSet(mode);
  ASSERT_GE(set.size(), 2u);
  EXPECT_NE(modelOf(set[0].get()), modelOf(set[1].get()));
  ASSERT_TRUE(h.Catalogue.alive());
  const PlayerAttributes* chosen = h.Catalogue->vehicle(0);
  ASSERT_NE(chosen, nullptr);
  if (kind == Player::First) {
    EXPECT_EQ(modelOf(player), modelOf(chosen->PlayerObject.get()));
  }

  // The camera that renders belongs to the player kind.
  lr::Camera* camera = lr::Camera::main(world_);
  ASSERT_NE(camera, nullptr);
  switch (kind) {
    case Player::First:
    case Player::Second: {
      EXPECT_EQ(&camera->gameObject(), h.VehicleCamera.get());
      auto* rig = h.VehicleCamera->getComponent<lr::FollowRig>();
      ASSERT_NE(rig, nullptr);
      EXPECT_EQ(rig->Target.get(), player);
      break;
    }
    case Player::Plane: {
      EXPECT_EQ(&camera->gameObject(), h.PlaneCam.get());
      auto* rig = h.PlaneCam->getComponent<lr::AutoFollowRig>();
      ASSERT_NE(rig, nullptr);
      EXPECT_EQ(rig->Target.get(), player);
      break;
    }
    case Player::Ship:
      EXPECT_TRUE(camera->gameObject().isChildOf(*player));
      break;
  }

  // Exactly one level section is left.
  const lr::GameObject* levels = world_.find("Levels");
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->childCount(), 1u);
  EXPECT_EQ(levels->child(0), levelRoot);

  // The first goal is open: the first objective's finish point, or, for the sections that
  // depend on the player kind, the goal in the content that stays.
  const Level_Data& data = controller_->Levels.at(static_cast<size_t>(level - 1));
  ASSERT_FALSE(data.Objectives.empty());
  if (data.Objectives[0].FinishPoint) {
    EXPECT_TRUE(data.Objectives[0].FinishPoint->activeInHierarchy());
  }
  if (level == 5 || level == 10) {
    const char* goal = kind == Player::Ship    ? "ShipGoal"
                       : kind == Player::Plane ? "LandingPoint"
                                               : "Finish1";
    const lr::GameObject* found = levelRoot->findInChildren(goal);
    ASSERT_NE(found, nullptr) << goal;
    EXPECT_TRUE(found->activeInHierarchy()) << goal;
  }
  // The objective line speaks of the player the pair gives: the plane and the boat are named
  // only where they are driven (the records are shared by the modes, levels 5 and 10 are not).
  const std::string line = controller_->Game_Elements.InstructionText.alive()
                               ? controller_->Game_Elements.InstructionText->text()
                               : std::string();
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.find("plane") != std::string::npos, kind == Player::Plane) << line;
  EXPECT_EQ(line.find("boat") != std::string::npos, kind == Player::Ship) << line;
  // Every objective that has a finish point has one in this level's section.
  for (const Objectives_Info& o : data.Objectives) {
    if (o.FinishPoint) {
      EXPECT_TRUE(o.FinishPoint->isChildOf(*levelRoot));
    }
  }

  // The instruction for the pair, and the level's opening: a cutscene or the typed text.
  auto* type = world_.findObjectOfType<AutoType>();
  ASSERT_NE(type, nullptr);
  const std::vector<std::string>* texts = type->instructionsOf(mode);
  ASSERT_NE(texts, nullptr);
  ASSERT_GE(texts->size(), static_cast<size_t>(level));
  EXPECT_FALSE((*texts)[static_cast<size_t>(level - 1)].empty());
  int opening = -1;
  if (level == 1) opening = 0;
  if (level == 3) opening = 1;
  if (level == 9 && mode <= 2) opening = 2;
  const std::vector<lr::Ref<lr::GameObject>>* cutscenes = h.cutscenesOf(mode);
  ASSERT_NE(cutscenes, nullptr);
  if (opening >= 0) {
    ASSERT_GT(cutscenes->size(), static_cast<size_t>(opening));
    const lr::GameObject* shown = (*cutscenes)[static_cast<size_t>(opening)].get();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeInHierarchy());
  } else {
    EXPECT_FALSE(type->typedMessage().empty());
  }

  // The references the handler and the instruction follow for this pair.
  std::vector<std::pair<const char*, bool>> refs = {
      {"Instruction_Panel", h.Instruction_Panel.alive()},
      {"insTructionText", type->insTructionText.alive()},
      {"okBtn", type->okBtn.alive()},
      {"ParkBar", h.ParkBar.alive()},
      {"GetHitImage", h.GetHitImage.alive()},
      {"RevivePanel", h.RevivePanel.alive()},
      {"FailPanel", h.FailPanel.alive()},
      {"PlayerHealthImage", h.PlayerHealthImage.alive()},
      {"TimeObj", h.TimeObj.alive()},
      {"ControlsPanel", h.ControlsPanel.alive()},
      {"VehicleSettingPanel", h.VehicleSettingPanel.alive()},
      {"joy", h.joy.alive()},
      {"pad", h.pad.alive()},
      {"joyStick", h.joyStick.alive()},
      {"JoystickBase", h.JoystickBase.alive()},
      {"TouchPad", h.TouchPad.alive()},
      {"TiltInputs",
       h.TiltInputs.size() >= 2 && h.TiltInputs[0].alive() && h.TiltInputs[1].alive()},
  };
  if (kind == Player::First || kind == Player::Second) {
    refs.push_back({"Controls", h.Controls.alive() && h.Controls->activeSelf()});
    refs.push_back({"VehicleObjects", h.VehicleObjects.size() >= 2 &&
                                          h.VehicleObjects[0]->activeSelf() &&
                                          h.VehicleObjects[1]->activeSelf()});
  }
  if (kind == Player::First) {
    refs.push_back({"HealthbarObj", h.HealthbarObj.alive() && h.HealthbarObj->activeSelf()});
    refs.push_back({"ControlParent", h.ControlParent.alive()});
  }
  if (kind == Player::Plane) {
    refs.push_back({"PlaneLevel", h.PlaneLevel.alive() && h.PlaneLevel->activeSelf()});
    refs.push_back(
        {"PlaneControlButton", h.PlaneControlButton.alive() && h.PlaneControlButton->activeSelf()});
  }
  if (kind == Player::Ship) {
    refs.push_back({"ShipControl", h.ShipControl.alive() && h.ShipControl->activeSelf()});
    refs.push_back({"ShipPlayer child 1", h.ShipPlayer->child(1) != nullptr});
  }
  if (tapToShoot(level)) {
    refs.push_back({"TapShoot", type->TapShoot.alive()});
    refs.push_back({"TouchShoot", type->TouchShoot.alive()});
  }
  if (level == 2 && (mode == 2 || mode == 4 || mode == 5)) {
    const lr::Ref<lr::GameObject>* l2 = type->levelTwoCutscene(mode);
    refs.push_back({"level-2 cutscene", l2 && l2->alive()});
  }
  if ((level == 3 || level == 8) && (mode == 2 || mode == 4 || mode == 5)) {
    const lr::Ref<lr::GameObject>* after =
        mode == 2   ? (level == 3 ? &h.L3_Cutscene : &h.L8_Cutscene)
        : mode == 4 ? (level == 3 ? &h.Mode5_L3_Cutscene : &h.Mode5_L8_Cutscene)
                    : (level == 3 ? &h.Mode6_L3_Cutscene : &h.Mode6_L8_Cutscene);
    refs.push_back({"after-parking cutscene", after->alive()});
  }
  if (level == 15) {
    const size_t closing = mode <= 2 ? 3 : 2;
    refs.push_back(
        {"closing cutscene", cutscenes->size() > closing && (*cutscenes)[closing].alive()});
    if (mode == 3) refs.push_back({"Mode4_Level15_CutScene", h.Mode4_Level15_CutScene.alive()});
  }
  for (const auto& [name, ok] : refs) EXPECT_TRUE(ok) << name;

  // The minimap follows the player (the ship's marked child for the ship).
  auto* minimap = world_.findObjectOfType<lr::Minimap>();
  ASSERT_NE(minimap, nullptr);
  lr::GameObject* followed = kind == Player::Ship ? player->child(1) : player;
  EXPECT_EQ(minimap->target(), followed);
  EXPECT_EQ(h.MinimapTarget.get(), followed);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndLevel, GameplayScene,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Range(1, 16)),
                         pairName);

// The parking levels are won by parking: the level's vehicle, stood in its open bay, fills the
// bar in about 7.5 s and completes the level (modes 2, 4 and 5 after their 4 s cutscene on
// levels 3 and 8). This catches a bay the car's body cannot trigger or one that belongs to
// another level.
class ParkingLevels : public GameplayScene {};

TEST_P(ParkingLevels, StandingInTheOpenBayWinsTheLevel) {
  const auto [mode, level] = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(mode, level));
  const GameplayHandler& h = *handler_;
  lr::GameObject* car = playerObject(mode, expectedPlayer(mode, level));
  ASSERT_NE(car, nullptr);
  const Level_Data& data = controller_->Levels.at(static_cast<size_t>(level - 1));
  ASSERT_EQ(data.Objectives.size(), 1u);
  lr::GameObject* bay = data.Objectives[0].FinishPoint.get();
  if (!bay) bay = world_.find("Levels/Level10/RoadContent/Finish1");
  ASSERT_NE(bay, nullptr);
  ASSERT_TRUE(bay->activeInHierarchy());

  auto* body = car->getComponent<lr::Rigidbody>();
  ASSERT_NE(body, nullptr);
  body->movePosition(bay->transform().position() + lr::Vec3{0, 0.6f, 0});
  body->setVelocity({0, 0, 0});
  const bool cutscene = (level == 3 || level == 8) && (mode == 2 || mode == 4 || mode == 5);
  advance(9, 0.02);
  EXPECT_GT(h.ParkBar->fillAmount(), 0.99f);
  if (cutscene) advance(4, 0.02);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
  advance(controller_->GameWinDelay + 0.1, 0.02);
  const lr::GameObject* complete = controller_->Game_Elements.LevelComplete.get();
  ASSERT_NE(complete, nullptr);
  EXPECT_TRUE(complete->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(OneBayLevels, ParkingLevels,
                         ::testing::Combine(::testing::Values(0, 2),
                                            ::testing::Values(3, 4, 7, 8, 10, 14)),
                         pairName);

// Level 1 opens with the driving lesson, its first objective: driving off, the camera key and
// driving onto the marked lot each end a step, the lesson completes 3 s after the last, and
// only then the lot's mark gives way to the bay; parking in it wins. In every mode, whichever
// vehicle set the mode drives.
class DrivingLesson : public GameplayScene {};

TEST_P(DrivingLesson, LessonThenTheBayWinsLevelOne) {
  const int mode = std::get<0>(GetParam());
  ASSERT_NO_FATAL_FAILURE(start(mode, 1));
  lr::GameObject* car = playerObject(mode, Player::First);
  ASSERT_NE(car, nullptr);
  auto* body = car->getComponent<lr::Rigidbody>();
  ASSERT_NE(body, nullptr);
  const Level_Data& data = controller_->Levels.at(0);
  ASSERT_EQ(data.Objectives.size(), 2u);
  // The lesson's point is the lot around the bay.
  lr::GameObject* lot = data.Objectives[0].FinishPoint.get();
  ASSERT_NE(lot, nullptr);
  EXPECT_EQ(lot->name(), "LotZone");
  EXPECT_TRUE(lot->activeSelf());
  lr::GameObject* bay = data.Objectives[1].FinishPoint.get();
  ASSERT_NE(bay, nullptr);
  auto place = [&](lr::Vec3 at) {
    body->movePosition(at + lr::Vec3{0, 0.6f, 0});
    body->setVelocity({0, 0, 0});
  };

  // Drive off: 8 m up the road.
  place(car->transform().position() + lr::Vec3{0, -0.6f, 8});
  advance(3.5, 0.02);  // each next step comes up 3 s after the last one ended
  // The camera key.
  input_.pressKey(lr::Key::C);
  advance(0.1, 0.02);
  input_.releaseKey(lr::Key::C);
  advance(3.5, 0.02);
  EXPECT_FALSE(bay->activeSelf());
  // Onto the lot, beside the bay.
  place(lot->transform().position() + lr::Vec3{-6, 0, 0});
  advance(3.5, 0.02);
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
  EXPECT_TRUE(bay->activeSelf());
  EXPECT_FALSE(lot->activeSelf());
  // Then into the bay until the bar is full.
  place(bay->transform().position());
  advance(9, 0.02);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

// The top of the screen during the lesson and once the bay is open: the ad banner (640x56 at the
// top centre of a 720-high screen), then the lesson's panel, the parking bar, the objective
// line and the health bar, each where it can be read: none overlaps another or runs under the
// banner.
TEST_P(DrivingLesson, TopPanelsKeepClearOfEachOtherAndOfTheBanner) {
  ASSERT_NO_FATAL_FAILURE(start(std::get<0>(GetParam()), 1));
  const lr::Vec2 screen{1280, 720};
  const lr::ScreenRect banner{320, 664, 640, 56};
  // (root, path below it): the panels that are off now are found too, and left out.
  const std::pair<const char*, const char*> paths[] = {
      {"Canvas", "Timer"},           {"Canvas", "VehicleButtons/ParkBar"},
      {"Canvas", "InstructionText"}, {"Canvas", "HealthBar"},
      {"Canvas", "ControlParent"},   {"Levels", "Level1/Lesson/DrivingTutorial/MsgPanel"}};
  auto overlap = [](const lr::ScreenRect& a, const lr::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  auto expectClear = [&](const std::vector<std::string>& together) {
    std::vector<std::pair<std::string, lr::ScreenRect>> shown;
    for (const auto& [root, path] : paths) {
      lr::GameObject* top = world_.find(root);
      ASSERT_NE(top, nullptr) << root;
      lr::GameObject* o = top->find(path);
      ASSERT_NE(o, nullptr) << path;
      if (o->activeInHierarchy()) shown.emplace_back(path, lr::screenRect(*o, screen));
    }
    for (const std::string& name : together)
      EXPECT_TRUE(
          std::any_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == name; }))
          << name << " shows";
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_FALSE(overlap(shown[i].second, banner)) << shown[i].first << " under the banner";
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(overlap(shown[i].second, shown[j].second))
            << shown[i].first << " over " << shown[j].first;
    }
  };
  advance(0.5, 0.02);
  expectClear({"Level1/Lesson/DrivingTutorial/MsgPanel", "InstructionText", "HealthBar"});
  GameManager::Instance().TaskComplete();  // the lesson's objective: the bay opens
  advance(0.5, 0.02);
  expectClear({"VehicleButtons/ParkBar", "InstructionText", "HealthBar"});
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DrivingLesson,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Values(1)),
                         [](const auto& info) {
                           return "mode" + std::to_string(std::get<0>(info.param));
                         });

// Enemy cars on the move. The instruction's OK switches on the cars of levels 2, 6, 12 and
// 13; each has a route. Level 2's cars drive a short way and halt in a stop box; on the chase
// levels the cars flee round the town, and one that reaches the escape box loses the level
// with the chase's reason, no sooner than a player who follows and shoots needs.
class MovingEnemies : public GameplayScene {
 protected:
  // The instruction's OK, and for level 2 the tap tutorial's button that resumes the game
  // (shown at once, or after the 4 s cutscene of modes 2, 4 and 5).
  void pressOk(int mode, int level) {
    auto* type = world_.findObjectOfType<AutoType>();
    ASSERT_NE(type, nullptr);
    type->OnOKClick();
    if (level == 2) {
      if (mode == 2 || mode == 4 || mode == 5) advance(4.1, 0.02);
      ASSERT_TRUE(type->TapShoot.alive());
      type->OnclickTutorial(type->TapShoot.get());
    }
  }

  static std::vector<lr::AIDriver*> driversOf(const AutoType& type, int level) {
    const std::vector<lr::Ref<lr::AIDriver>>& refs = level == 2    ? type.Ai
                                                     : level == 6  ? type.level6
                                                     : level == 12 ? type.leve12
                                                                   : type.leve13;
    std::vector<lr::AIDriver*> out;
    for (const auto& r : refs) out.push_back(r.get());
    return out;
  }

  // The trigger boxes of a kind in the level's section.
  template <class T>
  std::vector<lr::GameObject*> boxesWith(int level) const {
    std::vector<lr::GameObject*> out;
    const lr::GameObject* root = world_.find("Levels/Level" + std::to_string(level));
    if (!root) return out;
    for (T* c : root->getComponentsInChildren<T>(true)) out.push_back(&c->gameObject());
    return out;
  }

  // Whether p lies in the trigger box's ground plan, widened by `margin` metres all round.
  static bool inside(const lr::GameObject& box, lr::Vec3 p, float margin = 0) {
    const auto* c = box.getComponent<lr::BoxCollider>();
    if (!c || !c->isTrigger) return false;
    const lr::Vec3 at = box.transform().position();
    return std::abs(p.x - at.x) <= c->size.x / 2 + margin &&
           std::abs(p.z - at.z) <= c->size.z / 2 + margin;
  }

  // Whether the last leg of the driver's route runs through the box.
  static bool lastLegCrosses(const lr::AIDriver& ai, const lr::GameObject& box) {
    const auto& points = ai.Path->children();
    if (points.size() < 2) return false;
    const lr::Vec3 a = points[points.size() - 2]->transform().position();
    const lr::Vec3 b = points.back()->transform().position();
    for (int k = 0; k <= 100; ++k)
      if (inside(box, a + (b - a) * (static_cast<float>(k) / 100))) return true;
    return false;
  }
};

class LevelTwoStops : public MovingEnemies {};

TEST_P(LevelTwoStops, CarsDriveOffAndHaltInTheirStopBoxes) {
  const int mode = std::get<0>(GetParam());
  ASSERT_NO_FATAL_FAILURE(start(mode, 2));
  auto* type = world_.findObjectOfType<AutoType>();
  const std::vector<lr::AIDriver*> cars = driversOf(*type, 2);
  ASSERT_EQ(cars.size(), 2u);
  const std::vector<lr::GameObject*> stops = boxesWith<Level2>(2);
  ASSERT_FALSE(stops.empty());
  std::vector<lr::Vec3> from;
  for (lr::AIDriver* ai : cars) {
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(ai->Path.alive()) << ai->gameObject().path();
    EXPECT_FALSE(ai->Loop);
    EXPECT_GT(ai->MaxSpeed, 0);
    const bool crossed = std::any_of(stops.begin(), stops.end(),
                                     [&](lr::GameObject* s) { return lastLegCrosses(*ai, *s); });
    EXPECT_TRUE(crossed) << ai->gameObject().path() << ": its way ends through a stop box";
    from.push_back(ai->transform().position());
  }

  ASSERT_NO_FATAL_FAILURE(pressOk(mode, 2));
  advance(40, 0.02);
  for (size_t i = 0; i < cars.size(); ++i) {
    const lr::AIDriver& ai = *cars[i];
    const std::string name = ai.gameObject().path();
    EXPECT_FALSE(ai.enabled()) << name << ": the stop switched its driver off";
    EXPECT_GT((ai.transform().position() - from[i]).length(), 30) << name << " drove off";
    // The box halts a car as its bumper enters: its middle is within half a length.
    const bool stopped = std::any_of(stops.begin(), stops.end(), [&](lr::GameObject* s) {
      return inside(*s, ai.transform().position(), 3);
    });
    EXPECT_TRUE(stopped) << name << " halted at a stop box";
    const auto* body = ai.gameObject().getComponent<lr::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_LT(body->velocity().length(), 0.5f) << name;
  }
  EXPECT_TRUE(GameManager::Instance().GameStatus.empty()) << "a stop is no loss";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCutscene, LevelTwoStops,
                         ::testing::Combine(::testing::Values(0, 2), ::testing::Values(2)),
                         [](const auto& info) {
                           return "mode" + std::to_string(std::get<0>(info.param));
                         });

class ChaseLevels : public MovingEnemies {};

TEST_P(ChaseLevels, FleeingCarsReachTheEscapeOnlyAfterAFairChase) {
  const auto [mode, level] = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(mode, level));
  auto* type = world_.findObjectOfType<AutoType>();
  const std::vector<lr::AIDriver*> cars = driversOf(*type, level);
  ASSERT_EQ(cars.size(), level == 12 ? 4u : 3u);
  const std::vector<lr::GameObject*> escapes = boxesWith<StopChase>(level);
  ASSERT_EQ(escapes.size(), 1u) << "one escape point";
  const lr::GameObject& escape = *escapes[0];
  const auto* player = handler_->vehicleSet(mode).at(0)->getComponent<lr::VehicleController>();
  ASSERT_NE(player, nullptr);
  int fleeing = 0;
  for (lr::AIDriver* ai : cars) {
    ASSERT_NE(ai, nullptr);
    const std::string name = ai->gameObject().path();
    ASSERT_TRUE(ai->Path.alive()) << name;
    EXPECT_GE(ai->Path->childCount(), 4u) << name << ": a way through the town";
    EXPECT_GT(ai->MaxSpeed, 0) << name;
    EXPECT_LT(ai->MaxSpeed, player->TopSpeed * 0.5f) << name << ": the player is faster";
    EXPECT_FALSE(ai->enabled()) << name << ": parked until OK";
    // An escort circles the loop for good; a fleeing car's way ends through the escape.
    if (!ai->Loop) {
      ++fleeing;
      EXPECT_TRUE(lastLegCrosses(*ai, escape)) << name;
    }
  }
  EXPECT_GE(fleeing, 1);

  ASSERT_NO_FATAL_FAILURE(pressOk(mode, level));
  for (lr::AIDriver* ai : cars) EXPECT_TRUE(ai->enabled()) << ai->gameObject().path();
  // Nobody gives chase: the first car to reach the escape loses the level, with the chase's
  // reason, after the time a player needs to follow and shoot them.
  const double from = world_.time().time;
  double lost = -1;
  for (int i = 0; i < 300 * 50 && lost < 0; ++i) {
    world_.tick(0.02);
    if (!GameManager::Instance().GameStatus.empty()) lost = world_.time().time - from;
  }
  ASSERT_GT(lost, 0) << "a car got away";
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  EXPECT_GT(lost, 75) << "seconds before the first car escaped";
  // The one that got away is at the escape, its driver switched off; the others drive on.
  const lr::Vec3 there = escape.transform().position();
  const auto escaped = std::count_if(cars.begin(), cars.end(), [&](lr::AIDriver* ai) {
    return !ai->enabled() && (ai->transform().position() - there).length() < 8;
  });
  EXPECT_EQ(escaped, 1);
  const auto driving =
      std::count_if(cars.begin(), cars.end(), [](lr::AIDriver* ai) { return ai->enabled(); });
  EXPECT_EQ(driving, static_cast<long>(cars.size()) - 1);
  advance(controller_->GameWinDelay + 2, 0.02);
  ASSERT_FALSE(controller_->States.empty());
  const lr::Text* reason = controller_->Game_Elements.GameOverText.get();
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(reason->text(), controller_->States[0].Reason);
}

INSTANTIATE_TEST_SUITE_P(ChaseLevelsInTwoModes, ChaseLevels,
                         ::testing::Combine(::testing::Values(0, 4), ::testing::Values(6, 12, 13)),
                         pairName);

// The town's ramps are driven up from the end the player sees low: the solid slope under each
// ramp's model rises to the same end as the model (its full height, with the yellow posts, at
// the model's -z end). A slope the other way round is an invisible wall across the road at
// the ramp's low end, where a car arriving from that side stops dead.
TEST_F(GameplaySceneTest, TownRampsRiseTowardsTheEndTheirModelShowsHigh) {
  ASSERT_NO_FATAL_FAILURE(start(0, 2));
  world_.tick(0.02);
  const lr::PhysicsSystem* physics = lr::PhysicsSystem::of(world_);
  ASSERT_NE(physics, nullptr);
  for (const char* name : {"Ramp0", "Ramp1", "Ramp2"}) {
    lr::GameObject* ramp = world_.find(std::string("Town/Ramps/") + name);
    ASSERT_NE(ramp, nullptr) << name;
    auto heightAt = [&](float localZ) {
      const lr::Vec3 above = ramp->transform().transformPoint({0, 5, localZ});
      const auto hit = physics->raycast(above, {0, -1, 0}, 10);
      return hit ? hit->point.y : -1.0f;
    };
    // The model is 1.5 m high at z -4 and meets the road at z +4.
    EXPECT_GT(heightAt(-3.0f), 1.0f) << name << ": the high end";
    EXPECT_LT(heightAt(3.0f), 0.5f) << name << ": the low end";
  }
}

}  // namespace
}  // namespace gameplay_test
