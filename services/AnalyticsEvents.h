#pragma once
// The game's single analytics hook. Every screen and the level controller send events at fixed
// moments with fixed names; the hook itself records and sends nothing. It hands each event to
// the AnalyticsSink of the current world's context (a reporting service, a test's recorder),
// if there is one. Core and menus reach the same sink through reportEvent (core/Analytics.h).

#include <string>

#include "platform/engine/component.h"

class AnalyticsEvents : public lr::Component {
  LR_COMPONENT(AnalyticsEvents)

  static void describe(lr::TypeBuilder<AnalyticsEvents>&) {}

  static void Event(const std::string& SceneName, const std::string& Identifier,
                    const std::string& value);
};
