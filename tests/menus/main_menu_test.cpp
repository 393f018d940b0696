// The main menu in a fresh "process": progress loaded at start, Play with and without the
// remote interstitial flag, the video bonus, the reset, the quit confirmation and the store
// pages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/StoreLinks.h"
#include "core/ZKR_SaveLoad.h"
#include "level_selection_fixture.h"
#include "menus/ZKR_MainMenu.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/sdk/remote_config.h"
#include "platform/ui/graphics.h"
#include "tests/core/game_recorders.h"
#include "tests/core/saved_record.h"
#include "tests/platform/engine/temp_dir.h"
#include "tests/platform/sdk/scripted_transport.h"

namespace {

using menus_test::configUnder;
using menus_test::Event;
using menus_test::StagedSource;

// The config comes in by value so a changed copy can be made inside the fixture's initialiser
// list, where app_ has to receive its identifier.
lr::AppConfig withIdentifier(lr::AppConfig config, std::string identifier) {
  config.identifier = std::move(identifier);
  return config;
}

// A test calls buildMenu() and then tick(): creating the component already shows the banner and
// sets the instance, while the start itself runs in the first tick and needs the fields that
// buildMenu() fills in.
class MainMenuTest : public ::testing::Test {
 protected:
  // The identifier is a constructor argument because the application takes it with its
  // configuration, so a derived fixture has to choose it before app_ exists.
  explicit MainMenuTest(std::string identifier = "com.longroad.game")
      : app_(withIdentifier(configUnder(tmp_.path()), std::move(identifier))),
        events_(test_support::AnalyticsRecorder::attach(world_).events),
        ads_(test_support::AdsRecorder::attach(world_)) {
    lr::Log::setStderrEnabled(false);
    source_.stages = 1;
    scenes_ = std::make_unique<lr::SceneManager>(world_, source_);
    input_ = std::make_unique<lr::Input>(world_);
  }
  // The scene manager goes first and the input second, both while the world and the stage source
  // they were built on still exist. The remaining members follow in reverse order of declaration,
  // with world_ outliving config_.
  ~MainMenuTest() override {
    scenes_.reset();
    input_.reset();
    // The switch is static, so it would stay off for later tests in the same process if it were
    // not restored.
    lr::Log::setStderrEnabled(true);
  }

  // The remote configuration as the loader leaves it: defaults set, then `body` fetched and
  // activated (no fetch at all when `body` is empty).
  void remoteConfig(const std::string& body) {
    config_ = std::make_unique<lr::RemoteConfig>(
        world_, lr::test::ScriptedTransport::answering(body), "http://127.0.0.1:1/config");
    config_->SetDefaultsAsync({{ZKR_MainMenu::kPlayInterstitialKey, false}});
    if (!body.empty()) config_->FetchAndActivateAsync();
    tick();
  }

  // The fields are filled after addComponent, so creation itself runs without them and only the
  // first tick sees them. Both panels stay as created, which gives the start something to hide.
  ZKR_MainMenu& buildMenu() {
    lr::GameObject& canvas = world_.createObject("Canvas");
    lr::GameObject& help = world_.createObject("HelpScreen", &canvas);
    lr::GameObject& exit = world_.createObject("ExitDialogue", &canvas);
    lr::Text& amount = world_.createObject("Amount", &canvas).addComponent<lr::Text>();
    menu_ = &world_.createObject("MainMenu").addComponent<ZKR_MainMenu>();
    menu_->HelpScreen = &help;
    menu_->ExitDialogue = &exit;
    menu_->Amount = &amount;
    menu_->NextScene = Scenes::LevelSelection;
    // The space in the name matters to the store test, which expects it as %20 in the address.
    menu_->DeveloperId = "Longroad Games";
    return *menu_;
  }

  void tick() { world_.tick(1.0 / 60.0); }
  bool sceneIs(const std::string& name) { return world_.find(name + "Root") != nullptr; }
  // Reads the label, not the record, so it shows what the player sees. It needs buildMenu() first,
  // since menu_ is null until then.
  std::string balance() { return menu_->Amount->text(); }

