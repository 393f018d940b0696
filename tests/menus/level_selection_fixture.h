#pragma once
// A level selection screen built in code, in a fresh "process": an application in a temporary
// folder, a world with a scene manager over a small build list whose scenes load in a known
// number of stages, input, a recording audio system, a log capture, and an analytics recorder
// and an ads recorder in the world's context.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "menus/ZKR_LevelSelection.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"
#include "tests/core/game_recorders.h"
#include "tests/core/saved_record.h"
#include "tests/platform/engine/temp_dir.h"

namespace menus_test {

// Scenes named as the game's, each prepared in `stages` steps; building one leaves a root
// object "<Name>Root" so a test can see which scene is up.
class StagedSource : public lr::SceneSource {
 public:
  int stages = 4;
  std::vector<std::string> names{"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection",
                                 "GamePlay"};

  int sceneCount() const override { return static_cast<int>(names.size()); }
  std::string sceneName(int i) const override {
    return i >= 0 && i < sceneCount() ? names[static_cast<size_t>(i)] : std::string();
  }
  int sceneIndex(std::string_view name) const override {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::unique_ptr<lr::PreparedScene> prepare(int i) override {
    return std::make_unique<Prepared>(sceneName(i), stages);
  }

 private:
  class Prepared : public lr::PreparedScene {
   public:
    Prepared(std::string name, int stages) : name_(std::move(name)), stages_(stages) {}
    bool step() override { return ++done_ >= stages_; }
    float progress() const override { return static_cast<float>(done_) / stages_; }
    const std::string& error() const override { return error_; }
    void build(lr::Scene& scene, lr::World& world) override {
      world.createObjectForBuild(name_ + "Root", nullptr, &scene);
    }

   private:
    std::string name_;
    int stages_;
    int done_ = 0;
    std::string error_;
  };
};

using Event = test_support::AnalyticsEvent;

inline lr::AppConfig configUnder(const std::filesystem::path& root, bool hasBackKey = true) {
  lr::AppConfig config;
  config.paths = lr::Paths::underRoot(root);
  config.hasBackKey = hasBackKey;
  return config;
}

class LevelSelectionTest : public ::testing::Test {
 protected:
  explicit LevelSelectionTest(bool hasBackKey = true)
      : app_(configUnder(tmp_.path(), hasBackKey)),
        events_(test_support::AnalyticsRecorder::attach(world_).events) {
    lr::Log::setStderrEnabled(false);
    SaveData::Instance = std::make_unique<SaveData>();
    // A screen normally starts before progress is loaded in a process; these tests start
    // from a loaded fresh record unless they say otherwise.
    GameManager::Instance().Initialized = true;
    audio_ = std::make_unique<lr::AudioSystem>(world_, backend_);
    scenes_ = std::make_unique<lr::SceneManager>(world_, source_);
    input_ = std::make_unique<lr::Input>(world_);
  }
  ~LevelSelectionTest() override {
    // The audio system leaves the world while both exist; sources unloaded afterwards find
    // no system and stop quietly.
    scenes_.reset();
    input_.reset();
    audio_.reset();
    lr::Log::setStderrEnabled(true);
  }

  SaveData& save() { return *SaveData::Instance; }

