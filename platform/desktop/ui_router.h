#pragma once
// Where a pointer goes: to the interface first, to the game only when no control took it.
// A press on a button arms it and the release over the same button clicks it (moving off
// cancels, as players expect); a press on a slider drags it. Everything else reaches the
// game's Input as pointer events. Positions are screen pixels, origin bottom-left.

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/controls.h"

namespace lr {
class Input;
class World;
}  // namespace lr

namespace lr::desktop {

class UiPointerRouter {
 public:
  void press(World& world, Input& input, Vec2 point, Vec2 screen);
  void move(World& world, Input& input, Vec2 point, Vec2 screen);
  void release(World& world, Input& input, Vec2 point, Vec2 screen);

  // For the painter's looks.
  Button* hovered() const { return hovered_.get(); }
  Button* pressed() const { return pressed_.get(); }
  Slider* dragging() const { return dragging_.get(); }
  // Whether the game owns the current press.
  bool gameHasPointer() const { return gamePress_; }

 private:
  Ref<Button> hovered_, pressed_;
  Ref<Slider> dragging_;
  bool gamePress_ = false;
};

// The control (button or slider) under a screen point, if any.
Button* buttonAt(World& world, Vec2 point, Vec2 screen);
Slider* sliderAt(World& world, Vec2 point, Vec2 screen);
// The slider value a point stands for: its position along the slider's rectangle.
float sliderValueAt(const Slider& slider, Vec2 point, Vec2 screen);

}  // namespace lr::desktop
