#pragma once
// A full-screen image whose transparency is animated for soft scene entrances. The first
// fader that comes into existence in a world is its ScreenFader::Instance; later ones do not
// replace it while it lives. Idle, the image is disabled (invisible).

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/world_instance.h"

namespace lr {
class Image;
class Tween;
}  // namespace lr

class ScreenFader : public lr::Component {
  LR_COMPONENT(ScreenFader)

  using Action = std::function<void()>;

  static lr::WorldInstance<ScreenFader> Instance;
  lr::Ref<lr::Image> _image;

  void awake() override;

  // To opaque: DoFade(0, 1, ...).
  void FadeIn(float duration, Action onEnd, bool disableFaderOnEnd);
  // From opaque to clear: DoFade(1, 0, ...).
  void FadeOut(float duration, Action onEnd, bool disableFaderOnEnd);
  // Enables the image, sets its alpha to `from` and animates it to `to` over `duration` game
  // seconds; at the end disables the image if asked, then calls `onEnd`. A fade started while
  // another runs replaces it (the replaced fade's end action does not run).
  void DoFade(float from, float to, float duration, Action onEnd, bool disableFaderOnEnd);
  // Dark over the first half, `inBwDelay` seconds dark, `inBwAction`, clear over the second
  // half, then `onEnd`.
  void FadeInOut(float duration, float inBwDelay, Action inBwAction, Action onEnd);

  // For scene bindings, which pass at most one argument: fade in and stay dark, fade out and
  // disable, or a whole in-out with no delay.
  void FadeInFor(float duration) { FadeIn(duration, nullptr, false); }
  void FadeOutFor(float duration) { FadeOut(duration, nullptr, true); }
  void FadeInOutFor(float duration) { FadeInOut(duration, 0, nullptr, nullptr); }

  static void describe(lr::TypeBuilder<ScreenFader>& t) {
    t.state("_image", &ScreenFader::_image);
    t.method("FadeIn", &ScreenFader::FadeInFor);
    t.method("FadeOut", &ScreenFader::FadeOutFor);
    t.method("FadeInOut", &ScreenFader::FadeInOutFor);
  }

 private:
  lr::Routine FadeInOutRoutine(float duration, float inBwDelay, Action inBwAction, Action onEnd);
  void setImageEnabled(bool enabled);

  lr::Ref<lr::Tween> fade_;
};
