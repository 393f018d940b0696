/*
 * Measures real frame durations on the steady clock, which system time changes do not affect.
 */
#include "platform/engine/time.h"

#include <chrono>

namespace lr {

namespace {
int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

WallClock::WallClock() : last_(nowNs()) {}

double WallClock::nextFrameDelta() {
  const int64_t now = nowNs();
  // Subtracted as integers first, so a large tick count costs no precision.
  const double dt = static_cast<double>(now - last_) * 1e-9;
  last_ = now;
  return dt;
}

}  // namespace lr
