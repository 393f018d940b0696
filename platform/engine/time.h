#pragma once
// Frame timing. Game time is scaled (time scale 0 stops it and the fixed steps); real time
// never stops.

#include <cstdint>

namespace lr {

struct Time {
  double time = 0;              // game time since start, scaled
  float deltaTime = 0;          // of this frame, scaled (the fixed step inside fixedUpdate)
  float unscaledDeltaTime = 0;  // of this frame, real
  double unscaledTime = 0;      // real time since start
  double fixedTime = 0;         // game time of the last fixed step
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall never runs more game time than this
  int64_t frameCount = 0;
  bool inFixedStep = false;

  double realtimeSinceStartup() const { return unscaledTime; }
};

// Where frame durations come from.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous call (the first call returns the first frame's duration).
  virtual double nextFrameDelta() = 0;
};

// Fixed steps, as fast as the CPU goes: tests and headless runs are deterministic.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double dt = 1.0 / 60.0) : dt_(dt) {}
  double nextFrameDelta() override { return dt_; }
  void setDelta(double dt) { dt_ = dt; }

 private:
  double dt_;
};

// The wall clock, for the desktop.
class WallClock final : public Clock {
 public:
  WallClock();
  double nextFrameDelta() override;

 private:
  int64_t last_;
};

}  // namespace lr
