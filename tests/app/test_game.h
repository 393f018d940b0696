#pragma once
// A game over a small assets folder written by the test, with a test component that the
// scenes use: tests of the runner and the driver start from here.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_setup.h"
#include "platform/engine/component.h"
#include "platform/engine/file_io.h"
#include "platform/engine/scene_manager.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr::test {

// Counts presses and switches scene after Delay seconds when Next is set.
class Probe : public Component {
  LR_COMPONENT(Probe)
  std::string Next;
  float Delay = 0.5f;
  int Count = 0;
  std::string Label = "idle";
  Vec3 Offset;

  void start() override {
    if (!Next.empty()) invoke("Go", Delay);
  }
  void Go() { SceneManager::current().loadScene(Next); }
  void Add(int amount) { Count += amount; }
  void Press() { ++Count; }
  void SetLabel(std::string text) { Label = std::move(text); }
  // Several parameters of every kind, for the driver's argument lists.
  void Arrange(std::string label, int count, float scale, const GameObject* anchor) {
    Label = std::move(label);
    Count = count;
    Offset = anchor ? anchor->transform().position() * scale : Vec3{};
  }

  static void describe(TypeBuilder<Probe>& t) {
    t.field("Next", &Probe::Next);
    t.field("Delay", &Probe::Delay);
    t.field("Label", &Probe::Label);
    t.field("Offset", &Probe::Offset);
    t.state("Count", &Probe::Count);
    t.method("Go", &Probe::Go);
    t.method("Add", &Probe::Add);
    t.method("Press", &Probe::Press);
    t.method("SetLabel", &Probe::SetLabel);
    t.method("Arrange", &Probe::Arrange);
  }
};

// Writes `text` to assets/<relative> under the temporary folder.
inline void writeAsset(const TempDir& dir, std::string_view relative, std::string_view text) {
  auto path = dir / "assets" / std::string(relative);
  std::filesystem::create_directories(path.parent_path());
  writeFileAtomic(path, text);
}

// Two scenes: "First" (a probe that opens "Second" after 0.5 s, under Canvas/Panel, and an
// inactive object) and "Second".
inline void writeTwoScenes(const TempDir& dir) {
  writeAsset(dir, "scenes/build_list.json", R"({"scenes": ["First", "Second"]})");
  writeAsset(dir, "scenes/First.json", R"({
    "objects": [
      {"name": "Canvas", "children": [
        {"name": "Panel", "tag": "Menu", "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Probe", "fields": {"Next": "Second", "Delay": 0.5}}]}]},
      {"name": "Hidden", "active": false}
    ]})");
  writeAsset(dir, "scenes/Second.json", R"({"objects": [{"name": "Ground"}]})");
}

// A game over the test's assets and data folders, with Probe registered.
inline std::unique_ptr<app::Game> makeGame(const TempDir& dir,
                                           std::optional<std::string> firstScene = {}) {
  app::GameOptions options;
  options.dataDir = dir / "data-root";
  options.assetsRoot = dir / "assets";
  options.seed = 7;
  options.firstScene = std::move(firstScene);
  auto game = std::make_unique<app::Game>(options);
  game->registry().add<Probe>();
  return game;
}

}  // namespace lr::test
