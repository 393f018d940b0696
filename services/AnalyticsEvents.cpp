#include "services/AnalyticsEvents.h"

#include <utility>

namespace {
AnalyticsEvents::Sink& sink() {
  static AnalyticsEvents::Sink s;
  return s;
}
}  // namespace

void AnalyticsEvents::Event(const std::string& SceneName, const std::string& Identifier,
                            const std::string& value) {
  if (const Sink& s = sink()) s(SceneName, Identifier, value);
}

AnalyticsEvents::Sink AnalyticsEvents::attachSink(Sink next) {
  return std::exchange(sink(), std::move(next));
}
