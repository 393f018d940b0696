#pragma once
// A button of a test scene that loads "SampleScene" behind the loading screen.

#include "platform/engine/component.h"

class TestGamePlayScript : public lr::Component {
  LR_COMPONENT(TestGamePlayScript)

  void LoadSampleScene();

  static void describe(lr::TypeBuilder<TestGamePlayScript>& t) {
    t.method("LoadSampleScene", &TestGamePlayScript::LoadSampleScene);
  }
};
