#include "platform/input/key_ramp.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {
// Full travel per second for a move that takes `seconds` (0 or less: at once).
float rate(float seconds) { return seconds > 0 ? 1 / seconds : 1e9f; }
}  // namespace

float KeyRamp::update(float target, float dt, float riseTime, float returnTime) {
  target = std::isfinite(target) ? std::clamp(target, -1.0f, 1.0f) : 0.0f;
  if (!(dt > 0)) return value();
  float left = dt;
  // Back towards the centre (or to a smaller goal on the same side) at the return pace.
  const bool sameSide = target * ramp_ > 0;
  if (ramp_ != 0 && (!sameSide || std::fabs(target) < std::fabs(ramp_))) {
    const float goal = sameSide ? target : 0.0f;
    const float r = rate(returnTime);
    const float need = std::fabs(ramp_ - goal) / r;
    if (need >= left) {
      ramp_ += (goal > ramp_ ? 1.0f : -1.0f) * r * left;
      return value();
    }
    ramp_ = goal;
    left -= need;
  }
  // Out towards the target at the rise pace.
  if (std::fabs(target) > std::fabs(ramp_)) {
    const float step = rate(riseTime) * left;
    ramp_ = target > ramp_ ? std::min(target, ramp_ + step) : std::max(target, ramp_ - step);
  }
  return value();
}

float KeyRamp::value() const {
  const float x = std::fabs(ramp_);
  return std::copysign(x * x * (3 - 2 * x), ramp_);
}

}  // namespace lr
