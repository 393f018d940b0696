// The game's own screens through the whole front end: each is drawn, written as a PNG and
// checked against the layout the scene file gives its elements.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>

#include "app/game_setup.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/file_io.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/ui/ui.h"
#include "tests/platform/desktop/gl_test_support.h"
#include "tests/platform/desktop/screen_checks.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr::desktop {
namespace {

struct SceneCase {
  const char* scene;
  const char* element;  // an image of the scene, drawn on top where it lies
  const char* textOn;   // an element whose rectangle holds a label (bright pixels)
};

// Test names and ctest names show the case's name, not the parameter's raw bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class SceneScreenshots : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneScreenshots, AreDrawnWithTheirElementsWhereTheLayoutPutsThem) {
  const SceneCase& c = GetParam();
  if (!Resources().exists(std::string("scenes/") + c.scene + ".json"))
    GTEST_SKIP() << c.scene << " is not authored yet";
  setenv("ALSOFT_DRIVERS", "null", 1);
  lr::test::TempDir dir;
  DesktopOptions options;
  options.screenshot = dir / "shot.png";
  options.seconds = 0.5;
  std::string why;
  auto window = Desktop::open(options, &why);
  ASSERT_TRUE(window) << why;
  test::keepLibrariesMapped();

  app::GameOptions gameOptions;
  gameOptions.dataDir = dir.path();
  gameOptions.headless = false;
  gameOptions.audioOutput = &window->audio();
  app::Game game(gameOptions);
  DesktopGame frontEnd{game.world(),
                       game.app(),
                       game.input(),
                       [&] { return game.scenes().loadScene(c.scene); },
                       [&](double dt) { game.tick(dt); },
                       [&](Vec2 size) { game.setScreenSize(size); }};
  std::ostringstream out;
  ASSERT_EQ(window->run(frontEnd, out), 0) << out.str();
  ASSERT_EQ(game.world().activeScene().name(), c.scene) << "the screen moved on too early";

  auto bytes = readFile(*options.screenshot, lr::kMaxAssetFileBytes);
  ASSERT_TRUE(bytes);
  // For a person to look at: LR_SCREENSHOT_DIR=folder keeps a copy of each screen.
  if (const char* keep = std::getenv("LR_SCREENSHOT_DIR")) {
    EXPECT_TRUE(
        writeFileAtomic(std::filesystem::path(keep) / (std::string(c.scene) + ".png"), *bytes));
  }
  const test::Image img = test::decodePng(*bytes);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  EXPECT_GT(img.distinctColours(), 3u) << "not a blank frame";

  test::expectImageDrawn(img, game.world(), c.element);
  test::expectLabelDrawn(img, game.world(), c.textOn);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SceneScreenshots,
    ::testing::Values(SceneCase{"Consent", "Canvas/Consent/Dialog/Yes",
                                "Canvas/Consent/Dialog/Title"},
                      SceneCase{"SplashScreen", "Canvas/Background", "Canvas/Title"},
                      SceneCase{"LevelSelection", "Canvas/BackBtn", "Canvas/BackBtn"},
                      SceneCase{"MainMenu", "Canvas/Buttons/Play", "Canvas/Buttons/Play"}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.scene; });

}  // namespace
}  // namespace lr::desktop
