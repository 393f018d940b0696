// The whole front end on SDL's offscreen driver: window, renderer, interface, input routing
// and the screenshot run.

#include "platform/desktop/desktop.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/desktop/minimap_painter.h"
#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/kits/minimap.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui.h"
#include "tests/platform/desktop/gl_test_support.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr::desktop {
namespace {

// A small game: a red box in front of the camera, and over it a canvas with a green panel in
// the bottom-left area and a button in the top-right area.
struct TinyGame {
  // The order of these members matters: app takes its paths from dir, world takes app and input
  // takes world, so each must stand after what it uses. They are destroyed in reverse, dir after
  // the three that depend on it.
  lr::test::TempDir dir;
  Application app{[this] {
    AppConfig c;
    c.headless = false;
    c.paths = Paths::underRoot(dir.path());
    return c;
  }()};
  World world{&app};
  Input input{world};
  Vec2 screen{0, 0};
  int clicks = 0;
  // Ticks in which the game itself saw a pointer press. A press that the button takes must not be
  // counted here.
  int gamePointerDowns = 0;

  // Runs as the start callback, inside Desktop::run, so none of these objects exist before the run
  // begins.
  void build() {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -4});
    cam.addComponent<Camera>();
    GameObject& sun = world.createObject("Sun");
    // The light shines along +z, from the camera's side, so the face of the box that the camera
    // sees is the lit one.
    sun.transform().setRotation(Quat::lookRotation({0, 0, 1}));
    sun.addComponent<Light>();
    world.createObject("Box").addComponent<MeshRenderer>().Colour = {1, 0, 0, 1};

    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();  // reference 1280x720
    GameObject& panel = world.createObject("Panel", &canvas);
    auto& pr = panel.addComponent<RectTransform>();
    // Anchors and pivot in the bottom-left corner: the panel spans x 40..340 and y 40..200 of the
    // 1280x720 reference, measured from the bottom.
    pr.AnchorMin = pr.AnchorMax = {0, 0};
    pr.Pivot = {0, 0};
    pr.AnchoredPosition = {40, 40};
    pr.SizeDelta = {300, 160};
    panel.addComponent<Image>().Colour = {0, 1, 0, 1};

    GameObject& button = world.createObject("Button", &canvas);
    auto& br = button.addComponent<RectTransform>();
    // Anchors and pivot in the top-right corner, so the offset is negative: x 1040..1240 and y
    // 580..680 from the bottom of the reference.
    br.AnchorMin = br.AnchorMax = {1, 1};
    br.Pivot = {1, 1};
    br.AnchoredPosition = {-40, -40};
    br.SizeDelta = {200, 100};
    button.addComponent<Image>().Colour = {0, 0, 1, 1};
    button.addComponent<Button>().addListener([this] { ++clicks; });
  }

  // The callbacks capture this, so the TinyGame must outlive the run. A test may replace a
  // callback, such as start, before it calls run.
  DesktopGame desktopGame() {
    return DesktopGame{world,
                       app,
                       input,
                       [this] {
                         build();
                         return true;
                       },
                       [this](double dt) {
                         world.tick(dt);
                         if (input.pointerDown()) ++gamePointerDowns;
                       },
                       [this](Vec2 s) { screen = s; }};
  }
};

// Queues a left button event in window coordinates. Only the down type counts as pressed, any
// other type as released.
void pushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// A finger at window coordinates of a 640x360 window (SDL reports 0..1 of the window).
void pushFinger(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // Press and release carry the same touch and finger ids, so that they belong to one finger.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 5;
  // For example, the point 570,45 becomes 0.890625,0.125.
  e.tfinger.x = static_cast<float>(x) / 640;
  e.tfinger.y = static_cast<float>(y) / 360;
  SDL_PushEvent(&e);
}

class DesktopRun : public ::testing::Test {
 protected:
  // OpenAL Soft's silent output: no sound card is needed, and none is probed.
  void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }
  std::unique_ptr<Desktop> open(DesktopOptions options) {
    std::string why;
    auto d = Desktop::open(options, &why);
    EXPECT_TRUE(d) << why;
    test::keepLibrariesMapped();
    return d;
  }
  // A 640x360 screenshot of the tiny game after 0.1 s, with `add` run after its build (the
  // objects a test adds to it).
  test::Image shoot(TinyGame& game, const std::function<void()>& add) {
    DesktopOptions options;
    options.width = 640;
    options.height = 360;
    options.screenshot = game.dir / "shot.png";
    options.seconds = 0.1;
    auto desktop = open(options);
    if (!desktop) return {};
    DesktopGame g = game.desktopGame();
    g.start = [&game, &add] {
      game.build();
      add();
      return true;
    };
    std::ostringstream out;
    EXPECT_EQ(desktop->run(g, out), 0) << out.str();
    auto bytes = readFile(*options.screenshot, lr::kMaxAssetFileBytes);
    EXPECT_TRUE(bytes);
    return bytes ? test::decodePng(*bytes) : test::Image{};
  }
};

