/*
 * Steps through the messages by way of start, ShowInstruction and FollowUp, with nextMsg and x
 * deciding which report is accepted next.
 */
#include "gameplay/GameTutorial.h"

#include <string>

#include "core/GameManager.h"
#include "gameplay/LevelContext.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

void GameTutorial::describe(lr::TypeBuilder<GameTutorial>& t) {
  t.field("Instruction", &GameTutorial::Instruction);
  t.field("MsgPanel", &GameTutorial::MsgPanel);
  t.state("nextMsg", &GameTutorial::nextMsg);
  t.state("x", &GameTutorial::x);
  t.method("ShowInstruction", &GameTutorial::ShowInstruction);
}

void GameTutorial::start() {
  // Returning here leaves nextMsg false, so ShowInstruction turns reports away before it would
  // index the empty list.
  if (Instruction.empty()) {
    lr::Log::error("GameTutorial on " + gameObject().path() + ": no Instruction messages");
    return;
  }
  level::show(MsgPanel, true);
  level::show(Instruction[0], true);
  nextMsg = true;
  x = 1;
}

void GameTutorial::ShowInstruction(int count) {
  if (!nextMsg || count != x) return;
  // With three messages, report 2 sets x to 3 and after the wait shows Instruction[2]; report 3
  // equals the size, so FollowUp completes the task.
  x = count + 1;
  level::resume(world());
  level::show(MsgPanel, false);
  level::show(Instruction[static_cast<size_t>(count - 1)], false);
  nextMsg = false;
  startRoutine(FollowUp(count));
}

lr::Routine GameTutorial::FollowUp(int count) {
  co_await lr::wait(kFollowUpSeconds);
  if (count >= static_cast<int>(Instruction.size())) {
    GameManager::Instance().TaskComplete();
    co_return;
  }
  level::show(MsgPanel, true);
  level::show(Instruction[static_cast<size_t>(count)], true);
  nextMsg = true;
}
