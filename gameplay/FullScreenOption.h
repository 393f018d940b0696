#pragma once
// F5 switches between full screen at the display's resolution and a 1280 x 720 window,
// through the world's Screen (which the front end's own F5 shares, so one press is one switch).

#include "platform/engine/component.h"

class FullScreenOption : public lr::Component {
  LR_COMPONENT(FullScreenOption)
  static void describe(lr::TypeBuilder<FullScreenOption>&) {}
  void update() override;
};
