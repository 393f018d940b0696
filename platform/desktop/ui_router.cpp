/*
 * Routes each press to one owner, a button, a slider or the game, and remembers that choice so
 * that later moves and releases follow it. Both lookups raycast the interface and then climb from
 * the object hit to a parent control, so hitting a child of a button counts as hitting the button.
 */
#include "platform/desktop/ui_router.h"

#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace lr::desktop {

Button* buttonAt(World& world, Vec2 point, Vec2 screen) {
  Component* hit = raycastUi(world, point, screen);
  return hit ? hit->gameObject().getComponentInParent<Button>() : nullptr;
}

Slider* sliderAt(World& world, Vec2 point, Vec2 screen) {
  Component* hit = raycastUi(world, point, screen);
  return hit ? hit->gameObject().getComponentInParent<Slider>() : nullptr;
}

float sliderValueAt(const Slider& slider, Vec2 point, Vec2 screen) {
  const ScreenRect r = screenRect(slider.gameObject(), screen);
  // Halfway along a slider running from 0 to 10, t is 0.5 and the value 5. Past either end t is
  // clamped, so a drag stays at the limit; a rectangle without width gives MinValue instead of
  // dividing by zero.
  const float t = r.width > 0 ? clamp01((point.x - r.x) / r.width) : 0;
  return lerp(slider.MinValue, slider.MaxValue, t);
}

void UiPointerRouter::press(World& world, Input& input, Vec2 point, Vec2 screen) {
  pressed_ = nullptr;
  dragging_ = nullptr;
  gamePress_ = false;
  // A control takes the press even when it is not interactable: a greyed-out button does not
  // let the click fall through to the game behind it.
  if (Button* button = buttonAt(world, point, screen)) {
    if (button->acceptsInput()) pressed_ = button;
    return;
  }
  if (Slider* slider = sliderAt(world, point, screen)) {
    if (slider->slideTo(sliderValueAt(*slider, point, screen))) dragging_ = slider;
    return;
  }
  gamePress_ = true;
  input.pointerPress(point);
}

void UiPointerRouter::move(World& world, Input& input, Vec2 point, Vec2 screen) {
  hovered_ = buttonAt(world, point, screen);
  if (Slider* slider = dragging_.get()) slider->slideTo(sliderValueAt(*slider, point, screen));
  // The game receives moves even while a control holds the press; only press and release are kept
  // from it.
  input.pointerMove(point);
}

void UiPointerRouter::release(World& world, Input& input, Vec2 point, Vec2 screen) {
  if (Button* armed = pressed_.get()) {
    // Disarmed before click(), so whatever the click runs already finds no pressed button.
    pressed_ = nullptr;
    if (buttonAt(world, point, screen) == armed) armed->click();
    return;
  }
  dragging_ = nullptr;
  if (gamePress_) {
    gamePress_ = false;
    input.pointerRelease(point);
  }
}

}  // namespace lr::desktop
