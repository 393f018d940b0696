#include "core/ScreenFader.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/kits/tween.h"
#include "platform/ui/graphics.h"

lr::WorldInstance<ScreenFader> ScreenFader::Instance;

void ScreenFader::awake() {
  // The first live fader of this world keeps the place.
  if (world().context().find<ScreenFader>() == nullptr) Instance = this;
  _image = lr::Ref<lr::Image>(gameObject().getComponent<lr::Image>());
  if (!_image.alive()) {
    lr::Log::error("ScreenFader: no Image on \"" + gameObject().path() +
                   "\"; fades only time their end actions");
  }
  setImageEnabled(false);
}

void ScreenFader::setImageEnabled(bool enabled) {
  if (lr::Image* image = _image.get()) image->setEnabled(enabled);
}

void ScreenFader::FadeIn(float duration, Action onEnd, bool disableFaderOnEnd) {
  DoFade(0, 1, duration, std::move(onEnd), disableFaderOnEnd);
}

void ScreenFader::FadeOut(float duration, Action onEnd, bool disableFaderOnEnd) {
  DoFade(1, 0, duration, std::move(onEnd), disableFaderOnEnd);
}

void ScreenFader::DoFade(float from, float to, float duration, Action onEnd,
                         bool disableFaderOnEnd) {
  // Two fades on one image would fight over its alpha, and the older one's end could disable
  // the image in the middle of the newer one.
  if (lr::Tween* running = fade_.get()) running->cancel();
  setImageEnabled(true);
  auto setAlpha = [image = _image](float alpha) {
    if (lr::Image* i = image.get()) {
      lr::Color c = i->color();
      c.a = alpha;
      i->setColor(c);
    }
  };
  auto atEnd = [this, disableFaderOnEnd, onEnd = std::move(onEnd)] {
    if (disableFaderOnEnd) setImageEnabled(false);
    if (onEnd) onEnd();
  };
  fade_ = lr::Ref<lr::Tween>(lr::Tween::start(*this, from, to, duration, setAlpha, atEnd));
}

void ScreenFader::FadeInOut(float duration, float inBwDelay, Action inBwAction, Action onEnd) {
  startRoutine(FadeInOutRoutine(duration, inBwDelay, std::move(inBwAction), std::move(onEnd)));
}

lr::Routine ScreenFader::FadeInOutRoutine(float duration, float inBwDelay, Action inBwAction,
                                          Action onEnd) {
  const float half = duration / 2;
  // The end of the first half re-enables the image, so the screen stays dark in between.
  FadeIn(
      half, [this] { setImageEnabled(true); }, true);
  co_await lr::wait(half + inBwDelay);
  if (inBwAction) inBwAction();
  FadeOut(half, std::move(onEnd), true);
}
