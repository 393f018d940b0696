#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/world.h"

namespace lr {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(InputKeys, DownAndUpLastOneFrameHeldLastsUntilRelease) {
  World world;
  Input input(world);
  EXPECT_EQ(&Input::current(), &input);
  input.pressKey(Key::Escape);
  EXPECT_FALSE(input.getKeyDown(Key::Escape)) << "events wait for the frame's input step";
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyDown(Key::Escape));
  EXPECT_TRUE(input.getKey(Key::Escape));
  EXPECT_TRUE(input.backKeyDown());
  EXPECT_TRUE(input.anyKeyDown());
  input.pressKey(Key::Escape);  // key repeat
  world.tick(kFrame);
  EXPECT_FALSE(input.getKeyDown(Key::Escape));
  EXPECT_TRUE(input.backKeyHeld());
  input.releaseKey(Key::Escape);
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyUp(Key::Escape));
  EXPECT_FALSE(input.getKey(Key::Escape));
  world.tick(kFrame);
  EXPECT_FALSE(input.getKeyUp(Key::Escape));

  // A tap inside one frame is seen as down and up in that frame.
  input.pressKey(Key::Space);
  input.releaseKey(Key::Space);
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyDown(Key::Space));
  EXPECT_TRUE(input.getKeyUp(Key::Space));
  EXPECT_FALSE(input.getKey(Key::Space));
}

TEST(InputKeys, NamesRoundTrip) {
  EXPECT_EQ(keyFromName("Escape"), Key::Escape);
  EXPECT_EQ(keyFromName("LeftArrow"), Key::LeftArrow);
  EXPECT_EQ(keyFromName("F12"), Key::F12);
  EXPECT_EQ(keyFromName("NoSuchKey"), Key::Unknown);
}

TEST(InputPointer, PressMoveRelease) {
  World world;
  Input input(world);
  input.pointerPress({100, 200});
  world.tick(kFrame);
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.pointerPosition(), (Vec2{100, 200}));
  input.pointerMove({150, 210});
  world.tick(kFrame);
  EXPECT_FALSE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), (Vec2{150, 210}));
  input.pointerRelease({160, 220});
  world.tick(kFrame);
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.pointerPosition(), (Vec2{160, 220}));
}

TEST(InputPointer, ReleaseAllEndsEveryPress) {
  World world;
  Input input(world);
  input.pressKey(Key::W);
  input.pointerPress({1, 1});
  world.tick(kFrame);
  input.releaseAll();
  world.tick(kFrame);
  EXPECT_TRUE(input.getKeyUp(Key::W));
  EXPECT_FALSE(input.getKey(Key::W));
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.getAxis("Vertical"), 0);
}

TEST(InputAxes, ProvidersAddUpAndAreClamped) {
  World world;
  Input input(world);
  float joystick = 0;
  const AxisProviderId stick = input.addAxisProvider("Horizontal", [&] { return joystick; });
  struct Case {
    Key key;  // Unknown: none held
    float stick, expected;
  };
  for (Case c : {Case{Key::Unknown, 0, 0}, Case{Key::D, 0, 1}, Case{Key::LeftArrow, 0, -1},
                 Case{Key::Unknown, 0.4f, 0.4f}, Case{Key::D, 0.4f, 1}, Case{Key::A, 0.4f, -0.6f},
                 Case{Key::LeftArrow, -0.8f, -1},
                 Case{Key::Unknown, std::numeric_limits<float>::quiet_NaN(), 0}}) {
    input.releaseAll();
    if (c.key != Key::Unknown) input.pressKey(c.key);
    world.tick(kFrame);
    joystick = c.stick;
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), c.expected)
        << "key " << static_cast<int>(c.key) << " stick " << c.stick;
  }

  // Both keys of one direction count once; opposite keys cancel.
  input.releaseAll();
  input.pressKey(Key::W);
  input.pressKey(Key::UpArrow);
  world.tick(kFrame);
  joystick = 0;
  EXPECT_EQ(input.getAxis("Vertical"), 1);
  input.pressKey(Key::S);
  world.tick(kFrame);
  EXPECT_EQ(input.getAxis("Vertical"), 0);

  input.removeAxisProvider(stick);
  joystick = 0.5f;
  EXPECT_EQ(input.getAxis("Horizontal"), 0);
  EXPECT_EQ(input.getAxis("Throttle"), 0) << "unknown axes read 0";
}

TEST(InputAxes, GamepadStickAndOverrides) {
  World world;
  Input input(world);
  input.setGamepad({true, {0.25f, -2}, {}, 0});
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.25f);
  EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1);
  input.setGamepad({false, {0.25f, -1}, {}, 0});
  EXPECT_EQ(input.getAxis("Horizontal"), 0) << "a disconnected pad is not read";

  input.setAxisOverride("Horizontal", 0.7f);
  input.pressKey(Key::A);
  world.tick(kFrame);
  EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.7f);
  input.setAxisOverride("Horizontal", 5.0f);
  EXPECT_EQ(input.getAxis("Horizontal"), 1);
  input.setAxisOverride("Horizontal", std::nullopt);
  EXPECT_EQ(input.getAxis("Horizontal"), -1);
}

TEST(InputCurrent, IdleWithoutAnInputSystem) {
  Input& idle = Input::current();
  EXPECT_FALSE(idle.getKey(Key::Escape));
  EXPECT_EQ(idle.getAxis("Horizontal"), 0);
  World world;
  {
    Input input(world);
    EXPECT_EQ(&Input::current(), &input);
  }
  EXPECT_EQ(&Input::current(), &idle);
}

}  // namespace
}  // namespace lr
