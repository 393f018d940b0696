#pragma once
// The hull leans into a turn: a roll of the controller's steering times `degrees`. Purely
// visual, like ShipBobble, and meant for a part of the boat other than the one that bobs.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class ShipController;

class ShipTilt : public lr::Component {
  LR_COMPONENT(ShipTilt)

 public:
  lr::Ref<ShipController> control;  // may be empty: the hull stays as it is
  float degrees = 12;

  static void describe(lr::TypeBuilder<ShipTilt>& t) {
    t.field("control", &ShipTilt::control);
    t.field("degrees", &ShipTilt::degrees);
  }

  void update() override;
};
