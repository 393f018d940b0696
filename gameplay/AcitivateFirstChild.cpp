/*
 * Starts a routine that waits, then activates whichever child is first by that time, if any.
 */
#include "gameplay/AcitivateFirstChild.h"

#include "platform/engine/game_object.h"

void AcitivateFirstChild::start() { startRoutine(ShowFirstChild()); }

lr::Routine AcitivateFirstChild::ShowFirstChild() {
  co_await lr::wait(kDelaySeconds);
  if (lr::GameObject* first = gameObject().child(0)) first->setActive(true);
}
