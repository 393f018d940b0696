#pragma once
// A dialog that sends the player to this game's page in the store app, then closes.

#include "platform/engine/component.h"

class RateUsDialog : public lr::Component {
  LR_COMPONENT(RateUsDialog)

  static constexpr const char* kRateUsKey = "RateUs";
  static constexpr int kRateUsMarker = 1;  // nothing reads it

  static void describe(lr::TypeBuilder<RateUsDialog>& t);

  void RateUs();
};
