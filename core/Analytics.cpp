#include "core/Analytics.h"

#include "platform/engine/world.h"

void reportEvent(lr::World& world, const std::string& SceneName, const std::string& Identifier,
                 const std::string& value) {
  if (AnalyticsSink* sink = world.context().find<AnalyticsSink>())
    sink->Event(SceneName, Identifier, value);
}
