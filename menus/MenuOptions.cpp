/*
 * Drives the options panel: two volume sliders, a controls page and a full-screen switch. A
 * slider's new value goes through its listener to a setter, which stores it and then recomputes
 * the sources from both volumes. Stored volumes are factors on the sources' authored volumes,
 * which start() records before it changes them. The full-screen label is refreshed from the screen
 * every frame, so it also follows switches made elsewhere.
 */
#include "menus/MenuOptions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"

void MenuOptions::describe(lr::TypeBuilder<MenuOptions>& t) {
  t.field("Panel", &MenuOptions::Panel);
  t.field("ControlsPage", &MenuOptions::ControlsPage);
  t.field("MusicSlider", &MenuOptions::MusicSlider);
  t.field("EffectsSlider", &MenuOptions::EffectsSlider);
  t.field("FullScreenLabel", &MenuOptions::FullScreenLabel);
  t.field("Music", &MenuOptions::Music);
  t.field("Effects", &MenuOptions::Effects);

  t.method("OpenOptions", &MenuOptions::OpenOptions);
  t.method("CloseOptions", &MenuOptions::CloseOptions);
  t.method("ShowControls", &MenuOptions::ShowControls);
  t.method("HideControls", &MenuOptions::HideControls);
  t.method("SetMusicVolume", &MenuOptions::SetMusicVolume);
  t.method("SetEffectsVolume", &MenuOptions::SetEffectsVolume);
  t.method("ToggleFullScreen", &MenuOptions::ToggleFullScreen);
}

namespace {

void setActive(const lr::Ref<lr::GameObject>& object, bool active) {
  if (lr::GameObject* o = object.get()) o->setActive(active);
}

// A stored volume: within 0..1, full volume when missing.
float storedVolume(const char* key) {
  const lr::Application* app = lr::Application::current();
  const float v = app ? app->settings().getFloat(key, 1.0f) : 1.0f;
  // The finite check has to come first because clamp lets NaN through. A stored 1.7 becomes 1,
  // -0.2 becomes 0 and NaN becomes 1.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void storeVolume(const char* key, float volume) {
  if (lr::Application* app = lr::Application::current()) {
    app->settings().setFloat(key, volume);
    app->settings().save();
  }
}

}  // namespace

void MenuOptions::start() {
  setActive(Panel, false);
  setActive(ControlsPage, false);
  authored_.clear();
  // Slot 0 is the music and slot i + 1 is Effects[i]. A missing source still gets a 1, or the
  // later slots would shift onto the wrong sources.
  authored_.push_back(Music.alive() ? Music->volume() : 1.0f);
  for (const lr::Ref<lr::AudioSource>& e : Effects)
    authored_.push_back(e.alive() ? e->volume() : 1.0f);
  const float music = storedVolume(kMusicVolumeKey);
  const float effects = storedVolume(kEffectsVolumeKey);
  // Set without notifying, so showing a stored volume is not taken for a change by the player.
  if (lr::Slider* s = MusicSlider.get()) s->setValueWithoutNotify(music);
  if (lr::Slider* s = EffectsSlider.get()) s->setValueWithoutNotify(effects);
  applyVolumes(music, effects);
  // Listeners rather than scene bindings: a slider hands its new value to them.
  lr::Ref<MenuOptions> self(this);
  if (lr::Slider* s = MusicSlider.get())
    s->addListener([self](float v) {
      // The listener holds a Ref instead of a bare pointer, so a slider that outlives this
      // component finds null and does nothing.
      if (MenuOptions* options = self.get()) options->SetMusicVolume(v);
    });
  if (lr::Slider* s = EffectsSlider.get())
    s->addListener([self](float v) {
      if (MenuOptions* options = self.get()) options->SetEffectsVolume(v);
    });

  // A stored choice is applied once per run: the screen then stays as the player last left it.
  lr::Application* app = lr::Application::current();
  lr::Screen* screen = lr::Screen::of(world());
  if (app && screen && app->settings().has(kFullScreenKey)) {
    const bool wanted = app->settings().getInt(kFullScreenKey) != 0;
    // Skipped when the screen already matches or a switch is under way.
    if (wanted != screen->fullScreen() && !screen->pending()) screen->setFullScreen(wanted);
  }
  // Fills in the label right away instead of leaving it until the first update.
  update();
}

void MenuOptions::update() {
  const lr::Screen* screen = lr::Screen::of(world());
  if (!screen) return;
  // During a switch the label shows the state being moved to, so it does not flip back while the
  // change is pending.
  showFullScreen(screen->pending() ? screen->pending()->fullScreen : screen->fullScreen());
}

void MenuOptions::OpenOptions() {
  setActive(Panel, true);
  // The controls page is closed here too, so the panel opens on its main page however it was left.
  setActive(ControlsPage, false);
}

void MenuOptions::CloseOptions() {
  setActive(ControlsPage, false);
  setActive(Panel, false);
}

void MenuOptions::ShowControls() { setActive(ControlsPage, true); }
void MenuOptions::HideControls() { setActive(ControlsPage, false); }

void MenuOptions::SetMusicVolume(float volume) {
  // A NaN would pass through the clamp and be saved, so it is refused before anything is stored.
  if (!std::isfinite(volume)) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  storeVolume(kMusicVolumeKey, volume);
  // The other volume is read back from the settings, since the component keeps no copy of either.
  applyVolumes(volume, storedVolume(kEffectsVolumeKey));
}

void MenuOptions::SetEffectsVolume(float volume) {
  if (!std::isfinite(volume)) return;
  volume = std::clamp(volume, 0.0f, 1.0f);
  storeVolume(kEffectsVolumeKey, volume);
  applyVolumes(storedVolume(kMusicVolumeKey), volume);
}

void MenuOptions::ToggleFullScreen() {
  lr::Screen* screen = lr::Screen::of(world());
  if (!screen) return;
  // The same switch as F5: computed from the state in force, so a press that also reaches F5's
  // handler makes one switch, not two.
  const bool target = !screen->fullScreen();
  screen->toggleFullScreen();
  if (lr::Application* app = lr::Application::current()) {
    // From the first toggle on the key exists, and start() applies the choice; until then start()
    // leaves the screen as it finds it.
    app->settings().setInt(kFullScreenKey, target ? 1 : 0);
    app->settings().save();
  }
  showFullScreen(target);
}

void MenuOptions::applyVolumes(float music, float effects) {
  // Three effects need four recorded volumes; any other count would make the indexing below read
  // the wrong slot or run past the end.
  if (authored_.size() != Effects.size() + 1) return;  // not started yet
  // Scales the authored volume, not the current one, so repeated changes do not compound: authored
  // 0.8 at slider 0.5 plays at 0.4, and back at 1 it is 0.8 again.
  if (lr::AudioSource* m = Music.get()) m->setVolume(authored_[0] * music);
  for (size_t i = 0; i < Effects.size(); ++i)
    if (lr::AudioSource* source = Effects[i].get()) source->setVolume(authored_[i + 1] * effects);
}

void MenuOptions::showFullScreen(bool on) {
  if (lr::Text* label = FullScreenLabel.get()) label->setText(on ? "On" : "Off");
}
