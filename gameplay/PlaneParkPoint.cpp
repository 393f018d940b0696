/*
 * Turns a trigger's stay and exit callbacks into game progress: a landing point reports to
 * GameManager and later stops time, while a parking point drives the gameplay handler's bar
 * through timed calls.
 */
#include "gameplay/PlaneParkPoint.h"

#include "core/GameManager.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelContext.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

void PlaneParkPoint::describe(lr::TypeBuilder<PlaneParkPoint>& t) {
  t.field("carparking", &PlaneParkPoint::carparking);
  t.method("Delay", &PlaneParkPoint::Delay);
}

void PlaneParkPoint::onTriggerStay(lr::Collider& other) {
  if (!other.gameObject().compareTag(kPlayerTag)) return;
  if (!carparking) {
    // Kept as designed: every step inside reports again; GameManager ignores all but the
    // first two completions.
    GameManager::Instance().TaskComplete();
    invoke("Delay", kPauseDelay);
    return;
  }
  GameplayHandler* handler = GameplayHandler::Instance.get();
  if (!handler) return;
  handler->playerInParkPoint(true);
  // On level 11 filling is scheduled only while Kills is exactly 4; at 3 the player is still
  // reported inside, so the bar shows but gains no Parked calls.
  if (level::level() != 11 || handler->Kills == 4)
    handler->invokeRepeating("Parked", GameplayHandler::kParkFirst, GameplayHandler::kParkRepeat);
}

void PlaneParkPoint::onTriggerExit(lr::Collider& other) {
  if (!other.gameObject().compareTag(kPlayerTag)) return;
  GameplayHandler* handler = GameplayHandler::Instance.get();
  if (!handler) return;
  // Landing points reach this too, because carparking is tested only for the last report.
  handler->cancelInvoke("Parked");
  handler->PlayerGetsOutOfParkedPoint();
  if (carparking) handler->playerInParkPoint(false);
}

void PlaneParkPoint::Delay() { level::pause(world()); }
