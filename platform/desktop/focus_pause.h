#pragma once
// Pausing while the window is not focused: time scale 0 and the audio listener paused while
// unfocused, both as they were back on focus. Controlled by the setting "PauseOnFocusLoss"
// (1 by default).

#include <string_view>

namespace lr {
class World;
class Settings;
}  // namespace lr

namespace lr::desktop {

class FocusPause {
 public:
  static constexpr std::string_view kSettingKey = "PauseOnFocusLoss";
  static bool enabled(const Settings* settings);

  // Both calls are safe to repeat; only a change of focus acts.
  void focusLost(World& world, const Settings* settings);
  // Restores the scale from before the loss, unless something else changed the scale while
  // unfocused (the game's own pause or resume wins over ours); un-pauses the audio only if
  // it was playing before the loss.
  void focusGained(World& world);
  bool pausing() const { return pausing_; }

 private:
  bool pausing_ = false;
  float saved_ = 1;
  bool audioWasPaused_ = false;
};

}  // namespace lr::desktop
