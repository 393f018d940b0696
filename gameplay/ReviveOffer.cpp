/*
 * update polls the gameplay handler's health each frame and uses offered_ as a latch, so one death
 * leads to a single offer or a single reported loss.
 */
#include "gameplay/ReviveOffer.h"

#include "core/AdsManager.h"
#include "core/GameManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelContext.h"
#include "platform/engine/world.h"

void ReviveOffer::describe(lr::TypeBuilder<ReviveOffer>& t) {
  t.state("offered", &ReviveOffer::offered_);
}

void ReviveOffer::update() {
  GameplayHandler* handler = GameplayHandler::Instance.get();
  if (!handler) return;
  if (handler->PlayerHealth > 0) {
    offered_ = false;
    return;
  }
  // While GameStatus holds text nothing is offered and the latch stays open.
  if (offered_ || !GameManager::Instance().GameStatus.empty()) return;
  offered_ = true;
  if (!world().context().find<AdsManager>()) {
    GameManager::Instance().GameLoose(kLossReason);
    return;
  }
  level::pause(world());
  level::show(handler->FailPanel, true);
  level::show(handler->RevivePanel, true);
}
