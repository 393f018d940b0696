/*
 * Checks that full-screen requests are collected during a frame and reach a display when the world
 * ticks. Several requests in one frame end as one switch. Unless given another display, the screen
 * uses a headless one that records the modes, so the tests compare that record or count calls on a
 * test display.
 */
#include "platform/engine/screen.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"

namespace lr {
namespace {

// A front end's display that counts what reaches it.
class CountingDisplay final : public Display {
 public:
  bool fullScreen() const override { return on; }
  void apply(const ScreenMode& mode) override {
    ++applied;
    on = mode.fullScreen;
    last = mode;
  }
  bool on = false;
  int applied = 0;
  ScreenMode last;
};

TEST(ScreenTest, TogglesAlternateAndHeadlessRunsRecordThem) {
  World world;
  Screen screen(world);
  EXPECT_EQ(Screen::of(world), &screen);
  screen.toggleFullScreen();
  EXPECT_FALSE(screen.fullScreen()) << "applied at the end of the frame";
  world.tick(0.01);
  EXPECT_TRUE(screen.fullScreen());
  screen.toggleFullScreen();
  world.tick(0.01);
  EXPECT_FALSE(screen.fullScreen());
  // Toggles name no size, so the size here is the default 1280 by 720.
  const std::vector<ScreenMode> expected{{true, 1280, 720}, {false, 1280, 720}};
  EXPECT_EQ(screen.headlessDisplay().requests(), expected);
}

// The game's F5 handler and the front end's own shortcut both act on one key press.
TEST(ScreenTest, TogglesOfOneFrameMakeOneSwitch) {
  World world;
  Screen screen(world);
  CountingDisplay display;
  screen.setDisplay(&display);
  screen.toggleFullScreen();
  // Both toggles start from the mode in force, which is windowed, so both ask for full screen. If
  // the second reversed the first, they would cancel out.
  screen.toggleFullScreen();
  world.tick(0.01);
  EXPECT_EQ(display.applied, 1);
  EXPECT_TRUE(display.on);
  world.tick(0.01);
  EXPECT_EQ(display.applied, 1) << "nothing asked, nothing applied";
  EXPECT_TRUE(screen.headlessDisplay().requests().empty());
}

TEST(ScreenTest, AWindowRequestKeepsItsSizeAndTheLastRequestOfAFrameWins) {
  World world;
  Screen screen(world);
  CountingDisplay display;
  // Starting in full screen makes the final window request a real change, while the first request
  // asks for what is already so.
  display.on = true;
  screen.setDisplay(&display);
  screen.setFullScreen(true);
  screen.setFullScreen(false, 800, 600);
  world.tick(0.01);
  EXPECT_EQ(display.applied, 1);
  EXPECT_EQ(display.last, (ScreenMode{false, 800, 600}));
  // A null display brings the headless one back.
  screen.setDisplay(nullptr);
  EXPECT_EQ(&screen.display(), &screen.headlessDisplay());
}

}  // namespace
}  // namespace lr
