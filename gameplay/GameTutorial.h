#pragma once
// A step-by-step tutorial: message k shows on its panel until the scene reports the action it
// asks for (ShowInstruction(k)); three seconds of game time later message k + 1 shows, and
// after the last one a task is completed. A report for another message, or while none is
// waiting, is ignored, so each message is dismissed once and only by its own action.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

class GameTutorial : public lr::Component {
  LR_COMPONENT(GameTutorial)

  static constexpr float kFollowUpSeconds = 3;

  std::vector<lr::Ref<lr::GameObject>> Instruction;  // the messages in order
  lr::Ref<lr::GameObject> MsgPanel;

  static void describe(lr::TypeBuilder<GameTutorial>& t);

  void start() override;
  // The action asked for by message `count` (from 1) has been done.
  void ShowInstruction(int count);

  bool waiting() const { return nextMsg; }
  int showing() const { return x; }

 private:
  lr::Routine FollowUp(int count);

  bool nextMsg = false;  // a message waits for its action
  int x = 0;             // the message showing, from 1
};
