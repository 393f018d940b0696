#pragma once
// The tilt of a game controller that has an accelerometer, offered to the game as the named
// axis "Tilt" (-1..1 for a roll of TiltRange degrees left or right), as a phone's tilt would be.
// Without such a controller the axis does not exist and the tilt input eases from the keys.

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace lr::desktop {

class MotionTilt {
 public:
  static constexpr float kTiltRange = 35;  // degrees of roll for a full tilt

  MotionTilt() = default;
  ~MotionTilt();
  MotionTilt(const MotionTilt&) = delete;
  MotionTilt& operator=(const MotionTilt&) = delete;

  // Once a frame, with the open controller (or nullptr): follows a new or lost controller and
  // reads its accelerometer.
  void poll(SDL_GameController* controller, Input& input);

 private:
  void detach();
  SDL_GameController* controller_ = nullptr;
  Input* input_ = nullptr;
  AxisProviderId axis_ = 0;
  float tilt_ = 0;
};

}  // namespace lr::desktop
