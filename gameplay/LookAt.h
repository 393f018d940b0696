#pragma once
// Aiming: turn the object to face a target at once, or one smoothed step towards it.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class LookAt : public lr::Component {
  LR_COMPONENT(LookAt)
  lr::Ref<lr::GameObject> shootpoint;  // kept for the scene
  static void describe(lr::TypeBuilder<LookAt>& t) {
    t.field("shootpoint", &LookAt::shootpoint);
    t.method("dolooktowardstarget", &LookAt::dolooktowardstarget);
    t.method("LookAtCustom", &LookAt::LookAtCustom);
  }
  // Faces LookObj now; nothing when it does not exist.
  void dolooktowardstarget(lr::GameObject* LookObj);
  // One spherical step from the current rotation towards facing `target`, by frame time x
  // LookSpeed (at most the whole way).
  void LookAtCustom(float LookSpeed, const lr::GameObject* target);
};
