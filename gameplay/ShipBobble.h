#pragma once
// The hull's bob: a gentle pitch and roll on two unrelated sines, faster and deeper as the
// boat speeds up (factor 1 at rest, 2 at full speed). Purely visual: it turns the object it
// sits on (the hull model under the boat), never the boat itself.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

class ShipController;

class ShipBobble : public lr::Component {
  LR_COMPONENT(ShipBobble)

 public:
  static constexpr float kPitchDegrees = 0.75f;
  static constexpr float kRollDegrees = 1.5f;
  static constexpr lr::Vec2 kRates{0.7326f, 1.2265f};  // radians a second at factor 1

  lr::Ref<ShipController> control;  // may be empty: bobs as at rest

  static void describe(lr::TypeBuilder<ShipBobble>& t);

  void start() override;
  void update() override;

  // 1 + the controller's speed (1 without one).
  float factor() const;

 private:
  lr::Vec2 mOffset;
  lr::Vec2 mTime;
};
