/*
 * Runs small games built from temporary folders through runHeadless and checks three things it
 * leaves behind: the exit code, the summary text written to the stream, and the state of the game
 * itself. Each test writes its scenes before makeGame, then passes a game-time length and a frame
 * step. The cases cover a full run, a chosen or unknown first scene, an empty build list, a
 * stopped clock and an early quit.
 */
#include "app/headless.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/log.h"
#include "tests/app/test_game.h"

namespace lr::app {
namespace {

TEST(Headless, RunsTheFirstSceneForTheGivenGameTimeAndReportsTheScenes) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  LogCapture log;
  auto game = test::makeGame(dir);
  std::ostringstream out;
  EXPECT_EQ(runHeadless(*game, 1.0, 0.02, out), 0);

  EXPECT_NEAR(game->world().time().time, 1.0, 1e-6);
  // One second in steps of 0.02 gives 1.0 / 0.02 = 50 frames.
  EXPECT_EQ(game->frames(), 50);
  EXPECT_EQ(game->world().activeScene().name(), "Second");
  const std::string text = out.str();
  EXPECT_NE(text.find("50 frames"), std::string::npos) << text;
  EXPECT_NE(text.find("1.00 s of game time"), std::string::npos) << text;
  EXPECT_NE(text.find("scenes visited: First -> Second"), std::string::npos) << text;
  // Each change is logged as it happens, not only summed up at the end.
  EXPECT_TRUE(log.contains("Scene \"First\" (build index 0) is active"));
  EXPECT_TRUE(log.contains("Scene \"Second\" (build index 1) is active"));
  // The log also goes to the file in the state folder.
  auto file = readFile(game->logFile(), lr::kMaxAssetFileBytes);
  ASSERT_TRUE(file);
  EXPECT_NE(file->find("Scene \"Second\""), std::string::npos);
  EXPECT_EQ(game->logFile().parent_path(), dir / "data-root" / "state");
}

TEST(Headless, StartsFromTheNamedSceneAndRefusesAnUnknownOne) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  auto game = test::makeGame(dir, "Second");
  std::ostringstream out;
  EXPECT_EQ(runHeadless(*game, 0.1, 0.02, out), 0);
  EXPECT_NE(out.str().find("scenes visited: Second"), std::string::npos) << out.str();

  // Capture starts after the first run, so the count below covers only the game that asks for the
  // unknown scene.
  LogCapture log;
  auto lost = test::makeGame(dir, "Nowhere");
  std::ostringstream lostOut;
  EXPECT_NE(runHeadless(*lost, 0.1, 0.02, lostOut), 0);
  EXPECT_EQ(log.count("Scene \"Nowhere\" is not in the build list; its scenes are: First, Second"),
            1u)
      << lostOut.str();
}

TEST(Headless, AnEmptyBuildListFailsWithAMessage) {
  test::TempDir dir;
  test::writeAsset(dir, "scenes/build_list.json", R"({"scenes": []})");
  LogCapture log;
  auto game = test::makeGame(dir);
  std::ostringstream out;
  // The exact code matters here, whereas the unknown scene above only has to give something other
  // than 0.
  EXPECT_EQ(runHeadless(*game, 1.0, 0.02, out), 1);
  EXPECT_NE(out.str().find("no scene to run"), std::string::npos);
  EXPECT_TRUE(log.contains(LogLevel::Error, "build list has no scenes"));
}

TEST(Headless, AStoppedClockDoesNotHangTheRun) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  auto game = test::makeGame(dir);
  // With a scale of 0 game time never reaches the requested 2.0, so the run needs another way to
  // end, and it still counts as a success.
  game->world().setTimeScale(0);
  std::ostringstream out;
  EXPECT_EQ(runHeadless(*game, 2.0, 0.1, out), 0);
  EXPECT_EQ(game->world().time().time, 0.0);
  EXPECT_NE(out.str().find("game time stood still"), std::string::npos) << out.str();
}

TEST(Headless, QuittingEndsTheRunEarly) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  auto game = test::makeGame(dir);
  game->app().quit();
  std::ostringstream out;
  EXPECT_EQ(runHeadless(*game, 5.0, 0.02, out), 0);
  // A full run would take 5.0 / 0.02 = 250 frames; a quit requested beforehand leaves room for one
  // at most.
  EXPECT_LT(game->frames(), 2);
  EXPECT_NE(out.str().find("ended by the game"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace lr::app
