/*
 * Runs a timed float animation as a component: start() adds and arms it, update() interpolates by
 * elapsed world time, and either finish() or cancel() ends it and asks the world to destroy it.
 */
#include "platform/kits/tween.h"

#include <cmath>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lr {

Tween& Tween::start(Component& owner, float from, float to, float duration,
                    std::function<void(float)> apply, std::function<void()> onEnd) {
  if (!std::isfinite(duration)) {
    Log::error("Tween: duration is not a finite number; ending at once");
    duration = 0;
  }
  Tween& t = owner.gameObject().addComponent<Tween>();
  t.From = from;
  t.To = to;
  // Negative durations become 0, which update() ends before it would divide by Duration.
  t.Duration = duration > 0 ? duration : 0;
  t.Value = from;
  t.startTime_ = owner.world().time().time;
  t.owner_ = Ref<Component>(owner);
  t.apply_ = std::move(apply);
  t.onEnd_ = std::move(onEnd);
  t.running_ = true;
  if (t.apply_) t.apply_(from);
  return t;
}

void Tween::cancel() {
  if (!running_) return;
  running_ = false;
  apply_ = nullptr;
  onEnd_ = nullptr;
  world().destroy(*this);
}

void Tween::update() {
  if (!running_) return;
  if (!owner_.alive()) {
    cancel();
    return;
  }
  const double elapsed = world().time().time - startTime_;
  if (Duration <= 0 || elapsed >= Duration) {
    finish();
    return;
  }
  Value = From + (To - From) * static_cast<float>(elapsed / Duration);
  if (apply_) apply_(Value);
}

void Tween::finish() {
  // Move the callbacks out first: they may start a new tween on this object or cancel this one.
  auto apply = std::move(apply_);
  auto onEnd = std::move(onEnd_);
  // Cleared before the callbacks run, so a cancel() from inside them returns at once.
  running_ = false;
  Value = To;
  world().destroy(*this);
  if (apply) apply(To);
  // Checked again here because apply may have destroyed the owner.
  if (onEnd && owner_.alive()) onEnd();
}

}  // namespace lr