  // The order of these members is the order of construction: tmp_ supplies the folder for app_,
  // and world_ has to exist before the recorders behind events_ and ads_ can be attached to it.
  lr::test::TempDir tmp_;
  lr::Application app_;
  lr::World world_;
  StagedSource source_;
  std::unique_ptr<lr::SceneManager> scenes_;
  std::unique_ptr<lr::Input> input_;
  std::unique_ptr<lr::RemoteConfig> config_;
  lr::LogCapture log_;
  // Both references point at recorders attached to world_, so they hold only as long as the world
  // does.
  std::vector<Event>& events_;
  test_support::AdsRecorder& ads_;
  ZKR_MainMenu* menu_ = nullptr;
};

TEST_F(MainMenuTest, StartLoadsProgressOnceHidesThePanelsAndReportsTheStart) {
  ZKR_MainMenu& menu = buildMenu();
  EXPECT_EQ(ZKR_MainMenu::instance.get(), &menu);
  EXPECT_EQ(ads_.calls, std::vector<std::string>{"showBannerAd"}) << "the banner at creation";
  // Stands in for a time scale left at zero by an earlier screen; the start has to set it back to
  // 1 even though scaled time is standing still.
  world_.setTimeScale(0);
  tick();

  EXPECT_EQ(world_.time().timeScale, 1.0f);
  EXPECT_TRUE(GameManager::Instance().Initialized);
  // An assertion rather than an expectation, because the record is dereferenced further down.
  ASSERT_TRUE(SaveData::Instance);
  EXPECT_TRUE(std::filesystem::exists(ZKR_SaveLoad::GetSavePath())) << "a first run writes one";
  EXPECT_FALSE(menu.HelpScreen->activeSelf());
  EXPECT_FALSE(menu.ExitDialogue->activeSelf());
  // The whole list is compared, so a second start event or any extra one would fail here as well.
  EXPECT_EQ(events_, (std::vector<Event>{{"main_menu_started", "main_menu_started", "started"}}));
  EXPECT_EQ(balance(), "0");

  // The balance follows the record every frame.
  SaveData::Instance->Coins = 1234;
  tick();
  EXPECT_EQ(balance(), "1234");
}

TEST_F(MainMenuTest, PlayShowsTheInterstitialOnlyWhenTheRemoteFlagIsTrue) {
  struct Case {
    const char* what;
    bool service;      // a remote-config service in the world
    std::string body;  // fetched and activated; empty: never fetched
    int interstitials;
  };
  const std::vector<Case> cases = {
      {"no remote-config service", false, "", 0},
      {"never fetched: the default", true, "", 0},
      {"fetched false", true, R"({"QDX418_play_interstitial": false})", 0},
      {"fetched true", true, R"({"QDX418_play_interstitial": true})", 1},
      {"fetched, flag absent", true, R"({"other": true})", 0},
      {"fetched with a wrong type: refused", true, R"({"QDX418_play_interstitial": "yes"})", 0},
  };
  // Each case gets its own world, scene manager and recorders, so a count or an event from one
  // case cannot reach the next. The fixture's own world_ takes no part in the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lr::World world;
    StagedSource source;
    source.stages = 1;
    lr::SceneManager scenes(world, source);
    test_support::AdsRecorder& ads = test_support::AdsRecorder::attach(world);
    std::vector<Event>& events = test_support::AnalyticsRecorder::attach(world).events;
    std::unique_ptr<lr::RemoteConfig> config;
    // Without this object the menu finds no service to ask, and Play has to go on without an
    // interstitial.
    if (c.service) {
      config = std::make_unique<lr::RemoteConfig>(
          world, lr::test::ScriptedTransport::answering(c.body), "http://127.0.0.1:1/c");
      // The default is what the menu reads when nothing was fetched or the fetched body lacks the
      // key, so those cases end at false and show nothing.
      config->SetDefaultsAsync({{ZKR_MainMenu::kPlayInterstitialKey, false}});
      if (!c.body.empty()) config->FetchAndActivateAsync();
    }
    ZKR_MainMenu& menu = world.createObject("MainMenu").addComponent<ZKR_MainMenu>();
    menu.NextScene = Scenes::LevelSelection;
    world.tick(0.02);
    menu.PlayBtn();
    EXPECT_EQ(ads.count("showInterstitialAd"), c.interstitials);
    // Only the last event is compared because the start has already reported one of its own.
    EXPECT_EQ(events.back(), (Event{"main_menu_ended", "main_menu_ended", "ended"}));
    // One stage means that this single frame is enough for the next scene's root object to appear.
    world.tick(0.02);
    EXPECT_TRUE(world.find("LevelSelectionRoot")) << "Play loads NextScene at once";
  }
}

