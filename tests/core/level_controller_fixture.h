#pragma once
// A gameplay scene built in code: levels with spawn points, finish points and items, the
// dialogs and texts of Game_Dialogues, the music and sound objects, the gameplay handler and
// the controller on the object tagged "GameController". A recording audio backend, a scene
// manager over the five scene names, and recorders in the world's context for what the
// controller calls outside core: the player activation (forwarded to the real gameplay
// handler), the ads manager and the analytics sink.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ZKR_GameController.h"
#include "core/ZKR_SaveLoad.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHandler.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/graphics.h"
#include "services/ServicesComponents.h"
#include "tests/core/core_fixture.h"
#include "tests/core/game_recorders.h"
#include "tests/core/saved_record.h"

namespace core_test {

using test_support::AnalyticsEvent;

struct SpawnCall {
  int LevelNo;
  lr::Vec3 position;
  lr::Quat rotation;
};

// Records each activation, then hands it to the world's gameplay handler.
class SpawnRecorder : public PlayerActivation {
 public:
  void ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) override {
    calls.push_back({LevelNo, position, rotation});
    if (GameplayHandler* handler = GameplayHandler::Instance.get())
      handler->ActivatePlayer(LevelNo, position, rotation);
  }
  std::vector<SpawnCall> calls;
};

// The five scenes of the game by name; each builds empty.
class NamedScenes : public lr::SceneSource {
 public:
  int sceneCount() const override { return static_cast<int>(names_.size()); }
  std::string sceneName(int index) const override {
    return index >= 0 && index < sceneCount() ? names_[static_cast<size_t>(index)] : "";
  }
  int sceneIndex(std::string_view name) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::unique_ptr<lr::PreparedScene> prepare(int) override { return std::make_unique<Empty>(); }

 private:
  struct Empty : lr::PreparedScene {
    bool step() override { return true; }
    float progress() const override { return 1; }
    const std::string& error() const override { return error_; }
    void build(lr::Scene&, lr::World&) override {}
    std::string error_;
  };
  std::vector<std::string> names_{"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection",
                                  "GamePlay"};
};

class LevelControllerTest : public CoreTest {
 protected:
  // Frames of a quarter second: exact in binary, below the longest frame the world accepts.
  static constexpr double kFrame = 0.25;

  LevelControllerTest()
      : audioSystem_(world_, audio_),
        scenes_(world_, sources_),
        ads_(test_support::AdsRecorder::attach(world_)),
        events(test_support::AnalyticsRecorder::attach(world_).events) {
    GameManager::Instance().Initialized = true;
    registerGameplayComponents(registry_);
    registerServicesComponents(registry_);
  }
  ~LevelControllerTest() override { lr::AudioListener::setPause(false); }

  // ---- scene ----
  struct Objects {
    lr::GameObject* root = nullptr;
    lr::GameObject* spawn = nullptr;
    std::vector<lr::GameObject*> finish;
  };

