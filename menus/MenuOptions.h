#pragma once
// The options panel of the main menu: music and effects volume, full screen on or off, and a
// page that shows the keyboard, mouse and gamepad controls. The values are kept in the
// settings store across runs; full screen goes through the world's Screen, the same switch
// that F5 uses, so the two never disagree.
//
// Volumes apply to the sources this panel is given: `Music` and the `Effects` of the menu
// scene (the audio layer has no groups of sources yet), as a share of each source's authored
// volume.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class MenuOptions : public lr::Component {
  LR_COMPONENT(MenuOptions)

  // Settings-store keys: volumes as floats 0..1, full screen as 0 or 1.
  static constexpr const char* kMusicVolumeKey = "OptionsMusicVolume";
  static constexpr const char* kEffectsVolumeKey = "OptionsEffectsVolume";
  static constexpr const char* kFullScreenKey = "OptionsFullScreen";

  lr::Ref<lr::GameObject> Panel;
  lr::Ref<lr::GameObject> ControlsPage;
  lr::Ref<lr::Slider> MusicSlider;
  lr::Ref<lr::Slider> EffectsSlider;
  // Reads "On" or "Off".
  lr::Ref<lr::Text> FullScreenLabel;
  lr::Ref<lr::AudioSource> Music;
  std::vector<lr::Ref<lr::AudioSource>> Effects;

  static void describe(lr::TypeBuilder<MenuOptions>& t);

  // Applies the stored values (the sliders show them without calling back).
  void start() override;
  // Keeps the label right when F5 switches the screen.
  void update() override;

  void OpenOptions();
  void CloseOptions();
  void ShowControls();
  void HideControls();
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  void ToggleFullScreen();

 private:
  void applyVolumes(float music, float effects);
  void showFullScreen(bool on);

  // The authored volumes, taken at start: Music first, then Effects in order.
  std::vector<float> authored_;
};
