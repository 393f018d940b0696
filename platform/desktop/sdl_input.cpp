/*
 * Translates SDL events into key presses on the Input and pointer events on the router, and
 * samples the controller's axes and buttons when polled. Mouse and touch positions are both turned
 * into drawable pixels with y up before they are routed. The table of touching fingers gives each
 * one a stable pointer id from press to release, and losing the window's focus empties it. One
 * controller is held at a time; its handle and instance id are set together on opening and reset
 * together on removal, after which another attached one is tried.
 */
#include "platform/desktop/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/ui/pointer_router.h"

namespace lr::desktop {

namespace {

float stick(Sint16 raw) {
  // Sint16 reaches -32768, which divides to just below -1, hence the clamp. Values past the dead
  // zone are not rescaled, so the output steps from 0 straight to about 0.15.
  const float v = static_cast<float>(raw) / 32767.0f;
  return std::abs(v) < 0.15f ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, v));  // dead zone
}

// SDL's triggers run 0..32767; a small pull is noise.
float trigger(Sint16 raw) {
  const float v = static_cast<float>(raw) / 32767.0f;
  return v < 0.05f ? 0.0f : std::fmin(1.0f, v);
}

}  // namespace

Key keyFromSdl(SDL_Keycode key) {
  // The three ranges map by offset, so Key must keep its letters, digits and function keys in
  // unbroken runs: SDLK_c is 2 past SDLK_a and becomes Key::A + 2.
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

// SDL's game controller subsystem must be running by now for a controller that is already attached
// to be found.
SdlInput::SdlInput() { openFirstController(); }

SdlInput::~SdlInput() {
  // The handle belongs to this object, so it has to be destroyed before SDL shuts down.
  if (controller_) SDL_GameControllerClose(controller_);
}

void SdlInput::openFirstController() {
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (!controller_) continue;
    // The loop index is only a device position and can shift as devices come and go. Removal and
    // button events carry the instance id, so that is what gets stored.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    const char* name = SDL_GameControllerName(controller_);
    Log::info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
  }
}

int SdlInput::pointerOfFinger(SDL_TouchID touch, SDL_FingerID finger) const {
  for (const Finger& f : fingers_)
    if (f.touch == touch && f.finger == finger) return f.pointer;
  return 0;
}

int SdlInput::fingerDown(SDL_TouchID touch, SDL_FingerID finger) {
  if (int known = pointerOfFinger(touch, finger)) return known;  // a lost up: same pointer
  // Ids start at 1 because 0 is the mouse, and also the answer for an unknown finger. With 1, 2
  // and 3 down, lifting 2 makes 2 the next id handed out.
  int pointer = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [&](const Finger& f) { return f.pointer == pointer; }))
    ++pointer;
  fingers_.push_back({touch, finger, pointer});
  return pointer;
}

void SdlInput::handle(const SDL_Event& e, PointerRouter& router, Input& input, Vec2 screen,
                      float pixelScale) {
  // With pixelScale 2 and a screen 1200 high, window point (100, 50) becomes (200, 1100).
  auto toScreen = [&](int x, int y) {
    return Vec2{static_cast<float>(x) * pixelScale, screen.y - static_cast<float>(y) * pixelScale};
  };
  auto mouse = [&](int x, int y) { return PointerEvent{0, toScreen(x, y), screen}; };
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat)
        if (Key k = keyFromSdl(e.key.keysym.sym); k != Key::Unknown) input.pressKey(k);
      break;
    case SDL_KEYUP:
      if (Key k = keyFromSdl(e.key.keysym.sym); k != Key::Unknown) input.releaseKey(k);
      break;
    // SDL also reports touches as mouse events (SDL_TOUCH_MOUSEID): those come as fingers.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        router.press(mouse(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        router.release(mouse(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) router.move(mouse(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Positions are 0..1 of the window, y down.
      const Vec2 p{e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y};
      const SDL_TouchID touch = e.tfinger.touchId;
      const SDL_FingerID finger = e.tfinger.fingerId;
      // Only a press may create an entry. A motion or lift from a finger not in the table, such as
      // one held across a focus loss, finds pointer 0 and is dropped.
      if (e.type == SDL_FINGERDOWN) {
        router.press({fingerDown(touch, finger), p, screen});
      } else if (int pointer = pointerOfFinger(touch, finger)) {
        if (e.type == SDL_FINGERMOTION) {
          router.move({pointer, p, screen});
        } else {
          router.release({pointer, p, screen});
          // The entry goes after the release is routed, which frees the id for the next finger.
          std::erase_if(fingers_, [&](const Finger& f) { return f.pointer == pointer; });
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Fingers lifted while the window is away never report it; their routes were cancelled.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) fingers_.clear();
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) openFirstController();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // Instance ids are never negative, so -1 keeps the button case from matching while nothing
        // is open.
        controllerId_ = -1;
        // pollGamepad sends no state without a controller, and a removed one sends no button-up
        // here; without these resets a held stick or button would stay held.
        input.setGamepad({});
        input.releaseKey(Key::Return);
        input.releaseKey(Key::Escape);
        Log::info("Game controller disconnected");
        openFirstController();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which == controllerId_) {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        const Key k = e.cbutton.button == SDL_CONTROLLER_BUTTON_A   ? Key::Return
                      : e.cbutton.button == SDL_CONTROLLER_BUTTON_B ? Key::Escape
                                                                    : Key::Unknown;
        if (k != Key::Unknown) down ? input.pressKey(k) : input.releaseKey(k);
      }
      break;
    default:
      break;
  }
}

void SdlInput::pollGamepad(Input& input) {
  // Tilt is polled before the early return, so it also runs with no controller and is then passed
  // null.
  tilt_.poll(controller_, input);
  if (!controller_) return;
  GamepadState s;
  s.connected = true;
  // SDL's sticks grow downwards; the game's axes grow upwards.
  s.leftStick = {stick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX)),
                 -stick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY))};
  s.rightStick = {stick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_RIGHTX)),
                  -stick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_RIGHTY))};
  s.leftTrigger = trigger(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  s.rightTrigger =
      trigger(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  // Bit b stands for SDL button b: A (0) and B (1) held together give 3. The limit of 32 keeps the
  // shift within the mask's width.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
    if (SDL_GameControllerGetButton(controller_, static_cast<SDL_GameControllerButton>(b)))
      s.buttons |= 1u << b;
  input.setGamepad(s);
}

}  // namespace lr::desktop
