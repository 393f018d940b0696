#pragma once
// Each time its object is enabled, destroys the object two seconds of game time later. The
// delay is fixed: DestroyTime is authored data that does not change it.

#include "platform/engine/component.h"

class DestroyObj : public lr::Component {
  LR_COMPONENT(DestroyObj)
  static constexpr float kDelaySeconds = 2;
  float DestroyTime = 0;
  static void describe(lr::TypeBuilder<DestroyObj>& t) {
    t.field("DestroyTime", &DestroyObj::DestroyTime);
    t.method("DestroyNow", &DestroyObj::DestroyNow);
  }
  void onEnable() override;
  void DestroyNow();
};
