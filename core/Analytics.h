#pragma once
// The game's analytics events and the receiving end of its single hook,
// Event(SceneName, Identifier, value).
//
// Every event the game sends is named here, so the table of names, values and callers lives in
// one place: screens send a ScreenEvent at their fixed moment, the level controller a level
// event built from the story mode and the level number. A world's context holds at most one
// sink (a reporting service, a test's recorder); with none, events go nowhere.

#include <optional>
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

namespace analytics {

// A screen's event: its name goes out as the identifier and, unless `sceneName` is set, as the
// scene name too.
struct ScreenEvent {
  const char* name;
  const char* value;
  const char* sceneName = nullptr;
};

inline constexpr ScreenEvent kMainMenuStarted{"main_menu_started", "started"};
inline constexpr ScreenEvent kMainMenuEnded{"main_menu_ended", "ended"};
// The one event whose scene name is not its own name.
inline constexpr ScreenEvent kLevelSelectionStarted{"level_selection_started", "started",
                                                    "Level Selection"};
inline constexpr ScreenEvent kLevelSelectionEnded{"level_selection_ended", "ended"};
inline constexpr ScreenEvent kPlayerSelectionStarted{"player_selection_started", "started"};
inline constexpr ScreenEvent kPlayerSelectionEnded{"player_selection_ended", "ended"};

void report(lr::World& world, const ScreenEvent& event);

enum class LevelEvent { Started, Complete, Failed };

// "started", "complete" or "failed": the value word and the middle of the event name.
const char* valueOf(LevelEvent kind);

// "Story<modeNo + 1>_level_<kind>_<level>" for story modes 0 to 5; nullopt for any other mode,
// which sends no level event.
std::optional<std::string> levelEventName(int modeNo, LevelEvent kind, int level);

// Sends the level event of `modeNo` and `level`; nothing for a mode outside 0 to 5.
void reportLevel(lr::World& world, int modeNo, LevelEvent kind, int level);

}  // namespace analytics
