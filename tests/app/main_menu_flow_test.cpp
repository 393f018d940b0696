// The real scenes from the start: the splash hands over to the main menu, which brings the
// remote configuration up, and Play continues to the next screen, with the interstitial only
// when the served flag says so.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "app/game_setup.h"
#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "menus/ZKR_MainMenu.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "tests/core/game_recorders.h"
#include "tests/core/saved_record.h"
#include "tests/platform/engine/temp_dir.h"
#include "tests/platform/sdk/scripted_transport.h"

namespace lr::app {
namespace {

struct Flow {
  std::string name;
  std::string served;  // the remote configuration's body; empty: no network
  int interstitials;
};

void PrintTo(const Flow& flow, std::ostream* os) { *os << flow.name; }

class MainMenuFlow : public ::testing::TestWithParam<Flow> {};

TEST_P(MainMenuFlow, SplashToMainMenuThenPlayContinues) {
  test::TempDir dir;
  GameOptions options;
  options.dataDir = dir / "data";
  options.analyticsLog = dir / "events.jsonl";
  options.remoteConfig = "http://127.0.0.1:9/config.json";
  options.firstScene = "SplashScreen";  // past the consent dialog
  const std::string served = GetParam().served;
  if (!served.empty())
    options.configTransport = [served] { return test::ScriptedTransport::answering(served); };
  LogCapture log;
  Game game(options);
  test_support::AdsRecorder& ads = test_support::AdsRecorder::attach(game.world());
  ASSERT_TRUE(game.loadFirstScene());
  for (int i = 0; i < 250 && game.world().activeScene().name() != "MainMenu"; ++i) game.tick(0.02);
  ASSERT_EQ(game.world().activeScene().name(), "MainMenu");
  // Without a scripted answer the fetch goes over HTTP to a port where nothing listens: its
  // refusal arrives from a worker thread a few frames later.
  const char* outcome =
      served.empty() ? "Fetch failed for unknown reason" : "Fetch completed successfully!";
  for (int i = 0; i < 2000 && !log.contains(outcome); ++i) {
    game.tick(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(log.contains(outcome));

  ZKR_MainMenu* menu = ZKR_MainMenu::instance.get();
  ASSERT_TRUE(menu);
  game.tick(0.02);
  menu->PlayBtn();
  game.tick(0.02);
  EXPECT_EQ(game.world().activeScene().name(), "PlayerSelection");
  EXPECT_EQ(ads.count("showInterstitialAd"), GetParam().interstitials);

  const std::string events = readFile(dir / "events.jsonl", lr::kMaxAssetFileBytes).value_or("");
  EXPECT_NE(events.find(R"("identifier":"main_menu_started","value":"started")"), std::string::npos)
      << events;
  EXPECT_NE(events.find(R"("identifier":"main_menu_ended","value":"ended")"), std::string::npos)
      << events;
}

std::string flowName(const ::testing::TestParamInfo<Flow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Served, MainMenuFlow,
    ::testing::Values(Flow{"NoNetwork", "", 0},
                      Flow{"FlagTrue", R"({"QDX418_play_interstitial": true})", 1},
                      Flow{"FlagFalse", R"({"QDX418_play_interstitial": false})", 0}),
    flowName);

// The reset leaves the vehicle list empty; the garage's next visit writes its whole catalogue
// again, with only the first vehicle open, whatever the player had bought before.
TEST(MainMenuReset, TheNextGarageVisitRewritesTheVehicleList) {
  test::TempDir dir;
  GameOptions options;
  options.dataDir = dir / "data";
  options.firstScene = "PlayerSelection";
  Game game(options);
  ASSERT_TRUE(game.loadFirstScene());
  auto runTo = [&](const std::string& scene) {
    for (int i = 0; i < 50 && game.world().activeScene().name() != scene; ++i) game.tick(0.02);
    ASSERT_EQ(game.world().activeScene().name(), scene);
    game.tick(0.02);
  };
  runTo("PlayerSelection");
  const std::vector<PlayerSaveableAttributes> catalogue = test_support::savedRecord().players;
  ASSERT_GE(catalogue.size(), 2u);
  ASSERT_FALSE(catalogue[0].Locked);
  ASSERT_TRUE(catalogue[1].Locked);
  // A second vehicle bought, and saved.
  SaveData::Instance->players[1].Locked = false;
  ZKR_SaveLoad::SaveProgress();
  ASSERT_FALSE(test_support::savedRecord().players[1].Locked);

  game.scenes().loadScene("MainMenu");
  runTo("MainMenu");
  ASSERT_TRUE(ZKR_MainMenu::instance.get());
  ZKR_MainMenu::instance->ResetSaveData();
  EXPECT_TRUE(test_support::savedRecord().players.empty());

  game.scenes().loadScene("PlayerSelection");
  runTo("PlayerSelection");
  const std::vector<PlayerSaveableAttributes> rewritten = test_support::savedRecord().players;
  EXPECT_EQ(rewritten, catalogue);
  EXPECT_EQ(SaveData::Instance->players, catalogue);
}

}  // namespace
}  // namespace lr::app
