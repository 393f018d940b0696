/*
 * Runs whole scene loads through the loading screen, with an in-memory build list in place of
 * scene files. A test asks for a scene by name, ticks the world to move the load along, then reads
 * the overlay, the bar and the active scene. Failures are told apart by the captured log and by
 * the running scene staying in place.
 */
#include "platform/kits/loading_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/ui/graphics.h"
#include "tests/platform/kits/scene_source_fake.h"

namespace {

class LoadingScreenTest : public ::testing::Test {
 protected:
  // The stderr switch is static and outlives the fixture, so the destructor turns it back on for
  // later tests.
  LoadingScreenTest() { lr::Log::setStderrEnabled(false); }
  ~LoadingScreenTest() override { lr::Log::setStderrEnabled(true); }
  // Members are built in this order: the manager takes the world and the source, so both must
  // exist before it and outlast it.
  lr::World world_;
  kits_test::FakeSource source_{{"SplashScreen", "SampleScene", "Broken"}, 4};
  lr::SceneManager manager_{world_, source_};
  lr::LogCapture log_;
};

TEST_F(LoadingScreenTest, ShowsProgressWhileLoadingThenHidesInTheNewScene) {
  lr::SceneLoadingScreen& screen = lr::SceneLoadingScreen::get(world_);
  EXPECT_EQ(&lr::SceneLoadingScreen::get(world_), &screen);
  ASSERT_NE(screen.overlay(), nullptr);
  ASSERT_NE(screen.progressBar(), nullptr);
  EXPECT_FALSE(screen.overlay()->activeSelf());

  ASSERT_TRUE(screen.LoadScene("SampleScene"));
  EXPECT_TRUE(screen.overlay()->activeSelf());
  std::vector<float> fills;
  // The limit of 20 frames makes a stuck load fail the checks below instead of hanging the test.
  for (int frame = 0; frame < 20 && screen.loading(); ++frame) {
    world_.tick(0.02);
    fills.push_back(screen.progressBar()->fillAmount());
  }
  EXPECT_FALSE(screen.loading());
  EXPECT_EQ(world_.activeScene().name(), "SampleScene");
  EXPECT_NE(world_.find("SampleSceneRoot"), nullptr);
  // The bar moved up through the load and the overlay went once the scene was in.
  ASSERT_GE(fills.size(), 3u);
  // The last sample comes from the frame that ended the load, so it is left out: with five
  // samples, 1 to 3 are compared with the one before.
  for (size_t i = 1; i + 1 < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
  EXPECT_GT(fills[fills.size() - 2], 0.0f);
  EXPECT_FALSE(screen.overlay()->activeSelf());
  // The loader survived the switch and is still the world's loader.
  EXPECT_EQ(&lr::SceneLoadingScreen::get(world_), &screen);
}

TEST_F(LoadingScreenTest, UnknownOrBrokenScenesLeaveTheRunningScene) {
  lr::SceneLoadingScreen& screen = lr::SceneLoadingScreen::get(world_);
  const std::string before = world_.activeScene().name();
  EXPECT_FALSE(screen.LoadScene("Nowhere"));
  EXPECT_FALSE(screen.overlay()->activeSelf());
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "\"Nowhere\""));

  // This load is accepted because the name is in the build list; it fails later, when the first
  // preparation step sets an error.
  ASSERT_TRUE(screen.LoadScene("Broken"));
  for (int frame = 0; frame < 10; ++frame) world_.tick(0.02);
  EXPECT_FALSE(screen.loading());
  EXPECT_FALSE(screen.overlay()->activeSelf());
  EXPECT_EQ(world_.activeScene().name(), before);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "cannot be parsed"));
}

TEST_F(LoadingScreenTest, ALaterLoadReplacesARunningOne) {
  lr::SceneLoadingScreen& screen = lr::SceneLoadingScreen::get(world_);
  ASSERT_TRUE(screen.LoadScene("SplashScreen"));
  world_.tick(0.02);
  ASSERT_TRUE(screen.LoadScene("SampleScene"));
  for (int frame = 0; frame < 20; ++frame) world_.tick(0.02);
  EXPECT_EQ(world_.activeScene().name(), "SampleScene");
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, ""));
}

}  // namespace
