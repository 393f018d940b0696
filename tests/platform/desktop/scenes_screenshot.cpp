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

test::Rgb hexColour(Color c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
          static_cast<int>(c.b * 255 + 0.5f)};
}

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

  const Vec2 screen{1280, 720};
  auto pixel = [&](float x, float y) {
    return img.at(static_cast<int>(x), static_cast<int>(screen.y - 1 - y));
  };
  GameObject* element = game.world().find(c.element);
  ASSERT_TRUE(element) << c.element;
  const Image* image = element->getComponent<Image>();
  ASSERT_TRUE(image && image->color().a == 1) << "the check needs an opaque image";
  const ScreenRect r = screenRect(*element, screen);
  const test::Rgb want = hexColour(image->color());
  // Just inside two opposite corners (a label may sit in the middle).
  for (Vec2 p : {Vec2{r.x + 3, r.y + 3}, Vec2{r.x + r.width - 4, r.y + r.height - 4}}) {
    const test::Rgb got = pixel(p.x, p.y);
    EXPECT_NEAR(got.r, want.r, 3) << c.element << " at " << p.x << "," << p.y;
    EXPECT_NEAR(got.g, want.g, 3);
    EXPECT_NEAR(got.b, want.b, 3);
  }

  GameObject* labelled = game.world().find(c.textOn);
  ASSERT_TRUE(labelled) << c.textOn;
  const ScreenRect t = screenRect(*labelled, screen);
  int bright = 0;
  for (float y = t.y; y < t.y + t.height; y += 2)
    for (float x = t.x; x < t.x + t.width; x += 2) {
      const test::Rgb p = pixel(x, y);
      if (p.r > 180 && p.g > 180 && p.b > 180) ++bright;
    }
  EXPECT_GT(bright, 20) << "the label of " << c.textOn << " is drawn inside its rectangle";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SceneScreenshots,
    ::testing::Values(SceneCase{"SplashScreen", "Canvas/Background", "Canvas/Title"},
                      SceneCase{"LevelSelection", "Canvas/BackBtn", "Canvas/BackBtn"},
                      SceneCase{"MainMenu", "Canvas/Buttons/Play", "Canvas/Buttons/Play"}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.scene; });

}  // namespace
}  // namespace lr::desktop
