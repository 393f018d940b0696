#pragma once
// SDL events into the game's Input: keys by name (arrows and WASD feed "Horizontal" and
// "Vertical" through the Input's keyboard provider; Escape is the Back key), the mouse as the
// primary pointer (through the interface router first), and one game controller at a time
// with hot-plug: the left stick feeds the axes, A presses Return (the primary action) and B
// presses Escape (Back).

#include <SDL2/SDL.h>

#include "platform/engine/math.h"
#include "platform/input/input.h"

namespace lr {
class World;
}

namespace lr::desktop {

class UiPointerRouter;

Key keyFromSdl(SDL_Keycode key);

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // `screenHeight` turns SDL's top-left pixels into the model's bottom-left ones; `pixelScale`
  // is drawable pixels per window coordinate.
  void handle(const SDL_Event& e, World& world, Input& input, UiPointerRouter& router, Vec2 screen,
              float pixelScale);
  // Stick positions for this frame (events only report changes).
  void pollGamepad(Input& input);
  bool gamepadConnected() const { return controller_ != nullptr; }

 private:
  void openFirstController();
  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
};

}  // namespace lr::desktop
