/*
 * Checks that FocusPause stops and mutes a game when its window loses focus and puts things back
 * when focus returns. The tests call focusLost and focusGained by hand on a bare World and read
 * its time scale and the AudioListener pause. That pause is static and outlives a test, so the
 * tests that check it set it first.
 */
#include "platform/desktop/focus_pause.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/audio_source.h"
#include "platform/engine/settings.h"
#include "platform/engine/world.h"

namespace lr::desktop {
namespace {

Settings settingsIn(const char* name) {
  return Settings(std::filesystem::temp_directory_path() / name);  // never loaded or saved
}

TEST(FocusPause, StopsGameTimeWhileUnfocusedAndRestoresTheScale) {
  World world;
  Settings settings = settingsIn("focus-default.json");
  world.setTimeScale(0.5f);
  FocusPause focus;
  focus.focusLost(world, &settings);
  EXPECT_EQ(world.timeScale(), 0);
  world.tick(0.1);
  EXPECT_EQ(world.time().time, 0) << "no game time passes while unfocused";
  // The scale is 0 by now; saving it again would leave the game stopped after the focus returns.
  focus.focusLost(world, &settings);  // repeated: the saved scale stays 0.5
  focus.focusGained(world);
  EXPECT_EQ(world.timeScale(), 0.5f);
  focus.focusGained(world);  // repeated: nothing to restore
  EXPECT_EQ(world.timeScale(), 0.5f);
}

TEST(FocusPause, LeavesAScaleTheGameSetWhileUnfocused) {
  World world;
  Settings settings = settingsIn("focus-game.json");
  FocusPause focus;
  focus.focusLost(world, &settings);
  world.setTimeScale(2);  // e.g. a timed call of the game changed it
  // The scale is no longer the 0 that focusLost set, so the saved 1 must not overwrite the game's
  // 2.
  focus.focusGained(world);
  EXPECT_EQ(world.timeScale(), 2);
}

TEST(FocusPause, SilencesTheGameWhileUnfocusedAndKeepsTheGamesOwnAudioPause) {
  World world;
  Settings settings = settingsIn("focus-audio.json");
  // With true, a focusGained that simply cleared the pause would fail.
  for (bool pausedBefore : {false, true}) {
    AudioListener::setPause(pausedBefore);
    FocusPause focus;
    focus.focusLost(world, &settings);
    EXPECT_TRUE(AudioListener::pause());
    focus.focusGained(world);
    EXPECT_EQ(AudioListener::pause(), pausedBefore);
  }
  AudioListener::setPause(false);
}

TEST(FocusPause, TheSettingTurnsItOff) {
  World world;
  Settings settings = settingsIn("focus-off.json");
  settings.setInt(FocusPause::kSettingKey, 0);
  AudioListener::setPause(false);
  FocusPause focus;
  focus.focusLost(world, &settings);
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_FALSE(AudioListener::pause()) << "the sound goes on as well";
  EXPECT_FALSE(focus.pausing());
  EXPECT_TRUE(FocusPause::enabled(nullptr)) << "on by default";
}

}  // namespace
}  // namespace lr::desktop
