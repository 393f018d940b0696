#pragma once
// A projectile's flight: straight along its own forward axis at `speed`, every frame.

#include "platform/engine/component.h"

class MoveBullet : public lr::Component {
  LR_COMPONENT(MoveBullet)

 public:
  float speed = 40;  // units a second

  static void describe(lr::TypeBuilder<MoveBullet>& t) { t.field("speed", &MoveBullet::speed); }

  void update() override;
};