// The flag changes between the menu's start and the press. A menu that kept the value from its
// start would still hold the default false and show 0 interstitials instead of 1.
TEST_F(MainMenuTest, PlayReadsTheFlagWhenPressedNotWhenTheMenuStarted) {
  // The shared state stays with the test, so the answer can be given later, after the transport
  // has been handed to the configuration.
  auto shared = std::make_shared<lr::test::ScriptedTransport::Shared>();
  config_ = std::make_unique<lr::RemoteConfig>(
      world_, std::make_unique<lr::test::ScriptedTransport>(shared), "http://127.0.0.1:1/c");
  config_->SetDefaultsAsync({{ZKR_MainMenu::kPlayInterstitialKey, false}});
  config_->FetchAndActivateAsync();
  buildMenu();
  tick();  // the menu is up while the fetch is still in flight
  // The answer arrives between two frames; the tick after it lets the configuration take the value
  // in before Play is pressed.
  shared->answer({R"({"QDX418_play_interstitial": true})", ""});
  tick();
  menu_->PlayBtn();
  EXPECT_EQ(ads_.count("showInterstitialAd"), 1);
}

// The bonus is 250 coins: 100 becomes 350 in the record, on the label and in the file. No tick
// follows addReward(), so the method itself has to refresh the label and save.
TEST_F(MainMenuTest, AFinishedVideoPaysTheBonusShowsItAndSaves) {
  buildMenu();
  tick();
  SaveData::Instance->Coins = 100;
  menu_->addReward();
  EXPECT_EQ(SaveData::Instance->Coins, 350);
  EXPECT_EQ(balance(), "350");
  EXPECT_EQ(test_support::savedRecord().Coins, 350);
}

// The first message appears with or without a manager, the one ending in 2 only when a manager was
// found, and notFound only when there was none.
TEST_F(MainMenuTest, ShowVideoAsksTheAdsManagerOrLogsThatThereIsNone) {
  buildMenu();
  tick();
  menu_->showVideo();
  EXPECT_EQ(ads_.count("showRewardedVideoAd"), 1);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "ShowVideoclicked2"));
  EXPECT_FALSE(log_.contains("notFound"));

  world_.context().withdraw<AdsManager>();
  // A new capture starts empty, so messages from the first call can neither satisfy nor spoil the
  // checks on the second.
  lr::LogCapture second;
  menu_->showVideo();
  EXPECT_TRUE(second.contains(lr::LogLevel::Error, "ShowVideoclicked"));
  EXPECT_TRUE(second.contains(lr::LogLevel::Error, "notFound"));
  EXPECT_FALSE(second.contains("ShowVideoclicked2"));
  EXPECT_EQ(SaveData::Instance->Coins, 0) << "no video, no coins";
}

