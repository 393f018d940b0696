#pragma once
// SDL events into the game's Input: keys by name (arrows and WASD feed "Horizontal" and
// "Vertical" through the Input's keyboard provider; Escape is the Back key), the mouse as
// pointer 0 and each touch finger as a pointer of its own (both through the interface's
// pointer router first), and one game controller at a time with hot-plug: the left stick
// feeds the axes, A presses Return (the primary action) and B presses Escape (Back).

#include <SDL2/SDL.h>

#include <vector>

#include "platform/desktop/motion_tilt.h"
#include "platform/engine/math.h"
#include "platform/input/input.h"

namespace lr {
class PointerRouter;
}

namespace lr::desktop {

Key keyFromSdl(SDL_Keycode key);

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // `screen` (drawable pixels) turns SDL's top-left coordinates into the model's bottom-left
  // ones; `pixelScale` is drawable pixels per window coordinate.
  void handle(const SDL_Event& e, PointerRouter& router, Input& input, Vec2 screen,
              float pixelScale);
  // Stick positions for this frame (events only report changes).
  void pollGamepad(Input& input);
  bool gamepadConnected() const { return controller_ != nullptr; }
  // The pointer a finger is routed as: the smallest free id from 1 while it touches; 0 for a
  // finger that is not down.
  int pointerOfFinger(SDL_TouchID touch, SDL_FingerID finger) const;

 private:
  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID finger;
    int pointer;
  };
  void openFirstController();
  int fingerDown(SDL_TouchID touch, SDL_FingerID finger);
  std::vector<Finger> fingers_;
  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
  MotionTilt tilt_;
};

}  // namespace lr::desktop
