/*
 * Checks the components that lead the game from its start into its scenes, by stepping a world
 * frame by frame and comparing game times, fader state and scene names. The splash tests run the
 * real splash scene through a registry, loader, build list source and scene manager; the fader
 * tests drive a ScreenFader directly, and the loader tests use a fake scene source and an ads
 * recorder. A scene change asked for in one frame is seen later, so the tests tick before they
 * look. Frame steps are exact in binary, which lets deadlines be compared with plain equality.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ScreenFader.h"
#include "core/Starter.h"
#include "core/TestGamePlayScript.h"
#include "core/ZKR_SplashScreen.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/file_io.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"
#include "platform/kits/loading_screen.h"
#include "platform/scene/build_list.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"
#include "services/RemoteConfigLoader.h"
#include "tests/core/core_fixture.h"
#include "tests/core/game_recorders.h"
#include "tests/platform/kits/scene_source_fake.h"

namespace {

using core_test::CoreTest;

const std::filesystem::path kAssets = std::filesystem::path(LR_SOURCE_DIR) / "assets";

// The real splash scene file in an assets folder of its own, next to a stand-in for the scene
// it opens.
class SplashTest : public CoreTest {
 protected:
  // The scene files and the build list are written before the loader and its source are built over
  // the folder, so it makes no difference whether they read at construction or later.
  SplashTest() {
    std::filesystem::create_directories(assets_ / "scenes");
    std::filesystem::copy_file(kAssets / "scenes" / "SplashScreen.json",
                               assets_ / "scenes" / "SplashScreen.json");
    EXPECT_TRUE(lr::writeFileAtomic(assets_ / "scenes" / "build_list.json",
                                    R"({"scenes": ["SplashScreen", "MainMenu"]})"));
    EXPECT_TRUE(lr::writeFileAtomic(assets_ / "scenes" / "MainMenu.json",
                                    R"({"objects": [{"name": "MainMenuRoot"}]})"));
    lr::registerUiComponents(registry_);
    registry_.add<ZKR_SplashScreen>();
    registry_.add<ScreenFader>();
    registry_.add<RemoteConfigLoader>();
    loader_ = std::make_unique<lr::SceneLoader>(registry_, lr::Resources(assets_));
    source_ = std::make_unique<lr::BuildListSource>(*loader_);
    manager_ = std::make_unique<lr::SceneManager>(world_, *source_);
  }

  // Loads the splash scene and runs the frame that starts it; returns the game time of that
  // frame.
  double enterSplash() {
    // loadScene asks for the switch; the first tick performs it at its end and the second one runs
    // the splash's start, so the returned time is the moment its wait begins.
    EXPECT_TRUE(manager_->loadScene("SplashScreen"));
    world_.tick(kDt);  // switch at the end of this frame
    world_.tick(kDt);  // the splash starts
    EXPECT_EQ(world_.activeScene().name(), "SplashScreen");
    return world_.time().time;
  }
  // Frames until the active scene changes; the game time it happened, or -1.
  double runUntilSceneIsNot(const std::string& name, int maxFrames = 100) {
    // The default limit of 100 frames is 12.5 s at kDt, well past the 3 s wait, and -1 cannot
    // equal a real game time.
    for (int i = 0; i < maxFrames; ++i) {
      world_.tick(kDt);
      if (world_.activeScene().name() != name) return world_.time().time;
    }
    return -1;
  }

  // Three seconds are exactly 24 of these frames.
  static constexpr double kDt = 0.125;  // exact in binary, so times compare exactly
  std::filesystem::path assets_ = tmp_ / "assets";
  lr::ComponentRegistry registry_;
  // The source is built over the loader and the manager over the source. Members are destroyed in
  // reverse order, so a user goes before what it uses.
  std::unique_ptr<lr::SceneLoader> loader_;
  std::unique_ptr<lr::BuildListSource> source_;
  std::unique_ptr<lr::SceneManager> manager_;
};

TEST_F(SplashTest, SceneFileLoadsWithoutReportsAsAuthored) {
  ASSERT_TRUE(manager_->loadScene("SplashScreen"));
  world_.tick(kDt);
  // Every authoring problem would be logged as a warning or an error.
  for (const lr::LogLine& line : log_.lines())
    EXPECT_EQ(line.level, lr::LogLevel::Info) << line.text;
  auto* splash = world_.findObjectOfType<ZKR_SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->NextScene, Scenes::MainMenu);
  // The timing tests below add this authored 3 s to the start time, so a change in the scene file
  // has to be carried over to them.
  EXPECT_EQ(splash->WaitTime, 3.0f);
  // A full-screen fader whose image is hidden while idle, and a title.
  ASSERT_TRUE(ScreenFader::Instance.alive());
  lr::GameObject& fader = ScreenFader::Instance->gameObject();
  ASSERT_NE(fader.getComponent<lr::RectTransform>(), nullptr);
  EXPECT_EQ(fader.getComponent<lr::RectTransform>()->AnchorMax, (lr::Vec2{1, 1}));
  ASSERT_TRUE(ScreenFader::Instance->_image.alive());
  EXPECT_FALSE(ScreenFader::Instance->_image->enabled());
  ASSERT_NE(world_.find("Canvas/Title"), nullptr);
  EXPECT_FALSE(world_.find("Canvas/Title")->getComponent<lr::Text>()->text().empty());
  // The real build list opens with the consent dialog, then the splash.
  lr::SceneLoader realLoader(registry_, lr::Resources(kAssets));
  lr::BuildListSource real(realLoader);
  EXPECT_EQ(real.sceneName(0), "Consent");
  EXPECT_EQ(real.sceneName(1), "SplashScreen");
}

TEST_F(SplashTest, OpensNextSceneAfterWaitTimeWhenTheSaveHadToBeCreated) {
  ASSERT_FALSE(std::filesystem::exists(savePath()));
  // Time scale, frame rate and audio pause start at values other than the expected ones, so the
  // checks below pass only if the splash has set them.
  world_.setTimeScale(0.0f);  // the splash resets it
  app_.setTargetFrameRate(-1);
  lr::AudioListener::setPause(true);
  const double started = enterSplash();

  EXPECT_EQ(app_.targetFrameRate(), 60);
  EXPECT_TRUE(app_.screenSleepNever());
  EXPECT_EQ(world_.timeScale(), 1.0f);
  EXPECT_FALSE(lr::AudioListener::pause());
  EXPECT_TRUE(GameManager::Instance().Initialized);
  EXPECT_EQ(log_.count("New Game Creation Successful --> " + savePath().string()), 1u);
  EXPECT_TRUE(std::filesystem::exists(savePath()));

  EXPECT_EQ(runUntilSceneIsNot("SplashScreen"), started + 3.0);
  EXPECT_EQ(world_.activeScene().name(), "MainMenu");
}

TEST_F(SplashTest, WithAnExistingSaveTheWaitIsTheSame) {
  *SaveData::Instance =
      SaveData(false, true, false, false, false, false, 4, 1, 1, 1, 1, 1, 900, 1, {});
  // SaveProgress writes the live record and the reset drops it from memory, so the 900 coins seen
  // later must have come from the file.
  ZKR_SaveLoad::SaveProgress();
  SaveData::Instance.reset();
  const double started = enterSplash();
  EXPECT_EQ(log_.count("Game Load Successful --> " + savePath().string()), 1u);
  EXPECT_FALSE(log_.contains("Save file modification detected"));
  ASSERT_TRUE(SaveData::Instance);
  EXPECT_EQ(SaveData::Instance->Coins, 900);
  EXPECT_EQ(runUntilSceneIsNot("SplashScreen"), started + 3.0);
}

TEST_F(SplashTest, ASecondSplashInTheSameProcessDoesNotReload) {
  enterSplash();
  ASSERT_NE(runUntilSceneIsNot("SplashScreen"), -1);
  const SaveData* live = SaveData::Instance.get();
  // 4242 exists in memory alone: a reload would put the saved value back, and replacing the record
  // would also change the address compared below.
  SaveData::Instance->Coins = 4242;  // changed in memory, not saved
  log_.clear();

  const double started = enterSplash();
  EXPECT_EQ(SaveData::Instance.get(), live);
  EXPECT_EQ(SaveData::Instance->Coins, 4242);
  EXPECT_FALSE(log_.contains("Game Load Successful"));
  EXPECT_FALSE(log_.contains("New Game Creation Successful"));
  EXPECT_EQ(runUntilSceneIsNot("SplashScreen"), started + 3.0);
}

TEST_F(SplashTest, WaitTimeIsGameTime) {
  const double started = enterSplash();
  world_.tick(kDt);
  world_.setTimeScale(0);
  // 40 frames are 5 s of unscaled time, more than the whole wait, yet the game clock stands still.
  // The scene must therefore still open at started + 3.0 on that clock.
  for (int i = 0; i < 40; ++i) world_.tick(kDt);
  EXPECT_EQ(world_.activeScene().name(), "SplashScreen");
  world_.setTimeScale(1);
  EXPECT_EQ(runUntilSceneIsNot("SplashScreen"), started + 3.0);
}

class FaderTest : public CoreTest {
 protected:
  ScreenFader& makeFader(const char* name) {
    lr::GameObject& o = world_.createObject(name);
    // The image goes on first because ScreenFader looks for it while it is being added. Its alpha
    // of 0.4 is neither end of a full fade, so the tests notice that a fade sets its starting
    // alpha at once.
    o.addComponent<lr::Image>().setColor({0.1f, 0.2f, 0.3f, 0.4f});
    return o.addComponent<ScreenFader>();
  }
  static float alpha(const ScreenFader& f) { return f._image->color().a; }
  static bool shown(const ScreenFader& f) { return f._image->enabled(); }
  static constexpr double kDt = 0.125;
};

TEST_F(FaderTest, FadeOutFromOpaqueToClearThenDisabled) {
  ScreenFader& fader = makeFader("Fader");
  EXPECT_FALSE(shown(fader));
  // One second is 8 frames, and alpha falls by 0.125 in each: 0.5 after 4, 0.125 after 7 with the
  // image still shown, then 0 and disabled on the 8th.
  fader.FadeOut(1, nullptr, true);
  EXPECT_TRUE(shown(fader));
  EXPECT_EQ(alpha(fader), 1.0f);
  // Colour stays, only alpha moves.
  EXPECT_FLOAT_EQ(fader._image->color().r, 0.1f);
  for (int i = 0; i < 4; ++i) world_.tick(kDt);
  EXPECT_FLOAT_EQ(alpha(fader), 0.5f);
  EXPECT_TRUE(shown(fader));
  for (int i = 0; i < 3; ++i) world_.tick(kDt);
  EXPECT_GT(alpha(fader), 0.0f);
  EXPECT_TRUE(shown(fader));
  world_.tick(kDt);
  EXPECT_EQ(alpha(fader), 0.0f);
  EXPECT_FALSE(shown(fader));
}

TEST_F(FaderTest, FadeInKeepsTheImageWhenAskedAndCallsTheEndAfterwards) {
  ScreenFader& fader = makeFader("Fader");
  std::vector<bool> shownAtEnd;
  fader.FadeIn(
      0.5f, [&] { shownAtEnd.push_back(shown(fader)); }, false);
  EXPECT_EQ(alpha(fader), 0.0f);
  for (int i = 0; i < 4; ++i) world_.tick(kDt);
  EXPECT_EQ(alpha(fader), 1.0f);
  EXPECT_EQ(shownAtEnd, std::vector<bool>{true});
  // Disabled before the end action runs.
  fader.DoFade(
      1, 0.5f, 0.25f, [&] { shownAtEnd.push_back(shown(fader)); }, true);
  for (int i = 0; i < 2; ++i) world_.tick(kDt);
  EXPECT_EQ(shownAtEnd, (std::vector<bool>{true, false}));
  EXPECT_EQ(alpha(fader), 0.5f);
}

TEST_F(FaderTest, FadeInOutStaysDarkInBetween) {
  ScreenFader& fader = makeFader("Fader");
  std::vector<std::string> events;
  const double t0 = world_.time().time;
  // The 1.0 s is split into a fade to dark and a fade back of 0.5 s each, with the 0.5 s pause
  // between them. The first action runs when the pause ends, at 1.0 s, and the second at 1.5 s.
  fader.FadeInOut(
      1.0f, 0.5f, [&] { events.push_back("between@" + std::to_string(world_.time().time - t0)); },
      [&] { events.push_back("end@" + std::to_string(world_.time().time - t0)); });
  for (int i = 0; i < 4; ++i) world_.tick(kDt);  // t = 0.5: first half done
  EXPECT_EQ(alpha(fader), 1.0f);
  EXPECT_TRUE(shown(fader));
  for (int i = 0; i < 4; ++i) world_.tick(kDt);  // t = 1.0: dark, in-between action ran
  EXPECT_TRUE(shown(fader));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "between@1.000000");
  for (int i = 0; i < 4; ++i) world_.tick(kDt);  // t = 1.5: clear
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "end@1.500000");
  EXPECT_EQ(alpha(fader), 0.0f);
  EXPECT_FALSE(shown(fader));
}

TEST_F(FaderTest, ANewFadeReplacesARunningOne) {
  ScreenFader& fader = makeFader("Fader");
  int firstEnded = 0;
  fader.FadeOut(
      1, [&] { ++firstEnded; }, true);
  world_.tick(kDt);
  fader.FadeIn(0.5f, nullptr, false);
  // With the frame before, 13 frames pass the 1 s end of the first fade, so its action would have
  // run by now if that fade were still going.
  for (int i = 0; i < 12; ++i) world_.tick(kDt);
  EXPECT_EQ(firstEnded, 0);
  EXPECT_EQ(alpha(fader), 1.0f);
  EXPECT_TRUE(shown(fader));  // the replaced fade did not disable it
}

TEST_F(FaderTest, TheFirstFaderIsTheInstanceUntilItIsGone) {
  ScreenFader& first = makeFader("First");
  ScreenFader& second = makeFader("Second");
  EXPECT_EQ(ScreenFader::Instance.get(), &first);
  (void)second;
  world_.destroy(first.gameObject());
  world_.tick(kDt);
  // The second fader is still alive but does not move up; the place stays empty until another
  // fader is added.
  EXPECT_FALSE(ScreenFader::Instance.alive());
  ScreenFader& third = makeFader("Third");
  EXPECT_EQ(ScreenFader::Instance.get(), &third);
}

TEST_F(FaderTest, WithoutAnImageTheEndStillComes) {
  ScreenFader& fader = world_.createObject("Bare").addComponent<ScreenFader>();
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "no Image"));
  int ended = 0;
  fader.FadeOut(
      0.25f, [&] { ++ended; }, true);
  // 0.25 s ends on the second frame; the third shows that the action runs once.
  for (int i = 0; i < 3; ++i) world_.tick(kDt);
  EXPECT_EQ(ended, 1);
}

class LoaderComponentsTest : public CoreTest {
 protected:
  int banners() const { return ads_ ? ads_->count("showBannerAd") : 0; }
  kits_test::FakeSource source_{{"Start", "SampleScene", "Menu"}, 2};
  lr::SceneManager manager_{world_, source_};
  test_support::AdsRecorder* ads_ = &test_support::AdsRecorder::attach(world_);
};

TEST_F(LoaderComponentsTest, StarterShowsTheBannerAndLoadsItsSceneAfter15Seconds) {
  Starter& starter = world_.createObject("Starter").addComponent<Starter>();
  starter.sceneName = "Menu";
  world_.tick(0.25);  // starts
  // 59 frames of 0.25 s are 14.75 s after the start, one frame short of the delay; the next tick
  // reaches 15 s.
  for (int i = 0; i < 59; ++i) world_.tick(0.25);
  EXPECT_EQ(banners(), 0);
  EXPECT_FALSE(lr::SceneLoadingScreen::get(world_).loading());
  world_.tick(0.25);  // 15 s after the start
  EXPECT_EQ(banners(), 1);
  EXPECT_TRUE(lr::SceneLoadingScreen::get(world_).loading());
  EXPECT_TRUE(lr::SceneLoadingScreen::get(world_).overlay()->activeSelf());
  for (int i = 0; i < 10; ++i) world_.tick(0.25);
  EXPECT_EQ(world_.activeScene().name(), "Menu");
  EXPECT_EQ(banners(), 1);
}

TEST_F(LoaderComponentsTest, StarterWithoutAnAdsManagerStillLoads) {
  world_.context().withdraw<AdsManager>();
  ads_ = nullptr;
  world_.createObject("Starter").addComponent<Starter>();
  // 75 frames are 18.75 s: the start frame, the 15 s delay and time for the load. sceneName is
  // left alone, so its default decides the scene.
  for (int i = 0; i < 75; ++i) world_.tick(0.25);
  EXPECT_EQ(world_.activeScene().name(), "SampleScene");
}

TEST_F(LoaderComponentsTest, TestGamePlayScriptLoadsSampleScene) {
  auto& script = world_.createObject("Button").addComponent<TestGamePlayScript>();
  TestGamePlayScript::staticType().findMethod("LoadSampleScene")->call(script, {});
  for (int i = 0; i < 10; ++i) world_.tick(0.25);
  EXPECT_EQ(world_.activeScene().name(), "SampleScene");
}

}  // namespace
