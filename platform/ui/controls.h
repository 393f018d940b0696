#pragma once
// Controls: buttons and sliders. Listeners come from scene bindings (authored, called first,
// in order) and from code (called next, in the order added). A control takes user actions
// only while it is active and enabled, interactable, and not under a canvas group that forbids
// interaction; code may always set a slider's value.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/component.h"

namespace lr {

using ListenerId = uint64_t;

class Button : public Component {
  LR_COMPONENT(Button)
  bool Interactable = true;
  std::vector<Binding> OnClick;

  static void describe(TypeBuilder<Button>& t) {
    t.field("Interactable", &Button::Interactable);
    t.field("OnClick", &Button::OnClick);
    t.method("Click", &Button::click);
  }

  bool interactable() const { return Interactable; }
  void setInteractable(bool on) { Interactable = on; }
  // Interactable, active and enabled, and allowed by the canvas groups above.
  bool acceptsInput() const;

  ListenerId addListener(std::function<void()> listener);
  void removeListener(ListenerId id);
  // Removes the listeners added from code; scene bindings stay.
  void removeAllListeners();

  // A press: calls every listener, or nothing (false) when the button does not accept input.
  bool click();

 private:
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
};

class Slider : public Component {
  LR_COMPONENT(Slider)
  float Value = 0;
  float MinValue = 0;
  float MaxValue = 1;
  bool WholeNumbers = false;
  bool Interactable = true;
  // A binding without an argument receives the new value (if its method takes a number).
  std::vector<Binding> OnValueChanged;

  static void describe(TypeBuilder<Slider>& t) {
    t.field("Value", &Slider::Value);
    t.field("MinValue", &Slider::MinValue);
    t.field("MaxValue", &Slider::MaxValue);
    t.field("WholeNumbers", &Slider::WholeNumbers);
    t.field("Interactable", &Slider::Interactable);
    t.field("OnValueChanged", &Slider::OnValueChanged);
  }

  // Within the range (rounded with WholeNumbers), whatever was authored.
  float value() const;
  float normalizedValue() const;
  // Clamps, stores and, when the value changed, calls the listeners.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setNormalizedValue(float t) { setValue(lerp(lo(), hi(), clamp01(t))); }
  // A user's drag: like setValue, but refused (false) when the slider takes no input.
  bool slideTo(float v);
  bool acceptsInput() const;

  ListenerId addListener(std::function<void(float)> listener);
  void removeListener(ListenerId id);
  void removeAllListeners();

 private:
  float lo() const;
  float hi() const;
  float constrain(float v) const;
  std::vector<std::pair<ListenerId, std::function<void(float)>>> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace lr
