#include "platform/desktop/pass_timer.h"

#include <chrono>

#include "platform/desktop/gl.h"

namespace lr::desktop {

namespace {
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void PassTimer::restart() {
  if (!enabled_) return;
  glFinish();
  last_ = now();
}

void PassTimer::mark(const char* pass) {
  if (!enabled_) return;
  glFinish();  // the software rasteriser works on other threads: count finished work
  const double t = now();
  Total& total = totals_[pass];
  total.milliseconds += (t - last_) * 1000;
  ++total.count;
  last_ = t;
}

}  // namespace lr::desktop
