/*
 * Samples the target's position and turns the straight-line distance between two samples into a
 * speed. Each frame update() asks target() what to follow; a changed answer restarts the
 * measurement, otherwise the label is rewritten through format() once per interval.
 */
#include "gameplay/SpeedReadout.h"

#include <algorithm>
#include <cmath>

#include "gameplay/GameplayHandler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

void SpeedReadout::describe(lr::TypeBuilder<SpeedReadout>& t) {
  t.field("Label", &SpeedReadout::Label);
  t.state("mFrom", &SpeedReadout::mFrom);
  t.state("mElapsed", &SpeedReadout::mElapsed);
  t.state("mKmh", &SpeedReadout::mKmh);
}

// Negative speeds read as 0; others round to the nearest whole number, so 71.6 gives "72 km/h".
std::string SpeedReadout::format(float kmh) {
  return std::to_string(static_cast<int>(std::lround(std::max(kmh, 0.0f)))) + " km/h";
}

const lr::GameObject* SpeedReadout::target() const {
  const GameplayHandler* handler = GameplayHandler::Instance.get();
  return handler ? handler->MinimapTarget.get() : nullptr;
}

void SpeedReadout::start() {
  if (lr::Text* label = Label.get()) label->setText(format(0));
}

void SpeedReadout::update() {
  const lr::GameObject* now = target();
  if (now != mTarget) {
    // A new vehicle (or none): measure afresh rather than across the jump between the two.
    mTarget = now;
    mElapsed = 0;
    mKmh = 0;
    if (now) mFrom = now->transform().position();
    if (lr::Text* label = Label.get()) label->setText(format(0));
    return;
  }
  // The label already reads 0 from the frame the target went away.
  if (!now) return;
  mElapsed += world().time().deltaTime;
  if (mElapsed < kRefreshSeconds) return;
  const lr::Vec3 at = now->transform().position();
  // Divides by the time really elapsed, at least kRefreshSeconds here and so never zero: 5 m in
  // 0.25 s gives 72 km/h.
  mKmh = lr::distance(at, mFrom) / mElapsed * kKmhPerMetrePerSecond;
  mFrom = at;
  mElapsed = 0;
  if (lr::Text* label = Label.get()) label->setText(format(mKmh));
}
