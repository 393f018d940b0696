#include "services/AnalyticsEvents.h"

#include "core/Analytics.h"
#include "platform/engine/world.h"

void AnalyticsEvents::Event(const std::string& SceneName, const std::string& Identifier,
                            const std::string& value) {
  if (lr::World* world = lr::World::currentOrNull())
    reportEvent(*world, SceneName, Identifier, value);
}