  // `levels` level records, level n with `objectives(n)` objectives each with a finish point;
  // `edit` adjusts the controller (and its records) before the scene starts.
  ZKR_GameController& buildScene(int levels, std::function<int(int)> objectives,
                                 std::function<void(ZKR_GameController&)> edit = {}) {
    lr::GameObject& canvas = world_.createObject("Canvas");
    auto panel = [&](const char* name, lr::GameObject* parent = nullptr) {
      return &world_.createObject(name, parent ? parent : &canvas);
    };
    auto text = [&](const char* name, lr::GameObject* parent = nullptr) {
      return &panel(name, parent)->addComponent<lr::Text>();
    };
    lr::GameObject* failed = panel("LevelFailed");
    lr::GameObject* reason = panel("ReasonObject", failed);
    reason->setActive(false);
    lr::GameObject* timer = panel("Timer");

    lr::GameObject& sfx = world_.createObject("SFXController");
    sfx.transform().setPosition({1, 2, 3});
    music.push_back(&world_.createObject("Music0"));
    music.push_back(&world_.createObject("Music1"));
    countDown = &world_.createObject("CountDown");
    countDown->setActive(false);
    world_.createObject("Handler").addComponent<GameplayHandler>();
    // In front of the handler, which has just published itself.
    spawns_ = &world_.context().provide<PlayerActivation>(std::make_unique<SpawnRecorder>());

    for (int n = 1; n <= levels; ++n) {
      Objects o;
      o.root = &world_.createObject("Level" + std::to_string(n));
      o.root->setActive(false);
      o.spawn = &world_.createObject("Spawn", o.root);
      o.spawn->transform().setPositionAndRotation({float(n), 0, float(10 * n)},
                                                  lr::Quat::euler({0, float(n * 10), 0}));
      for (int k = 0; k < objectives(n); ++k)
        o.finish.push_back(&world_.createObject("Finish" + std::to_string(k), o.root));
      level.push_back(o);
    }

    lr::GameObject& holder = world_.createObject("GameController");
    holder.setTag("GameController");
    ZKR_GameController& c = holder.addComponent<ZKR_GameController>();
    Game_Dialogues& d = c.Game_Elements;
    d.LevelComplete = panel("LevelComplete");
    d.FinalComplete = panel("FinalComplete");
    d.LevelFailed = failed;
    d.ReasonObject = reason;
    d.GameOverLogo = &panel("GameOverLogo", reason)->addComponent<lr::Image>();
    d.GameOverText = text("GameOverText", reason);
    d.GameExit = panel("GameExit");
    d.PauseMenu = panel("PauseMenu");
    d.HelpScreen = panel("HelpScreen");
    d.LoadingScreen = panel("LoadingScreen");
    d.Timer = timer;
    d.Timer_txt = text("Timer_txt", timer);
    d.InstructionText = text("InstructionText");
    d.GameplayAmount = text("GameplayAmount");
    for (lr::GameObject* m : music) c.SFX_Elements.BGMusicLoops.push_back(m);
    c.SFX_Elements.LevelCompleteSFX = "tone:880:0.5";
    c.SFX_Elements.LevelFailedSFX = "tone:220:0.5";
    c.SFX_Elements.CountDown = countDown;
    c.GameWinDelay = 2;
    c.GameLooseDelay = 3;
    for (int n = 1; n <= levels; ++n) {
      Level_Data data;
      data.LevelObject = level[size_t(n - 1)].root;
      data.playerSpawnPoint = level[size_t(n - 1)].spawn;
      for (size_t k = 0; k < level[size_t(n - 1)].finish.size(); ++k) {
        Objectives_Info objective;
        objective.FinishPoint = level[size_t(n - 1)].finish[k];
        objective.Instruction = "L" + std::to_string(n) + " goal " + std::to_string(k + 1);
        data.Objectives.push_back(objective);
      }
      c.Levels.push_back(data);
    }
    if (edit) edit(c);
    controller = &c;
    return c;
  }

  // A level of `objectives` finish points as level 1 of one, timed when `secondsAllowed` > 0;
  // the scene has started when this returns.
  ZKR_GameController& startSingleLevel(int objectives, int secondsAllowed = 0,
                                       std::function<void(ZKR_GameController&)> edit = {}) {
    GameManager::Instance().CurrentLevel = 1;
    buildScene(
        1, [objectives](int) { return objectives; },
        [&](ZKR_GameController& c) {
          c.Levels[0].isTimeBased = secondsAllowed > 0;
          c.Levels[0].Minutes = secondsAllowed / 60;
          c.Levels[0].Seconds = secondsAllowed % 60;
          if (edit) edit(c);
        });
    frame();
    return *controller;
  }

  // ---- time ----
  void frame() { world_.tick(kFrame); }
  // Game seconds at time scale 1 (real time runs alike).
  void advance(double seconds) {
    for (int i = 0, n = int(seconds / kFrame + 0.5); i < n; ++i) frame();
  }

  // ---- reading the scene ----
  static std::string textOf(const lr::Ref<lr::Text>& t) { return t.alive() ? t->text() : "<dead>"; }
  static bool shown(const lr::Ref<lr::GameObject>& o) { return o.alive() && o->activeSelf(); }
  std::string clock() const { return textOf(controller->Game_Elements.Timer_txt); }
  std::string instruction() const { return textOf(controller->Game_Elements.InstructionText); }
  std::vector<bool> finishShown(int levelNo) const {
    std::vector<bool> out;
    for (lr::GameObject* f : level[size_t(levelNo - 1)].finish) out.push_back(f->activeSelf());
    return out;
  }
  int startsOf(const std::string& clip) const { return audio_.startsOf(clip); }
  SaveData& save() { return *SaveData::Instance; }
  SaveData savedRecord() { return test_support::savedRecord(); }

  lr::ComponentRegistry registry_;
  lr::RecordingAudioBackend audio_;
  lr::AudioSystem audioSystem_;
  NamedScenes sources_;
  lr::SceneManager scenes_;
  test_support::AdsRecorder& ads_;
  SpawnRecorder* spawns_ = nullptr;  // set by buildScene

  // What the controller asked for so far.
  int interstitials() const { return ads_.count("showInterstitialAd"); }
  const std::vector<SpawnCall>& spawns() const { return spawns_->calls; }

  ZKR_GameController* controller = nullptr;
  std::vector<Objects> level;
  std::vector<lr::GameObject*> music;
  lr::GameObject* countDown = nullptr;
  std::vector<AnalyticsEvent>& events;
};

}  // namespace core_test
