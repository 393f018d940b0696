#pragma once
// A panel that offers a rewarded video. Its watch control marks the next completed video as
// the offer's ("RewardAward" = 1) and, bound next to it in the scene, asks the ads manager for
// the video (the screen's showVideo). When the ads manager reports the reward the offer is
// credited for this run (GameManager.SessionAd) and the panel closes; the coins of a video
// watched in a menu are that menu's bonus. What shows the panel is scene data.

#include "core/RewardTargets.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class ZKR_OfferWall : public lr::Component, public OfferWallVideoTarget {
  LR_COMPONENT(ZKR_OfferWall)

  lr::Ref<lr::GameObject> OfferWall;

  static void describe(lr::TypeBuilder<ZKR_OfferWall>& t);

  void start() override;

  void ShowRewardedVideo();
  void RewardedVideoCompleted() override;
};
