/*
 * Keeps one deadline between calls: at 50 fps, calls at 0 and 0.005 s return 0 and then 0.015 s.
 */
#include "platform/desktop/frame_pacer.h"

namespace lr::desktop {

double FramePacer::sleepBefore(double now, int targetFps) {
  if (targetFps <= 0) {
    next_ = -1;
    return 0;
  }
  const double period = 1.0 / targetFps;
  if (next_ < 0 || targetFps != fps_ || now - next_ > period) {
    fps_ = targetFps;
    next_ = now + period;
    return 0;
  }
  const double wait = next_ - now;
  next_ += period;
  return wait > 0 ? wait : 0;
}

}  // namespace lr::desktop
