#pragma once
// The water's collider: the player's car or plane (tagged "Player", or on layer 10) falling
// in loses the level with reason 1. A body whose colliders sit on children counts by its own
// object as well as by the collider's.

#include "platform/engine/component.h"

class WaterCollide : public lr::Component {
  LR_COMPONENT(WaterCollide)

 public:
  static constexpr const char* kPlayerTag = "Player";
  static constexpr int kLosingLayer = 10;
  static constexpr int kReason = 1;

  static void describe(lr::TypeBuilder<WaterCollide>&) {}

  void onCollisionEnter(const lr::Collision& collision) override;
};
