// SDL's mouse and touch events into the pointer router: coordinates, pointer ids per finger,
// and the events SDL makes up that must not count twice.

#include "platform/desktop/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/recording_pad.h"

namespace lr::desktop {
namespace {

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// `x`, `y`: 0..1 of the window, y down, as SDL reports fingers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 3) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Drawable 1280x720, bottom-left origin: the pad at 0..200 x 0..200, the button at
// 1080..1280 x 620..720 (the window's top-right corner).
class SdlPointers : public ::testing::Test {
 protected:
  SdlPointers() {
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    pad = &place(canvas, "Pad", {0, 0}, {0, 0}).addComponent<test::RecordingPad>();
    Button& button = place(canvas, "Fire", {1, 1}, {-200, -100}).addComponent<Button>();
    button.addListener([this] { ++clicks; });
  }
  GameObject& place(GameObject& canvas, const char* name, Vec2 corner, Vec2 offset) {
    GameObject& o = world.createObject(name, &canvas);
    auto& r = o.addComponent<RectTransform>();
    r.AnchorMin = r.AnchorMax = corner;
    r.Pivot = {0, 0};
    r.AnchoredPosition = offset;
    r.SizeDelta = {200, 200};
    o.addComponent<Image>();
    return o;
  }
  void handle(const SDL_Event& e, float pixelScale = 1) {
    devices.handle(e, PointerRouter::get(world), input, screen, pixelScale);
  }

  World world;
  Input input{world};
  SdlInput devices;
  const Vec2 screen{1280, 720};
  test::RecordingPad* pad = nullptr;
  int clicks = 0;
};

TEST_F(SdlPointers, MouseClicksLandWhereTheWindowShowsThem) {
  struct Case {
    const char* what;
    SDL_Event down, up;
    float pixelScale;
    int clicks;
  };
  const Case cases[] = {
      {"on the button", mouseButton(SDL_MOUSEBUTTONDOWN, 1180, 40),
       mouseButton(SDL_MOUSEBUTTONUP, 1180, 40), 1, 1},
      // A high-density screen: window coordinates are half the drawable pixels.
      {"on the button, 2x pixels", mouseButton(SDL_MOUSEBUTTONDOWN, 590, 20),
       mouseButton(SDL_MOUSEBUTTONUP, 590, 20), 2, 1},
      {"y counts from the top: the bottom-right is no button",
       mouseButton(SDL_MOUSEBUTTONDOWN, 1180, 680), mouseButton(SDL_MOUSEBUTTONUP, 1180, 680), 1,
       0},
      {"the right button is not a pointer",
       mouseButton(SDL_MOUSEBUTTONDOWN, 1180, 40, SDL_BUTTON_RIGHT),
       mouseButton(SDL_MOUSEBUTTONUP, 1180, 40, SDL_BUTTON_RIGHT), 1, 0},
      {"mouse events SDL makes from touches come as fingers instead",
       mouseButton(SDL_MOUSEBUTTONDOWN, 1180, 40, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
       mouseButton(SDL_MOUSEBUTTONUP, 1180, 40, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    handle(c.down, c.pixelScale);
    handle(c.up, c.pixelScale);
    EXPECT_EQ(clicks, c.clicks);
  }

  // Off the controls the mouse is the game's pointer 0, at bottom-left pixels.
  handle(mouseMotion(640, 300));
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, 640, 300));
  world.tick(1.0 / 60);
  EXPECT_TRUE(input.pointer(0).down);
  EXPECT_EQ(input.pointerPosition(), (Vec2{640, 420}));
  handle(mouseButton(SDL_MOUSEBUTTONUP, 640, 300));
  EXPECT_FALSE(PointerRouter::get(world).isDown(0));
}

TEST_F(SdlPointers, EachFingerIsAPointerOfItsOwn) {
  // SDL's finger ids are arbitrary 64-bit numbers; the router sees 1, 2, ...
  const SDL_FingerID thumb = 0x7fff0001, other = 42;
  handle(finger(SDL_FINGERDOWN, thumb, 0.078125f, 0.8611111f));  // (100, 100) on the pad
  handle(finger(SDL_FINGERDOWN, other, 0.5f, 0.5f));             // (640, 360), the game
  EXPECT_EQ(devices.pointerOfFinger(3, thumb), 1);
  EXPECT_EQ(devices.pointerOfFinger(3, other), 2);
  EXPECT_EQ(devices.pointerOfFinger(4, thumb), 0) << "the same id on another touch device";
  handle(finger(SDL_FINGERMOTION, thumb, 0.5f, 0.25f));  // dragged far off the pad
  handle(finger(SDL_FINGERMOTION, other, 0.25f, 0.75f));
  world.tick(1.0 / 60);
  EXPECT_EQ(input.touchCount(), 1) << "the thumb is the pad's";
  EXPECT_EQ(input.pointer(2).position, (Vec2{320, 180}));

  handle(finger(SDL_FINGERUP, thumb, 0.5f, 0.25f));
  EXPECT_EQ(pad->events,
            (std::vector<std::string>{"down 1 100,100", "drag 1 640,540", "up 1 640,540"}));
  EXPECT_EQ(devices.pointerOfFinger(3, thumb), 0);

  // The freed id is the next finger's; the other finger keeps its own.
  const SDL_FingerID third = 9;
  handle(finger(SDL_FINGERDOWN, third, 0.9375f, 0.0694444f));  // (1200, 670) on the button
  EXPECT_EQ(devices.pointerOfFinger(3, third), 1);
  handle(finger(SDL_FINGERUP, third, 0.9375f, 0.0694444f));
  EXPECT_EQ(clicks, 1);
  handle(finger(SDL_FINGERUP, other, 0.25f, 0.75f));
  world.tick(1.0 / 60);
  EXPECT_TRUE(input.pointer(2).up);

  // Moves and lifts of fingers that never came down do nothing.
  handle(finger(SDL_FINGERMOTION, 77, 0.1f, 0.9f));
  handle(finger(SDL_FINGERUP, 77, 0.1f, 0.9f));
  EXPECT_EQ(pad->events.size(), 3u);
  EXPECT_FALSE(PointerRouter::get(world).isDown(1));

  // Losing the focus forgets the fingers down: their lifts will not be seen.
  handle(finger(SDL_FINGERDOWN, thumb, 0.5f, 0.5f));
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  handle(focusLost);
  EXPECT_EQ(devices.pointerOfFinger(3, thumb), 0);
  handle(finger(SDL_FINGERDOWN, other, 0.5f, 0.5f));
  EXPECT_EQ(devices.pointerOfFinger(3, other), 1);
}

}  // namespace
}  // namespace lr::desktop
