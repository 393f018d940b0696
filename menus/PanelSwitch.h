#pragma once
// Shows or hides the object it sits on, for controls bound in scene data: the close buttons of
// panels and the switch between a screen's views. Bindings reach component methods only, so a
// panel that a button must hide carries one of these.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class PanelSwitch : public lr::Component {
  LR_COMPONENT(PanelSwitch)

  static void describe(lr::TypeBuilder<PanelSwitch>& t) {
    t.method("Show", &PanelSwitch::Show);
    t.method("Hide", &PanelSwitch::Hide);
  }

  void Show() { gameObject().setActive(true); }
  void Hide() { gameObject().setActive(false); }
};
