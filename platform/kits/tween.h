#pragma once
// Tweens: a float animated from one value to another over a duration of game time, with a
// call at the end. A tween is a component on its owner's object, so it stops with the time
// scale, pauses while the object is inactive, and dies with the object or its scene.
//
//   lr::Tween::start(*this, 1.0f, 0.0f, 1.0f,
//                    [img = lr::Ref<lr::Image>(image)](float a) { if (img) ... },
//                    [] { /* at the end */ });

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lr {

class Tween : public Component {
  LR_COMPONENT(Tween)

  // Animates linearly from `from` to `to` over `duration` seconds of game time, counted from
  // now. `apply` gets `from` at once, then the value of each frame, and exactly `to` on the
  // last; `onEnd` runs after that, once. Both only run while `owner` exists: a tween whose
  // owner is gone cancels itself. A duration <= 0 ends on the next frame; a non-finite one is
  // logged and treated as 0.
  static Tween& start(Component& owner, float from, float to, float duration,
                      std::function<void(float)> apply, std::function<void()> onEnd = {});

  // Stops without another apply and without onEnd; the component goes at the end of the frame.
  void cancel();
  bool running() const { return running_; }
  float value() const { return Value; }

  void update() override;

  static void describe(TypeBuilder<Tween>& t) {
    t.state("From", &Tween::From);
    t.state("To", &Tween::To);
    t.state("Duration", &Tween::Duration);
    t.state("Value", &Tween::Value);
  }

 private:
  void finish();

  float From = 0, To = 0, Duration = 0, Value = 0;
  double startTime_ = 0;
  Ref<Component> owner_;
  std::function<void(float)> apply_;
  std::function<void()> onEnd_;
  bool running_ = false;
};

}  // namespace lr
