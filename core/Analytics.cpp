/*
 * Turns screen and level events into the three strings of a single hook and passes them to the
 * sink found in the world's context. Both report functions go through reportEvent, so the check
 * for a missing sink is made there alone. The sink is looked up on each call, so none is kept
 * here.
 */
#include "core/Analytics.h"

#include "platform/engine/world.h"

void reportEvent(lr::World& world, const std::string& SceneName, const std::string& Identifier,
                 const std::string& value) {
  if (AnalyticsSink* sink = world.context().find<AnalyticsSink>())
    sink->Event(SceneName, Identifier, value);
}

namespace analytics {

void report(lr::World& world, const ScreenEvent& event) {
  reportEvent(world, event.sceneName ? event.sceneName : event.name, event.name, event.value);
}

const char* valueOf(LevelEvent kind) {
  switch (kind) {
    case LevelEvent::Started:
      return "started";
    case LevelEvent::Complete:
      return "complete";
    case LevelEvent::Failed:
      return "failed";
  }
  return "";
}

std::optional<std::string> levelEventName(int modeNo, LevelEvent kind, int level) {
  if (modeNo < 0 || modeNo > 5) return std::nullopt;
  // Modes count from 0 but names from 1: mode 0, Complete, level 3 gives
  // "Story1_level_complete_3".
  return "Story" + std::to_string(modeNo + 1) + "_level_" + valueOf(kind) + "_" +
         std::to_string(level);
}

void reportLevel(lr::World& world, int modeNo, LevelEvent kind, int level) {
  if (std::optional<std::string> name = levelEventName(modeNo, kind, level))
    reportEvent(world, *name, *name, valueOf(kind));
}

}  // namespace analytics
