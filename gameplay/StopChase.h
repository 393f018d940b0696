#pragma once
// Trigger volumes that act on enemy AI cars ("Enemy" colliders). StopChase: the chased enemy
// got away; its AI driver stops and the level is lost (reason 0). Level2: the enemy halts
// where it is; its AI driver stops and its body's velocity is zeroed.

#include "platform/engine/component.h"

class StopChase : public lr::Component {
  LR_COMPONENT(StopChase)

 public:
  static constexpr const char* kEnemyTag = "Enemy";

  static void describe(lr::TypeBuilder<StopChase>&) {}

  void onTriggerEnter(lr::Collider& other) override;
};

class Level2 : public lr::Component {
  LR_COMPONENT(Level2)

 public:
  static void describe(lr::TypeBuilder<Level2>&) {}

  void onTriggerEnter(lr::Collider& other) override;
};
