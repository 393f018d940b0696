/*
 * Freezes game time and audio on focus loss and undoes it on return, with `pausing_` guarding the
 * saved values against repeated calls.
 */
#include "platform/desktop/focus_pause.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/settings.h"
#include "platform/engine/world.h"

namespace lr::desktop {

bool FocusPause::enabled(const Settings* settings) {
  return !settings || settings->getInt(kSettingKey, 1) != 0;
}

void FocusPause::focusLost(World& world, const Settings* settings) {
  if (pausing_ || !enabled(settings)) return;
  saved_ = world.timeScale();
  audioWasPaused_ = AudioListener::pause();
  pausing_ = true;
  world.setTimeScale(0);
  AudioListener::setPause(true);
}

void FocusPause::focusGained(World& world) {
  if (!pausing_) return;
  pausing_ = false;
  // A nonzero scale means the game changed it meanwhile, so that value stays.
  if (world.timeScale() == 0) world.setTimeScale(saved_);
  if (!audioWasPaused_) AudioListener::setPause(false);
}

}  // namespace lr::desktop
