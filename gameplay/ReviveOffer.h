#pragma once
// Opens the revive offer when the player's health runs out. The offer has to come before any
// loss is reported: a reported loss cannot be won back, so declining (OnNoRewardedVideo) is
// what reports it. When health reaches 0 while the level runs, it pauses the game and shows
// the handler's FailPanel and RevivePanel; with no ads manager in the world there is no video
// to offer, so the loss is reported at once rather than leaving the player on a dead button.
// After a revive restores health it is ready to offer again.

#include "platform/engine/component.h"

class ReviveOffer : public lr::Component {
  LR_COMPONENT(ReviveOffer)

 public:
  static constexpr int kLossReason = 0;

  static void describe(lr::TypeBuilder<ReviveOffer>& t);

  void update() override;

  bool offered() const { return offered_; }

 private:
  bool offered_ = false;  // since health last was above 0
};
