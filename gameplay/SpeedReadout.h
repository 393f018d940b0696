#pragma once
// The HUD's speed readout: the speed of what the player drives (the gameplay handler's minimap
// target: a road vehicle, the plane or the boat) in km/h. Measured from the target's travel, so it
// reads the same for physics-driven and kinematic vehicles, and refreshed a few times a second
// so the figure stays still enough to read.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/graphics.h"

class SpeedReadout : public lr::Component {
  LR_COMPONENT(SpeedReadout)

 public:
  static constexpr float kRefreshSeconds = 0.25f;
  static constexpr float kKmhPerMetrePerSecond = 3.6f;

  lr::Ref<lr::Text> Label;

  static void describe(lr::TypeBuilder<SpeedReadout>& t);

  void start() override;
  void update() override;

  // The last measured speed, km/h.
  float kmh() const { return mKmh; }
  static std::string format(float kmh);

 private:
  const lr::GameObject* target() const;

  const lr::GameObject* mTarget = nullptr;  // what the current measurement follows; compared only
  lr::Vec3 mFrom;
  float mElapsed = 0;
  float mKmh = 0;
};
