/*
 * Activates the attribution object after two waits and forwards events when a world exists.
 */
#include "services/AnalyticsEvents.h"

#include "core/Analytics.h"
#include "platform/engine/world.h"

void AnalyticsEvents::start() { startRoutine(ActivateAttribution()); }

lr::Routine AnalyticsEvents::ActivateAttribution() {
  co_await lr::wait(kFirstWait);
  co_await lr::wait(kSecondWait);
  // Resolved after the waits, because the object may be gone by then; an unset reference does
  // nothing.
  if (lr::GameObject* attribution = AttributionObject.get()) attribution->setActive(true);
}

void AnalyticsEvents::Event(const std::string& SceneName, const std::string& Identifier,
                            const std::string& value) {
  if (lr::World* world = lr::World::currentOrNull())
    reportEvent(*world, SceneName, Identifier, value);
}
