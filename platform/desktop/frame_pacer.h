#pragma once
// Frame pacing to the application's target frame rate. Pure timing arithmetic: the caller
// reads the clock and sleeps, so the rules can be tested without waiting.

namespace lr::desktop {

class FramePacer {
 public:
  // `now` is the time in seconds at which frame pacing starts. Returns how long to sleep
  // before the next frame may begin (0: go on at once). `targetFps` <= 0 runs unpaced.
  // Deadlines advance by whole periods so the average rate holds; after a stall of more than
  // one period the schedule restarts from `now` instead of rushing frames to catch up.
  double sleepBefore(double now, int targetFps);

 private:
  double next_ = -1;  // start time of the next frame; < 0 before the first
  int fps_ = 0;
};

}  // namespace lr::desktop
