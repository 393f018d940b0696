/*
 * Builds the scene that the handler tests run in and records what comes out of it. The HandlerTest
 * constructor creates the objects, hands them to a GameplayHandler and opens 100 objectives;
 * startScene then sets mode and level and runs the first frame, which triggers the handler's scene
 * start. Anything that start depends on must therefore be in place before startScene is called.
 * Results are read back through shown(), through completions() and from the list kept by the
 * recording controller. An ads manager is present only in tests that add FakeAds themselves.
 */
#pragma once
// A small gameplay scene for the handler: every object it switches, made hidden, plus a level
// controller that records what GameManager reports to it and an ads manager stand-in.

#include <string>
#include <vector>

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "gameplay/GameplayHandler.h"
#include "platform/engine/game_object.h"
#include "platform/kits/follow_rig.h"
#include "platform/kits/player_controls.h"
#include "platform/kits/virtual_inputs.h"
#include "platform/ui/graphics.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {

// Records every OnLevelCheck: a completed task or a loss reported through GameManager.
class RecordingController : public lr::Component, public LevelController {
  LR_COMPONENT(RecordingController)
  static void describe(lr::TypeBuilder<RecordingController>&) {}
  // Keeps the order and number of reports, so a test can tell one loss from two.
  void OnLevelCheck(int reasonIndex) override { checks.push_back(reasonIndex); }
  std::vector<int> checks;
};

// Counts requests for rewarded videos and does nothing for the other kinds of ad.
class FakeAds : public lr::Component, public AdsManager {
  LR_COMPONENT(FakeAds)
  static void describe(lr::TypeBuilder<FakeAds>&) {}
  // Publishing into the world's context makes the ads manager available to the code under test. A
  // test that skips this component runs without one.
  void awake() override { world().context().publish<AdsManager>(*this); }
  void showBannerAd() override {}
  void hideBannerAd() override {}
  void destroyBannerAd() override {}
  void showInterstitialAd() override {}
  void LoadInterstitial() override {}
  // Never finishes the video by itself; a test that wants the reward calls RewardedVideoCompleted
  // on the handler.
  void showRewardedVideoAd() override { ++rewardedShown; }
  int rewardedShown = 0;
};

