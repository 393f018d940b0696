#pragma once
// Each time its object is enabled, shows `obj` three seconds of game time later.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class EnableAfterTime : public lr::Component {
  LR_COMPONENT(EnableAfterTime)
  static constexpr float kDelaySeconds = 3;
  lr::Ref<lr::GameObject> obj;
  static void describe(lr::TypeBuilder<EnableAfterTime>& t) {
    t.field("obj", &EnableAfterTime::obj);
    t.method("ActivateAfterTime", &EnableAfterTime::ActivateAfterTime);
  }
  void onEnable() override;
  void ActivateAfterTime();
};