TEST_F(DesktopRun, ScreenshotShowsTheBoxAndThePanelWhereTheLayoutPutsIt) {
  TinyGame game;
  DesktopOptions options;
  options.width = 640;  // half the reference resolution: the canvas scales by 0.5
  options.height = 360;
  options.screenshot = game.dir / "shot.png";
  options.seconds = 0.1;
  auto desktop = open(options);
  ASSERT_TRUE(desktop);
  DesktopGame g = game.desktopGame();
  std::ostringstream out;
  ASSERT_EQ(desktop->run(g, out), 0) << out.str();
  EXPECT_NE(out.str().find("screenshot"), std::string::npos) << out.str();
  EXPECT_EQ(game.screen, (Vec2{640, 360}));

  auto bytes = readFile(*options.screenshot, lr::kMaxAssetFileBytes);
  ASSERT_TRUE(bytes);
  const test::Image img = test::decodePng(*bytes);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 360);
  // The samples lie 8 pixels apart. Box, panel, button and background already make four colours.
  EXPECT_GT(img.distinctColours(), 3u) << "not a blank frame";

  // The middle of the picture is clear of the panel, which ends at x 170, and of the button, which
  // starts at x 520.
  const test::Rgb centre = img.at(320, 180);
  EXPECT_GT(centre.r, 180) << "the lit red box";
  EXPECT_LT(centre.g, 60);

  // The model's rectangle (bottom-left origin) against the picture (top-left origin).
  const ScreenRect r = screenRect(*game.world.find("Canvas/Panel"), {640, 360});
  // The panel's 40,40 offset and 300x160 size, halved by the canvas scale.
  EXPECT_EQ(r, (ScreenRect{20, 20, 150, 80}));
  // Flips y from the bottom-left origin to picture rows: y 22 is row 360 - 1 - 22 = 337.
  auto pixel = [&](float x, float y) {
    return img.at(static_cast<int>(x), static_cast<int>(360 - 1 - y));
  };
  // Two opposite corners, a few pixels in, and the centre: x 22, 167 and 95.
  for (Vec2 inside :
       {Vec2{r.x + 2, r.y + 2}, Vec2{r.x + r.width - 3, r.y + r.height - 3}, r.center()}) {
    const test::Rgb c = pixel(inside.x, inside.y);
    EXPECT_EQ(c.g, 255) << inside.x << "," << inside.y;
    EXPECT_EQ(c.r, 0);
  }
  // One point just past each edge: left, right, top and bottom. Together with the points inside,
  // they catch a panel that is shifted or has the wrong size.
  for (Vec2 outside : {Vec2{r.x - 3, r.y + 10}, Vec2{r.x + r.width + 2, r.y + 10},
                       Vec2{r.x + 10, r.y + r.height + 2}, Vec2{r.x + 10, r.y - 3}}) {
    EXPECT_NE(pixel(outside.x, outside.y).g, 255) << outside.x << "," << outside.y;
  }
}

// A press and its release at one point, with the counts expected afterwards. In each case below
// exactly one side, the button or the game, receives the press.
struct ClickCase {
  const char* what;
  int x, y;  // window coordinates, top-left origin
  bool touch;
  int buttonClicks;
  int gamePointerDowns;
};

TEST_F(DesktopRun, AClickOrATouchGoesToTheButtonFirstAndElsewhereToTheGame) {
  // At 640x360 (canvas scale 0.5) the button spans x 520..620, y 20..70.
  const ClickCase cases[] = {{"on the button", 570, 45, false, 1, 0},
                             {"on the panel (no control)", 60, 300, false, 0, 1},
                             {"on the sky", 30, 30, false, 0, 1},
                             {"a finger on the button", 570, 45, true, 1, 0},
                             {"a finger on the sky", 30, 30, true, 0, 1}};
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so both counters start at 0.
    TinyGame game;
    DesktopOptions options;
    options.benchFrames = 6;
    options.width = 640;
    options.height = 360;
    auto desktop = open(options);
    ASSERT_TRUE(desktop);
    // The events are pushed after open, since SDL accepts them only once its event queue is
    // running, and before run, whose frames then handle them.
    if (c.touch) {
      pushFinger(SDL_FINGERDOWN, c.x, c.y);
      pushFinger(SDL_FINGERUP, c.x, c.y);
    } else {
      pushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
      pushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    }
    DesktopGame g = game.desktopGame();
    std::ostringstream out;
    ASSERT_EQ(desktop->run(g, out), 0);
    EXPECT_EQ(game.clicks, c.buttonClicks);
    EXPECT_EQ(game.gamePointerDowns, c.gamePointerDowns);
    EXPECT_NE(out.str().find("fps"), std::string::npos) << out.str();
  }
}

