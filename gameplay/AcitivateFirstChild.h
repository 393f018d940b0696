#pragma once
// Shows the object's first child four seconds of game time after start.

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class AcitivateFirstChild : public lr::Component {
  LR_COMPONENT(AcitivateFirstChild)
  static constexpr float kDelaySeconds = 4;
  static void describe(lr::TypeBuilder<AcitivateFirstChild>&) {}
  void start() override;

 private:
  lr::Routine ShowFirstChild();
};
