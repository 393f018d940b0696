#pragma once
// Buttons of a test scene: each operation forwards unchanged to GameManager.

#include "platform/engine/component.h"

class ZKRDemo : public lr::Component {
  LR_COMPONENT(ZKRDemo)

  void TaskComplete();
  void GameLoose(int index);
  void PauseTimer();
  void ResumeTimer();

  static void describe(lr::TypeBuilder<ZKRDemo>& t) {
    t.method("TaskComplete", &ZKRDemo::TaskComplete);
    t.method("GameLoose", &ZKRDemo::GameLoose);
    t.method("PauseTimer", &ZKRDemo::PauseTimer);
    t.method("ResumeTimer", &ZKRDemo::ResumeTimer);
  }
};