  // The screen with the objects of the scene: mode buttons closed with their overlay shown,
  // the grid with `levelNames` buttons (in hierarchy order), each with a hidden first child
  // and a text label, the loading overlay, the panels, the balance and the click sound.
  ZKR_LevelSelection& buildScreen(std::vector<std::string> levelNames = defaultNames()) {
    lr::GameObject& canvas = world_.createObject("Canvas");
    lr::GameObject& root = world_.createObject("LevelSelection", &canvas);
    screen_ = &root.addComponent<ZKR_LevelSelection>();
    ZKR_LevelSelection& s = *screen_;
    s.ModePrices = {5000, 10000, 15000, 20000, 25000};  // as LevelSelection.json authors them

    lr::GameObject& modes = world_.createObject("Modes", &canvas);
    lr::Ref<lr::Button>* slots[] = {&s.Mode2, &s.Mode3, &s.Mode4, &s.Mode5, &s.Mode6};
    for (int k = 0; k < 5; ++k) {
      lr::GameObject& m = world_.createObject("Mode" + std::to_string(k + 2), &modes);
      lr::Button& b = m.addComponent<lr::Button>();
      b.setInteractable(false);
      world_.createObject("Lock", &m);  // the overlay, shown
      *slots[k] = &b;
    }

    lr::GameObject& grid = world_.createObject("LevelsON", &canvas);
    lr::GameObject& panel = world_.createObject("LevelsPanel", &grid);
    for (const std::string& name : levelNames) addLevelButton(panel, name);
    s.LevelsON = &grid;
    s.LevelsPanel = &panel;

    lr::GameObject& loading = world_.createObject("LoadingScreen", &canvas);
    lr::GameObject& bg = world_.createObject("LoadingBG", &loading);
    s.LoadingBG = &bg.addComponent<lr::Image>();
    lr::GameObject& bar = world_.createObject("FillBar", &loading);
    lr::Image& fill = bar.addComponent<lr::Image>();
    fill.Type = lr::ImageType::Filled;
    fill.setFillAmount(0.5f);  // left over from authoring: the start resets it
    s.FillBar = &fill;
    s.LoadingScreen = &loading;

    s.Amount = &world_.createObject("Amount", &canvas).addComponent<lr::Text>();
    lr::GameObject& poor = world_.createObject("NoEnoughCoins", &canvas);
    poor.setActive(false);
    s.NoEnoughCoins = &poor;
    lr::GameObject& congrats = world_.createObject("CongratulationPanel", &canvas);
    congrats.setActive(false);
    s.CongratulationPanel = &congrats;

    lr::AudioSource& click =
        world_.createObject("ButtonClick", &canvas).addComponent<lr::AudioSource>();
    click.PlayOnAwake = false;
    click.setClip("tone:880:0.05");
    s.ButtonClick = &click;

    for (int k = 0; k < 6; ++k) s.Storyimages.push_back("#10203" + std::to_string(k));
    s.Locked = true;
    s.NextScene = Scenes::GamePlay;
    s.PreviousScene = Scenes::MainMenu;
    return s;
  }

  lr::Button& addLevelButton(lr::GameObject& parent, const std::string& name) {
    lr::GameObject& o = world_.createObject(name, &parent);
    lr::Button& b = o.addComponent<lr::Button>();
    world_.createObject("Open", &o).setActive(false);  // first child: shown for open levels
    world_.createObject("Label", &o).addComponent<lr::Text>().setText("?");
    return b;
  }

  static std::vector<std::string> defaultNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 15; ++i) names.push_back(std::to_string(i));
    return names;
  }

  static std::string label(const lr::Button& b) {
    lr::Text* t = lr::firstTextInChildren(b.gameObject());
    return t ? t->text() : "<no label>";
  }
  static bool overlayShown(const lr::Button& b) { return b.gameObject().child(0)->activeSelf(); }

  // Runs one frame; the first one starts the screen.
  void tick() { world_.tick(1.0 / 60.0); }

  bool sceneIs(const std::string& name) { return world_.find(name + "Root") != nullptr; }

  SaveData savedRecord() { return test_support::savedRecord(); }

  lr::test::TempDir tmp_;
  lr::Application app_;
  lr::RecordingAudioBackend backend_;
  std::unique_ptr<lr::AudioSystem> audio_;
  lr::World world_;
  StagedSource source_;
  std::unique_ptr<lr::SceneManager> scenes_;
  lr::LogCapture log_;
  std::vector<Event>& events_;  // owned by the world's analytics recorder
  std::unique_ptr<lr::Input> input_;
  ZKR_LevelSelection* screen_ = nullptr;
};

}  // namespace menus_test
