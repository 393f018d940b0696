#include "platform/desktop/motion_tilt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/log.h"

namespace lr::desktop {

MotionTilt::~MotionTilt() { detach(); }

void MotionTilt::detach() {
  if (input_ && axis_ && input_ == &Input::current()) input_->removeAxisProvider(axis_);
  input_ = nullptr;
  axis_ = 0;
  controller_ = nullptr;
  tilt_ = 0;
}

void MotionTilt::poll(SDL_GameController* controller, Input& input) {
  if (controller != controller_ || &input != input_) {
    detach();
    if (controller && SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
      controller_ = controller;
      input_ = &input;
      axis_ = input.addAxisProvider("Tilt", [this] { return tilt_; });
      Log::info("Game controller tilt: its accelerometer steers the tilt input");
    }
  }
  if (!controller_) return;
  float g[3] = {0, 0, 0};
  if (SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, g, 3) != 0) return;
  // Rolled right by θ, the controller feels the ground's push as (-g sin θ, g cos θ, ·).
  if (std::hypot(g[0], g[1]) < 1) return;  // held on end: no roll to read
  const float roll = std::atan2(-g[0], g[1]) * 180.0f / std::numbers::pi_v<float>;
  tilt_ = std::clamp(roll / kTiltRange, -1.0f, 1.0f);
}

}  // namespace lr::desktop