TEST_F(MainMenuTest, ResetGivesAFreshRecordOnDiskAndLeavesSettingsAndGameStateAlone) {
  buildMenu();
  tick();
  // This reference is only for setting up the old record. After the reset the record is read
  // through SaveData::Instance again, since the reset may put another object there.
  SaveData& old = *SaveData::Instance;
  old.Coins = 9000;
  old.Level = 7;
  old.Mode4Level = 12;
  old.Mode3Lock = old.Mode6Lock = true;
  old.ModeNo = 4;
  old.players = {{"Jeep", false}, {"Truck", true}};
  // The old progress has to reach the disk first; otherwise the file would still hold the record
  // of the first run and the check on it would prove little.
  ZKR_SaveLoad::SaveProgress();
  app_.settings().setInt("RewardAward", 2);
  GameManager::Instance().CurrentLevel = 9;

  menu_->ResetSaveData();

  const SaveData fresh;
  ASSERT_TRUE(SaveData::Instance);
  SaveData live = *SaveData::Instance;
  // The hash belongs to the saved form of a record and not to the progress, so it is cleared on
  // both copies before they are compared with a fresh record.
  live.hashOfSaveData.clear();
  EXPECT_EQ(live, fresh);
  EXPECT_TRUE(SaveData::Instance->players.empty()) << "the garage fills it on its next visit";
  SaveData onDisk = test_support::savedRecord();
  onDisk.hashOfSaveData.clear();
  EXPECT_EQ(onDisk, fresh);
  EXPECT_EQ(app_.settings().getInt("RewardAward"), 2);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 9);
  tick();
  EXPECT_EQ(balance(), "0");
}

TEST_F(MainMenuTest, BackKeyShowsTheQuitConfirmationAndOnlyExitQuits) {
  buildMenu();
  tick();
  input_->pressKey(lr::Key::Escape);
  tick();
  EXPECT_TRUE(menu_->ExitDialogue->activeSelf());
  // Thirty frames make half a second with the key still down; neither the first press nor the
  // holding may count as a confirmation.
  for (int i = 0; i < 30; ++i) tick();  // held
  EXPECT_FALSE(app_.quitRequested());
  EXPECT_TRUE(world_.find("MainMenu")) << "Back never leaves the menu by itself";

  menu_->Exit();
  EXPECT_TRUE(app_.quitRequested());
}

// The identifier holds characters that have a meaning of their own in an address: a separator, an
// equals sign, slashes, a space and a hash sign.
class MainMenuOddIdentifierTest : public MainMenuTest {
 protected:
  MainMenuOddIdentifierTest() : MainMenuTest("com.x&y=z/../a b#") {}
};

TEST_F(MainMenuTest, StorePagesOpenUnderTheStoreAddressWithEncodedIds) {
  buildMenu();
  tick();
  menu_->ShowRateUs();
  menu_->MoreFunBtn();
  // The stored address ends in a slash, yet the expected page has only one slash before its path,
  // so the two parts must be joined without doubling it.
  app_.settings().setString(StoreLinks::kWebHostKey, "https://shop.example/");
  menu_->ShowRateUs();
  // A store address that is not a web address falls back to the default one.
  app_.settings().setString(StoreLinks::kWebHostKey, "file:///etc");
  menu_->MoreFunBtn();
  EXPECT_EQ(app_.openedURLs(),
            (std::vector<std::string>{
                "https://store.example.com/store/apps/details?id=com.longroad.game",
                "https://store.example.com/store/apps/developer?id=Longroad%20Games",
                "https://shop.example/store/apps/details?id=com.longroad.game",
                "https://store.example.com/store/apps/developer?id=Longroad%20Games"}));
}

// Encoding keeps the whole identifier inside the one id value: & becomes %26, = becomes %3D, /
// becomes %2F, the space %20 and # %23, while the dots stay as they are.
TEST_F(MainMenuOddIdentifierTest, AnIdentifierCannotAddPartsToTheAddress) {
  buildMenu();
  tick();
  menu_->ShowRateUs();
  ASSERT_EQ(app_.openedURLs().size(), 1u);
  EXPECT_EQ(app_.openedURLs()[0],
            "https://store.example.com/store/apps/details?id=com.x%26y%3Dz%2F..%2Fa%20b%23");
}

}  // namespace
