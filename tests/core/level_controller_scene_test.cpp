// The authored gameplay scene, loaded from assets/ and played headless through the
// controller's own operations and buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "platform/kits/register.h"
#include "platform/physics/register.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui.h"
#include "tests/core/level_controller_fixture.h"

namespace core_test {
namespace {

// Gives the shared controller fixture the component types that the authored scene file names. A
// test calls play() to load and start a level, then drives it through press(), TaskComplete() and
// advance().
class GamePlayScene : public LevelControllerTest {
 protected:
  GamePlayScene() {
    lr::registerPhysicsComponents(registry_);
    lr::registerRenderComponents(registry_);
    lr::registerAudioComponents(registry_);
    lr::registerUiComponents(registry_);
    lr::registerKitComponents(registry_);
    registerCoreComponents(registry_);
  }

  // Loads the scene for `levelNo`; the controller has started when this returns.
  ZKR_GameController& play(int levelNo) {
    // Set before any frame runs, because the controller picks its level when it starts. The loop
    // over fifteen levels relies on this to get a different level from the same scene file.
    GameManager::Instance().CurrentLevel = levelNo;
    scenes_.loadScene("GamePlay");  // a fresh scene with the gameplay scene's name and index
    frame();
    lr::SceneLoader loader(registry_, lr::Resources(std::string(LR_SOURCE_DIR) + "/assets"));
    auto result = loader.loadInto("scenes/GamePlay.json", world_.activeScene(), world_);
    EXPECT_TRUE(result.loaded) << result.error;
    // A report fails the test even when the scene as a whole loaded, so a partly built scene does
    // not pass unnoticed.
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
    frame();
    lr::GameObject* holder = world_.findWithTag("GameController");
    EXPECT_NE(holder, nullptr);
    controller = holder ? holder->getComponent<ZKR_GameController>() : nullptr;
    return *controller;
  }

  // Clicks the button at a hierarchy path. A failed ASSERT here leaves press() only; the calling
  // test runs on with the failure recorded.
  void press(const std::string& path) {
    lr::GameObject* o = world_.find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<lr::Button>()->click()) << path;
  }
};

TEST_F(GamePlayScene, EveryLevelSetsUpWithItsObjectsAndFirstObjective) {
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    log_.clear();
    ZKR_GameController& c = play(n);
    // The checks below index Levels with n - 1, so a wrong size has to stop the test first.
    ASSERT_EQ(c.Levels.size(), 15u);
    EXPECT_EQ(c.FinishCount, 1);
    EXPECT_FALSE(instruction().empty());
    EXPECT_EQ(GameManager::Instance().Objectives, int(c.Levels[size_t(n - 1)].Objectives.size()));
    EXPECT_EQ(shown(c.Game_Elements.Timer), c.Levels[size_t(n - 1)].isTimeBased);
    frame();  // the other levels are gone at the end of the first frame
    // For n = 3, Levels/Level3 must be found and the other fourteen lookups must give null.
    for (int other = 1; other <= 15; ++other)
      EXPECT_EQ(world_.find("Levels/Level" + std::to_string(other)) != nullptr, other == n);
    EXPECT_FALSE(log_.contains(lr::LogLevel::Warning, "inspector"));
    EXPECT_FALSE(log_.contains(lr::LogLevel::Error, "inspector"));
  }
}

// The clock stands at the whole time while the instruction types and waits, and starts with
// its OK.
TEST_F(GamePlayScene, TimedLevelIsLostWhenTheClockRunsOut) {
  ZKR_GameController& c = play(7);  // 1:45
  EXPECT_EQ(clock(), "01:45");
  advance(8);
  EXPECT_EQ(clock(), "01:45");
  press("Canvas/Instruction_Panel/OK");
  frame();
  // The first tick comes with the frame after OK and already takes a second: 105 s becomes 104 s,
  // shown as 01:44. The 104 s that follow bring it to zero.
  EXPECT_EQ(clock(), "01:44");
  advance(104);
  EXPECT_EQ(clock(), "00:00");
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  // The status changes as the clock reaches zero; the panel is checked once the delay has passed
  // as well.
  advance(c.GameLooseDelay);
  EXPECT_TRUE(shown(c.Game_Elements.LevelFailed));
  EXPECT_TRUE(shown(c.Game_Elements.ReasonObject));
  EXPECT_EQ(textOf(c.Game_Elements.GameOverText), c.States[0].Reason);

  press("Canvas/LevelFailed/Retry");
  frame();
  EXPECT_EQ(world_.activeScene().name(), "GamePlay");
}

TEST_F(GamePlayScene, LevelIsWonObjectiveByObjectiveAndNextLeadsOn) {
  // Saved progress stands at the level being played, so winning it moves the record on to 3.
  save().Level = 2;
  ZKR_GameController& c = play(2);  // a kill objective without a point, then a parking bay
  const std::vector<Objectives_Info>& objectives = c.Levels[1].Objectives;
  ASSERT_EQ(objectives.size(), 2u);
  EXPECT_FALSE(objectives[0].FinishPoint.alive());
  lr::GameObject* bay = objectives[1].FinishPoint.get();
  ASSERT_NE(bay, nullptr);
  EXPECT_FALSE(bay->activeSelf());  // it opens with the second objective
  // Stands for the kill itself: completing the first objective is what opens the bay, and the
  // second call closes it and wins the level.
  GameManager::Instance().TaskComplete();
  advance(1);
  EXPECT_TRUE(bay->activeSelf());
  GameManager::Instance().TaskComplete();
  advance(1);
  EXPECT_FALSE(bay->activeSelf());
  // Coins and progress are already in the record before the win panel's delay has run.
  EXPECT_EQ(save().Coins, 500);
  EXPECT_EQ(save().Level, 3);
  advance(c.GameWinDelay);
  EXPECT_TRUE(shown(c.Game_Elements.LevelComplete));

  press("Canvas/LevelComplete/Next");
  EXPECT_TRUE(shown(c.Game_Elements.LoadingScreen));
  // The level number moves on with the click, before the frame that changes the scene, so the next
  // controller start finds 3.
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
  frame();
  EXPECT_EQ(world_.activeScene().name(), "GamePlay");
}

TEST_F(GamePlayScene, PanelButtonsPauseResumeAndToggleThePanels) {
  play(2);
  press("Canvas/PauseButton");
  EXPECT_TRUE(shown(controller->Game_Elements.PauseMenu));
  EXPECT_EQ(interstitials(), 1);
  advance(1);
  // Read after a second of frames, whereas Resume below must restore the time scale within the
  // click itself.
  EXPECT_EQ(world_.timeScale(), 0.0f);
  press("Canvas/PauseMenu/Resume");
  EXPECT_FALSE(shown(controller->Game_Elements.PauseMenu));
  EXPECT_EQ(world_.timeScale(), 1.0f);

  // The remaining panels open and close within the click, with no frame in between.
  press("Canvas/HelpButton");
  EXPECT_TRUE(shown(controller->Game_Elements.HelpScreen));
  press("Canvas/HelpScreen/Close");
  EXPECT_FALSE(shown(controller->Game_Elements.HelpScreen));
  press("Canvas/ExitButton");
  EXPECT_TRUE(shown(controller->Game_Elements.GameExit));
  press("Canvas/GameExit/No");
  EXPECT_FALSE(shown(controller->Game_Elements.GameExit));
}

}  // namespace
}  // namespace core_test
