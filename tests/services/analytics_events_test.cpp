// The game's analytics hook and event table, and the delayed start of the attribution object.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Analytics.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "services/AnalyticsEvents.h"
#include "tests/core/game_recorders.h"

namespace {

using analytics::LevelEvent;
using test_support::AnalyticsEvent;
using test_support::AnalyticsRecorder;

// Mode numbers count from 0 and story numbers from 1: mode 3 with level 7 completed gives
// Story4_level_complete_7. Modes 0 to 5 have names; 6 and -1 lie just outside and give an empty
// optional, which stands for no event.
TEST(AnalyticsEvents, LevelEventsAreNamedByStoryModeAndLevel) {
  struct Case {
    int modeNo;
    LevelEvent kind;
    int level;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {3, LevelEvent::Complete, 7, "Story4_level_complete_7"},
      {5, LevelEvent::Failed, 12, "Story6_level_failed_12"},
      {0, LevelEvent::Started, 3, "Story1_level_started_3"},
      {1, LevelEvent::Started, 15, "Story2_level_started_15"},
      {2, LevelEvent::Failed, 1, "Story3_level_failed_1"},
      {4, LevelEvent::Complete, 10, "Story5_level_complete_10"},
      // Outside the six story modes there is no level event.
      {6, LevelEvent::Started, 1, std::nullopt},
      {-1, LevelEvent::Complete, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.modeNo) + " level " + std::to_string(c.level));
    EXPECT_EQ(analytics::levelEventName(c.modeNo, c.kind, c.level), c.name);
  }
}

TEST(AnalyticsEvents, ReportedEventsCarryTheTableNamesAndValues) {
  lr::World world;
  AnalyticsRecorder& recorder = AnalyticsRecorder::attach(world);

  analytics::reportLevel(world, 3, LevelEvent::Complete, 7);
  analytics::reportLevel(world, 5, LevelEvent::Failed, 2);
  // Nothing is recorded for this call, so the nine reports here leave eight entries in the
  // recorder.
  analytics::reportLevel(world, 6, LevelEvent::Started, 1);  // no event
  analytics::report(world, analytics::kMainMenuStarted);
  analytics::report(world, analytics::kMainMenuEnded);
  analytics::report(world, analytics::kLevelSelectionStarted);
  analytics::report(world, analytics::kLevelSelectionEnded);
  analytics::report(world, analytics::kPlayerSelectionStarted);
  analytics::report(world, analytics::kPlayerSelectionEnded);

  // A level event repeats its name in the first two strings, with the kind as the third. The Level
  // Selection row is the one whose first two strings differ, so neither can be derived from the
  // other.
  const std::vector<AnalyticsEvent> expected = {
      {"Story4_level_complete_7", "Story4_level_complete_7", "complete"},
      {"Story6_level_failed_2", "Story6_level_failed_2", "failed"},
      {"main_menu_started", "main_menu_started", "started"},
      {"main_menu_ended", "main_menu_ended", "ended"},
      {"Level Selection", "level_selection_started", "started"},
      {"level_selection_ended", "level_selection_ended", "ended"},
      {"player_selection_started", "player_selection_started", "started"},
      {"player_selection_ended", "player_selection_ended", "ended"},
  };
  EXPECT_EQ(recorder.events, expected);
}

TEST(AnalyticsEvents, EventGoesToTheCurrentWorldsSinkAndIsHarmlessWithout) {
  {
    lr::World world;
    AnalyticsRecorder& recorder = AnalyticsRecorder::attach(world);
    // Event takes no world, so it finds the recorder through the world this scope makes current.
    // Without the scope the two events would be lost, as with the call after this block.
    lr::CurrentWorldScope running(world);
    // Empty strings are passed on as they are, not dropped.
    AnalyticsEvents::Event("", "", "");
    AnalyticsEvents::Event("GamePlay", "Story1_level_started_1", "started");
    EXPECT_EQ(recorder.events,
              (std::vector<AnalyticsEvent>{{"", "", ""},
                                           {"GamePlay", "Story1_level_started_1", "started"}}));
  }
  // No world, and a world with no sink: nothing happens, nothing breaks.
  AnalyticsEvents::Event("MainMenu", "main_menu_started", "started");
  lr::World bare;
  lr::CurrentWorldScope running(bare);
  AnalyticsEvents::Event("MainMenu", "main_menu_started", "started");
}

TEST(AnalyticsEvents, AttributionObjectIsActivatedSixteenSecondsAfterStart) {
  lr::World world;
  lr::GameObject& attribution = world.createObject("Attribution");
  // Inactive from the outset, so that becoming active can only be the work of the component.
  attribution.setActive(false);
  AnalyticsEvents& events = world.createObject("Analytics").addComponent<AnalyticsEvents>();
  events.AttributionObject = &attribution;

  world.tick(0.1);  // starts the component at time 0.1
  // The wait runs from the component's start at 0.1 s, so it ends at about 16.1 s. The loop checks
  // each frame up to 16.0 s, and the tick after it carries the time to the end of the wait.
  while (world.time().time < 16.0) {
    ASSERT_FALSE(attribution.activeSelf()) << "at " << world.time().time << " s";
    world.tick(0.1);
  }
  world.tick(0.1);
  EXPECT_TRUE(attribution.activeSelf());

  // Time scale 0 (a pause) holds the wait: the delay is game time.
  lr::World paused;
  lr::GameObject& held = paused.createObject("Attribution");
  held.setActive(false);
  paused.createObject("Analytics").addComponent<AnalyticsEvents>().AttributionObject = &held;
  // Starts the component and its wait before time is stopped.
  paused.tick(1.0);
  paused.setTimeScale(0);
  for (int i = 0; i < 40; ++i) paused.tick(1.0 / 3);
  EXPECT_FALSE(held.activeSelf());
  paused.setTimeScale(1);
  // Sixty frames of a third of a second are 20 s of game time, more than the 16 s wait.
  for (int i = 0; i < 60; ++i) paused.tick(1.0 / 3);
  EXPECT_TRUE(held.activeSelf());
}

}  // namespace
