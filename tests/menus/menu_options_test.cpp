// The options panel: volumes and full screen kept in the settings store across runs, the full
// screen switch shared with F5, and the controls page.

#include <gtest/gtest.h>

#include <memory>

#include "menus/MenuOptions.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "tests/platform/engine/temp_dir.h"

namespace {

// One run of the game over the same folder: an application, a world with a screen and audio,
// and the panel built as the menu scene authors it.
struct GameRun {
  // The folder is the only thing two runs share, so building a second GameRun on the same root
  // plays the part of starting the game again. The lambda builds the configuration in place
  // because app is constructed from it.
  explicit GameRun(const std::filesystem::path& root)
      : app([&] {
          lr::AppConfig c;
          c.paths = lr::Paths::underRoot(root);
          return c;
        }()),
        audio(world, backend),
        screen(world) {
    lr::GameObject& panel = world.createObject("Options");
    options = &world.createObject("Menu").addComponent<MenuOptions>();
    options->Panel = &panel;
    lr::GameObject& controls = world.createObject("Controls", &panel);
    options->ControlsPage = &controls;
    options->MusicSlider = &world.createObject("Music", &panel).addComponent<lr::Slider>();
    options->EffectsSlider = &world.createObject("Effects", &panel).addComponent<lr::Slider>();
    options->FullScreenLabel = &world.createObject("Label", &panel).addComponent<lr::Text>();
    options->Music = &world.createObject("Tune").addComponent<lr::AudioSource>();
    options->Effects = {&world.createObject("Click").addComponent<lr::AudioSource>(),
                        &world.createObject("Whoosh").addComponent<lr::AudioSource>()};
    // Set before the first tick, so the panel's start finds 0.5 as the authored volume and scales
    // from it.
    options->Effects[1]->setVolume(0.5f);  // authored quieter than the rest
    tick();
  }
  void tick() { world.tick(1.0 / 60.0); }

  lr::Application app;
  // Declared before the world and the audio system, which is built on both, and therefore
  // destroyed after them.
  lr::RecordingAudioBackend backend;
  lr::World world;
  lr::AudioSystem audio;
  lr::Screen screen;
  MenuOptions* options = nullptr;
};

// Effects keep their proportions: with the slider at 0.5, the first source plays at 0.5 and the
// one authored at 0.5 plays at 0.25.
TEST(MenuOptions, VolumesApplyToTheirSourcesAndComeBackInTheNextRun) {
  lr::test::TempDir dir;
  {
    // The inner scope ends the first run before the second begins, so what the second one shows
    // can only come from the folder.
    GameRun first(dir.path());
    MenuOptions& o = *first.options;
    EXPECT_FLOAT_EQ(o.MusicSlider->value(), 1.0f) << "full volume on a first run";
    o.MusicSlider->setValue(0.25f);  // the player drags the slider
    o.EffectsSlider->setValue(0.5f);
    EXPECT_FLOAT_EQ(o.Music->volume(), 0.25f);
    EXPECT_FLOAT_EQ(o.Effects[0]->volume(), 0.5f);
    EXPECT_FLOAT_EQ(o.Effects[1]->volume(), 0.25f) << "a share of its authored volume";
    o.SetMusicVolume(7.0f);  // out of range from a binding: clamped
    EXPECT_FLOAT_EQ(o.Music->volume(), 1.0f);
    // Stored through the binding and not through the slider, yet the next run's slider has to
    // stand at 0.3. It also replaces the clamped 1.0 as the last choice.
    o.SetMusicVolume(0.3f);
  }
  GameRun second(dir.path());
  MenuOptions& o = *second.options;
  EXPECT_FLOAT_EQ(o.MusicSlider->value(), 0.3f);
  EXPECT_FLOAT_EQ(o.EffectsSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(o.Music->volume(), 0.3f);
  EXPECT_FLOAT_EQ(o.Effects[1]->volume(), 0.25f);
}

// The values go straight into the store, past the clamp in the setter, so the start has to clamp
// what it reads: -3 becomes 0 and 40 becomes 1, which leaves the quieter effect at its authored
// 0.5.
TEST(MenuOptions, AStoredVolumeOutOfRangeIsClampedAtStart) {
  lr::test::TempDir dir;
  {
    GameRun first(dir.path());
    first.app.settings().setFloat(MenuOptions::kMusicVolumeKey, -3.0f);
    first.app.settings().setFloat(MenuOptions::kEffectsVolumeKey, 40.0f);
  }
  GameRun second(dir.path());
  EXPECT_FLOAT_EQ(second.options->Music->volume(), 0.0f);
  EXPECT_FLOAT_EQ(second.options->Effects[0]->volume(), 1.0f);
  EXPECT_FLOAT_EQ(second.options->Effects[1]->volume(), 0.5f);
}

TEST(MenuOptions, FullScreenGoesThroughTheScreenIsKeptAndFollowsF5) {
  lr::test::TempDir dir;
  {
    GameRun first(dir.path());
    MenuOptions& o = *first.options;
    EXPECT_EQ(o.FullScreenLabel->text(), "Off");
    o.ToggleFullScreen();
    // The label changes with the call itself, while the state of the screen is looked at only
    // after a frame.
    EXPECT_EQ(o.FullScreenLabel->text(), "On");
    first.tick();
    EXPECT_TRUE(first.screen.fullScreen());
    // One toggle leads to one request to the display, with no repeats.
    EXPECT_EQ(first.screen.headlessDisplay().requests().size(), 1u);

    // F5's switch (the same Screen): the label follows.
    first.screen.toggleFullScreen();
    first.tick();
    EXPECT_EQ(o.FullScreenLabel->text(), "Off");
    o.ToggleFullScreen();  // on again: the last choice the panel stores
    first.tick();
  }
  GameRun second(dir.path());
  // The constructor has already run the start; this further frame lets the screen carry out the
  // stored choice.
  second.tick();
  EXPECT_TRUE(second.screen.fullScreen()) << "the stored choice is applied at start";
  EXPECT_EQ(second.options->FullScreenLabel->text(), "On");
}

TEST(MenuOptions, PanelAndControlsPageOpenAndClose) {
  lr::test::TempDir dir;
  GameRun run(dir.path());
  MenuOptions& o = *run.options;
  EXPECT_FALSE(o.Panel->activeSelf());
  o.OpenOptions();
  EXPECT_TRUE(o.Panel->activeSelf());
  EXPECT_FALSE(o.ControlsPage->activeSelf());
  o.ShowControls();
  EXPECT_TRUE(o.ControlsPage->activeSelf());
  o.HideControls();
  EXPECT_FALSE(o.ControlsPage->activeSelf());
  // The controls page is left open on purpose when the panel closes, so that reopening has
  // something to put right.
  o.ShowControls();
  o.CloseOptions();
  EXPECT_FALSE(o.Panel->activeSelf());
  o.OpenOptions();
  EXPECT_FALSE(o.ControlsPage->activeSelf()) << "the panel opens on its first page";
}

}  // namespace
