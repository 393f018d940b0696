// The gameplay scene's buttons: pause and resume (with the one-second freeze), and the four
// ways out of a level.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core/level_controller_fixture.h"

namespace core_test {
namespace {

using LevelButtons = LevelControllerTest;

TEST_F(LevelButtons, PauseFreezesAfterOneSecondAndAsksForAnAdEachTime) {
  startSingleLevel(1, 60);
  controller->PauseGame();
  EXPECT_EQ(interstitials(), 1);
  EXPECT_TRUE(lr::AudioListener::pause());
  advance(0.75);
  EXPECT_EQ(world_.timeScale(), 1.0f);  // the scene keeps moving for a second
  advance(0.25);
  EXPECT_EQ(world_.timeScale(), 0.0f);
  const std::string frozen = clock();
  advance(5);
  EXPECT_EQ(clock(), frozen);

  controller->ResumeGame();
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_FALSE(lr::AudioListener::pause());
  controller->PauseGame();
  EXPECT_EQ(interstitials(), 2);
}

TEST_F(LevelButtons, ResumeInsideTheFreezeSecondKeepsTheGameRunning) {
  startSingleLevel(1, 60);
  controller->PauseGame();
  advance(0.5);
  controller->ResumeGame();
  advance(3);
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_FALSE(lr::AudioListener::pause());
  EXPECT_FALSE(controller->isInvoking("TimeDelay"));
  EXPECT_TRUE(controller->isInvoking("GameTimer"));  // the clock is untouched by the resume
}

TEST_F(LevelButtons, NavigationLoadsTheRightSceneBehindTheLoadingScreen) {
  struct Case {
    const char* button;
    std::function<void(ZKR_GameController&)> press;
    std::string scene;
    int levelAfter;  // GameManager.CurrentLevel, from 6
  };
  const std::vector<Case> cases = {
      {"RetryLevel", [](ZKR_GameController& c) { c.RetryLevel(); }, "GamePlay", 6},
      {"NextLevel", [](ZKR_GameController& c) { c.NextLevel(); }, "GamePlay", 7},
      {"MainMenu", [](ZKR_GameController& c) { c.MainMenu(); }, "MainMenu", 6},
      {"OnLevelSelection", [](ZKR_GameController& c) { c.OnLevelSelection(); }, "LevelSelection",
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    scenes_.loadScene("GamePlay");  // so that a retry has a build index to reload
    frame();
    level.clear();
    music.clear();
    GameManager::Instance().CurrentLevel = 6;
    buildScene(15, [](int) { return 1; });
    frame();
    const lr::Scene* before = &world_.activeScene();

    c.press(*controller);
    EXPECT_TRUE(shown(controller->Game_Elements.LoadingScreen));
    EXPECT_TRUE(world_.sceneSwitchPending());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, c.levelAfter);
    frame();
    EXPECT_NE(&world_.activeScene(), before);
    EXPECT_EQ(world_.activeScene().name(), c.scene);
  }
}

}  // namespace
}  // namespace core_test
