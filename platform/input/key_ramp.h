#pragma once
// A key's on / off turned into a smooth -1..1, as a held key turns a steering wheel: held, the
// value builds up to full over `riseTime`; let go, it comes back to rest over `returnTime`;
// the other way, it comes back to the centre at the return pace first. Each move starts and
// ends gently: the value is a smoothstep of a linear ramp, so it has no kink at the centre or
// at full.

namespace lr {

class KeyRamp {
 public:
  // `target` is the keys' axis (-1, 0 or 1; anything between is a partial goal). Returns the
  // eased value after `dt` seconds.
  float update(float target, float dt, float riseTime, float returnTime);
  float value() const;
  void reset() { ramp_ = 0; }

 private:
  float ramp_ = 0;  // the linear ramp, -1..1
};

}  // namespace lr
