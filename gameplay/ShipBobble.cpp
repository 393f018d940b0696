/*
 * update advances two phases in mTime and writes a fresh local rotation from their sines, so the
 * tilt cannot build up over time and yaw is held at 0.
 */
#include "gameplay/ShipBobble.h"

#include <cmath>

#include "gameplay/ShipController.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

void ShipBobble::describe(lr::TypeBuilder<ShipBobble>& t) {
  t.field("control", &ShipBobble::control);
  t.state("mOffset", &ShipBobble::mOffset);
  t.state("mTime", &ShipBobble::mTime);
}

void ShipBobble::start() {
  // Each hull starts at its own point of the swell.
  mOffset = {lr::Random::range(0.0f, 10.0f), lr::Random::range(0.0f, 10.0f)};
}

float ShipBobble::factor() const {
  const ShipController* c = control.get();
  return c ? c->speed() + 1 : 1.0f;
}

void ShipBobble::update() {
  const float a = factor();
  // The factor scales each step, not the total time, so a speed change alters the pace without a
  // jump in phase.
  mTime = mTime + kRates * (a * world().time().deltaTime);
  // At factor 2 the peaks are 1.5 degrees of pitch and 3 of roll.
  transform().setLocalRotation(lr::Quat::euler(kPitchDegrees * a * std::sin(mTime.x + mOffset.x), 0,
                                               kRollDegrees * a * std::sin(mTime.y + mOffset.y)));
}