class HandlerTest : public GameplayTest {
 protected:
  HandlerTest() {
    lr::GameObject& controller = make("GameController");
    // Marks this object as the level controller under the tag that GameManager defines, so that
    // reports arrive here.
    controller.setTag(GameManager::kControllerTag);
    controller_ = &controller.addComponent<RecordingController>();
    // Many objectives open, so every completion is counted rather than ending the level.
    GameManager::Instance().Objectives = 100;

    lr::GameObject& holder = make("GameplayHandler");
    h_ = &holder.addComponent<GameplayHandler>();
    GameplayHandler& h = *h_;
    h.joyStick = &make("joyStick").addComponent<lr::Image>();
    h.JoystickBase = &make("JoystickBase").addComponent<lr::Image>();
    h.TouchPad = &make("TouchPadImage").addComponent<lr::Image>();
    h.ControlsPanel = &makeHidden("ControlsPanel");
    h.TiltInputs = {&make("Tilt0").addComponent<lr::TiltInput>(),
                    &make("Tilt1").addComponent<lr::TiltInput>()};
    h.joy = &make("joy").addComponent<lr::Joystick>();
    h.pad = &make("pad").addComponent<lr::TouchPad>();
    h.PlayerHealthImage = &make("PlayerHealthImage").addComponent<lr::Image>();
    h.VehicleSettingPanel = &makeHidden("VehicleSettingPanel");
    h.ParkBar = &make("ParkBar").addComponent<lr::Image>();
    h.ParkBar->setFillAmount(0);
    h.GetHitImage = &makeHidden("GetHitImage");
    h.RevivePanel = &makeHidden("RevivePanel");
    h.FailPanel = &makeHidden("FailPanel");
    h.PlayerVehicles = {&makeHidden("Car0"), &makeHidden("Car1")};
    h.Mode2PlayerVehicles = {&makeHidden("Mode2Car0"), &makeHidden("Mode2Car1")};
    h.VehicleObjects = {&makeHidden("VehicleObjects0"), &makeHidden("VehicleObjects1")};
    // Visible from the beginning, unlike most objects here, because the tests check that a
    // first-road-vehicle start hides it.
    h.ControlParent = &make("ControlParent");
    h.HealthbarObj = &makeHidden("HealthbarObj");
    h.Instruction_Panel = &makeHidden("Instruction_Panel");
    h.PlaneLevel = &makeHidden("PlaneLevel");
    h.Plane = &makeHidden("Plane");
    h.Mode2Plane = &makeHidden("Mode2Plane");
    lr::GameObject& planeCam = make("PlaneCam");
    rig_ = &planeCam.addComponent<lr::AutoFollowRig>();
    h.PlaneCam = &planeCam;
    h.PlaneControlButton = &makeHidden("PlaneControlButton");
    // Ordered by mode number, so index 3 is Mode4CutsceneObjects; the tests read the same lists
    // through cutscenesOf(mode).
    std::vector<lr::Ref<lr::GameObject>>* cutscenes[] = {
        &h.CutsceneObjects,      &h.Mode2CutsceneObjects, &h.Mode3CutsceneObjects,
        &h.Mode4CutsceneObjects, &h.Mode5CutsceneObjects, &h.Mode6CutsceneObjects};
    // Four entries per mode, named by mode and position: entry 2 of mode 3 is "Cutscene3_2". Tests
    // index up to entry 3, so fewer would break them.
    for (int m = 0; m < 6; ++m)
      for (int i = 0; i < 4; ++i)
        cutscenes[m]->push_back(
            &makeHidden("Cutscene" + std::to_string(m) + "_" + std::to_string(i)));
    // Starts visible, since the case to prove is that level 10 hides it.
    h.TimeObj = &make("TimeObj");
    h.VehicleCamera = &make("VehicleCamera");
    h.Controls = &makeHidden("Controls");
    h.Mode2Skybox.Name = "Mode2Sky";
    h.L3_Cutscene = &makeHidden("L3_Cutscene");
    h.L8_Cutscene = &makeHidden("L8_Cutscene");
    h.Mode5_L3_Cutscene = &makeHidden("Mode5_L3_Cutscene");
    h.Mode5_L8_Cutscene = &makeHidden("Mode5_L8_Cutscene");
    h.Mode6_L3_Cutscene = &makeHidden("Mode6_L3_Cutscene");
    h.Mode6_L8_Cutscene = &makeHidden("Mode6_L8_Cutscene");
    h.Level5 = &section("Level5");
    h.Level10 = &section("Level10");
    h.Mode4_Level5_StrtPoint = &make("Mode4_Level5_StrtPoint");
    // The two start points differ from each other and from the origin, so a ship's position tells
    // which one was used.
    h.Mode4_Level5_StrtPoint->transform().setPosition({5, 0, 5});
    h.Mode4_Level10_StrtPoint = &make("Mode4_Level10_StrtPoint");
    h.Mode4_Level10_StrtPoint->transform().setPosition({10, 0, 10});
    lr::GameObject& ship = makeHidden("ShipPlayer");
    // The order matters: "Hull" becomes child 0 and "Deck" child 1, and the activation test
    // expects the minimap to follow child 1.
    make("Hull", &ship);
    make("Deck", &ship);
    h.ShipPlayer = &ship;
    h.ShipControl = &makeHidden("ShipControl");
    h.Mode4_Level15_CutScene = &makeHidden("Mode4_Level15_CutScene");
  }

  // A visible section with two hidden children, road content at index 0 and ship content at index
  // 1. The Sections tests rely on these positions.
  lr::GameObject& section(const std::string& name) {
    lr::GameObject& s = make(name);
    makeHidden(name + "Road", &s);
    makeHidden(name + "Ship", &s);
    return s;
  }

  // The scene's first frame: the handler's scene start runs.
  void startScene(int mode, int level) {
    // Mode and level have to be set before the tick, because the handler's start runs inside it
    // and depends on them.
    setLevel(mode, level);
    world_.tick(0.01);
  }

  // Looks at the object's own active flag and not at its parents. An unset or destroyed reference
  // counts as not shown.
  bool shown(const lr::Ref<lr::GameObject>& o) const { return o && o->activeSelf(); }
  // Destruction is deferred to the end of the frame: true once the object is gone.
  static bool gone(const lr::Ref<lr::GameObject>& o) { return !o.alive(); }

  // Completed tasks reported so far (GameManager counts Objectives down from 100).
  int completions() const { return 100 - GameManager::Instance().Objectives; }

  // These point at components owned by objects in the test's world, so they must not be deleted
  // here or used after their object is destroyed.
  GameplayHandler* h_ = nullptr;
  RecordingController* controller_ = nullptr;
  lr::AutoFollowRig* rig_ = nullptr;
};

}  // namespace gameplay_test