// The minimap belongs to the game's view: a dialog that covers the screen (a pause, a result, a
// full-screen ad with its close button in the corner) must cover the map too.
TEST_F(DesktopRun, ADialogOverTheScreenCoversTheMinimap) {
  TinyGame game;
  const test::Image img = shoot(game, [&game] {
    GameObject& map = game.world.createObject("Minimap");
    map.addComponent<Minimap>().setTarget(game.world.find("Box"));
    GameObject& dialog = game.world.createObject("Dialog", game.world.find("Canvas"));
    auto& rect = dialog.addComponent<RectTransform>();
    rect.AnchorMin = {0, 0};
    rect.AnchorMax = {1, 1};
    rect.SizeDelta = {0, 0};
    dialog.addComponent<Image>().Colour = {1, 0, 1, 1};
  });
  ASSERT_EQ(img.width, 640);

  const Minimap* map = Minimap::current(game.world);
  ASSERT_NE(map, nullptr);
  const MinimapRect square = minimapRect(*map, {640, 360});
  ASSERT_GT(square.side, 10);
  const float half = square.side / 2;
  for (Vec2 at : {Vec2{square.topLeft.x + half, square.topLeft.y + half},
                  Vec2{square.topLeft.x + 2, square.topLeft.y + 2},
                  Vec2{square.topLeft.x + square.side - 3, square.topLeft.y + square.side - 3}}) {
    const test::Rgb c = img.at(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_EQ(c.r, 255) << at.x << "," << at.y;
    EXPECT_EQ(c.g, 0) << at.x << "," << at.y;
    EXPECT_EQ(c.b, 255) << at.x << "," << at.y;
  }
}

// A goal far beyond the map's range is drawn whole at the frame's edge in its direction (not
// clipped away outside it), and a goal within range where it lies.
TEST_F(DesktopRun, TheMinimapDrawsAFarGoalAtItsEdge) {
  struct Case {
    const char* what;
    Vec3 goal;
    Vec2 expected;  // where on the square (0..1 from its top-left) yellow must show
  };
  const Case cases[] = {
      {"far east", {900, 0, 0}, {0.95f, 0.5f}},
      {"far north", {0, 0, 900}, {0.5f, 0.05f}},
      {"in range, south-west", {-20, 0, -20}, {0.5f - 20.0f / 160, 0.5f + 20.0f / 160}}};
  for (const Case& c : cases) {
    TinyGame game;
    const test::Image img = shoot(game, [&game, &c] {
      GameObject& map = game.world.createObject("Minimap");
      auto& minimap = map.addComponent<Minimap>();
      minimap.Range = 80;
      minimap.setTarget(game.world.find("Box"));
      GameObject& goal = game.world.createObject("Goal");
      goal.transform().setPosition(c.goal);
      auto& item = goal.addComponent<MinimapItem>();
      item.Goal = true;
      item.Colour = {1, 1, 0, 1};
      item.IconSize = 16;
    });
    ASSERT_EQ(img.width, 640) << c.what;
    const MinimapRect square = minimapRect(*Minimap::current(game.world), {640, 360});
    const int cx = static_cast<int>(square.topLeft.x + c.expected.x * square.side);
    const int cy = static_cast<int>(square.topLeft.y + c.expected.y * square.side);
    int yellow = 0;
    for (int y = cy - 6; y <= cy + 6; ++y)
      for (int x = cx - 6; x <= cx + 6; ++x) {
        const test::Rgb p = img.at(x, y);
        if (p.r > 200 && p.g > 200 && p.b < 80) ++yellow;
      }
    EXPECT_GT(yellow, 10) << c.what << " near " << cx << "," << cy;
  }
}

// When start returns false, run must report it through its exit code, 1 instead of 0.
TEST_F(DesktopRun, AFailingStartIsAFailedRun) {
  TinyGame game;
  DesktopOptions options;
  options.benchFrames = 1;
  auto desktop = open(options);
  ASSERT_TRUE(desktop);
  DesktopGame g = game.desktopGame();
  g.start = [] { return false; };
  std::ostringstream out;
  EXPECT_EQ(desktop->run(g, out), 1);
}

}  // namespace
}  // namespace lr::desktop
