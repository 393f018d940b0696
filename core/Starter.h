#pragma once
// Fifteen seconds after its scene starts: shows the banner and loads `sceneName` behind the
// loading screen.

#include <string>

#include "platform/engine/component.h"

class Starter : public lr::Component {
  LR_COMPONENT(Starter)

  std::string sceneName = "SampleScene";

  void start() override;
  void waitForScene();

  static void describe(lr::TypeBuilder<Starter>& t) {
    t.field("sceneName", &Starter::sceneName);
    t.method("waitForScene", &Starter::waitForScene);
  }
};
