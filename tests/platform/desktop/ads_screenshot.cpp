// The house ads as a player sees them on the desktop: the game is started at its first scene
// with the consent already given, reaches the main menu (banner at the top centre), and a
// screen then asks for a full-screen ad. Each frame is written as a PNG and checked against the
// ad's interface objects.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "core/AdsManager.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/file_io.h"
#include "tests/platform/desktop/gl_test_support.h"
#include "tests/platform/desktop/screen_checks.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr::desktop {
namespace {

enum class Request { None, Interstitial, Rewarded };

struct AdCase {
  const char* name;
  Request request;    // asked for at kRequestAt
  double seconds;     // when the frame is taken
  const char* image;  // an opaque image of the ad
  const char* label;  // a light label of the ad
};

void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

constexpr double kRequestAt = 5;  // the main menu is up and every format has loaded

class AdScreenshots : public ::testing::TestWithParam<AdCase> {};

TEST_P(AdScreenshots, AreDrawnOverTheMainMenu) {
  const AdCase& c = GetParam();
  setenv("ALSOFT_DRIVERS", "null", 1);
  lr::test::TempDir dir;
  DesktopOptions options;
  options.screenshot = dir / "shot.png";
  options.seconds = c.seconds;
  std::string why;
  auto window = Desktop::open(options, &why);
  ASSERT_TRUE(window) << why;
  test::keepLibrariesMapped();

  app::GameOptions gameOptions;
  gameOptions.dataDir = dir.path();
  gameOptions.headless = false;
  gameOptions.audioOutput = &window->audio();
  app::Game game(gameOptions);
  game.app().settings().setInt("IsFirsttime", 1);
  bool asked = false;
  auto tick = [&](double dt) {
    game.tick(dt);
    if (asked || c.request == Request::None || game.world().time().time < kRequestAt) return;
    asked = true;
    AdsManager* ads = game.world().context().find<AdsManager>();
    ASSERT_NE(ads, nullptr);
    if (c.request == Request::Interstitial) ads->showInterstitialAd();
    if (c.request == Request::Rewarded) ads->showRewardedVideoAd();
  };
  DesktopGame frontEnd{game.world(), game.app(),
                       game.input(), [&] { return game.scenes().loadScene("Consent"); },
                       tick,         [&](Vec2 size) { game.setScreenSize(size); }};
  std::ostringstream out;
  ASSERT_EQ(window->run(frontEnd, out), 0) << out.str();
  ASSERT_EQ(game.world().activeScene().name(), "MainMenu");

  auto bytes = readFile(*options.screenshot, lr::kMaxAssetFileBytes);
  ASSERT_TRUE(bytes);
  if (const char* keep = std::getenv("LR_SCREENSHOT_DIR")) {
    EXPECT_TRUE(
        writeFileAtomic(std::filesystem::path(keep) / (std::string(c.name) + ".png"), *bytes));
  }
  const test::Image img = test::decodePng(*bytes);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  test::expectImageDrawn(img, game.world(), c.image);
  test::expectLabelDrawn(img, game.world(), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdScreenshots,
    ::testing::Values(AdCase{"Banner", Request::None, kRequestAt + 0.5, "HouseAd.Banner/Panel",
                             "HouseAd.Banner/Panel/Title"},
                      // Its close button is offered after 3 s.
                      AdCase{"Interstitial", Request::Interstitial, kRequestAt + 3.5,
                             "HouseAd.Interstitial/Panel/Close",
                             "HouseAd.Interstitial/Panel/Title"},
                      // Mid countdown: "Reward in 13 s".
                      AdCase{"RewardedCountdown", Request::Rewarded, kRequestAt + 2.5,
                             "HouseAd.Rewarded/Panel/Close", "HouseAd.Rewarded/Panel/Status"}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lr::desktop
