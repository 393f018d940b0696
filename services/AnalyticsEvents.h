#pragma once
// The game's single analytics hook. Every screen and the level controller call Event at fixed
// moments with fixed names; the hook itself records and sends nothing. A sink may be attached
// behind it (tests, a QA file) to see the events.

#include <functional>
#include <string>

#include "platform/engine/component.h"

class AnalyticsEvents : public lr::Component {
  LR_COMPONENT(AnalyticsEvents)

  static void describe(lr::TypeBuilder<AnalyticsEvents>&) {}

  using Sink = std::function<void(const std::string& SceneName, const std::string& Identifier,
                                  const std::string& value)>;

  static void Event(const std::string& SceneName, const std::string& Identifier,
                    const std::string& value);

  // Replaces the sink (an empty one detaches it) and returns the previous one.
  static Sink attachSink(Sink sink);
};
