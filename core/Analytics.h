#pragma once
// The receiving end of the game's single analytics hook, Event(SceneName, Identifier, value).
// A world's context holds at most one sink (a reporting service, a test's recorder); with none,
// events go nowhere.

#include <string>

namespace lr {
class World;
}

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Event(const std::string& SceneName, const std::string& Identifier,
                     const std::string& value) = 0;
};

// Hands one event to the sink of `world`'s context, if it has one.
void reportEvent(lr::World& world, const std::string& SceneName, const std::string& Identifier,
                 const std::string& value);
