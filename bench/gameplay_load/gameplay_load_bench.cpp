// Loading the gameplay scene and setting up one (mode, level) pair, as a retry or the next
// level does: the scene switch (parse, build, references), then the first frame, in which the
// level controller removes the other levels and the handler puts the player in place, and the
// end of that frame, which destroys what the level does not use. Aim: 30 ms for the heaviest
// pair. Each iteration uses a fresh game (made and torn down untimed), so nothing is cached.
//
//   build/default/bench/gameplay_load/bench_gameplay_load

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_setup.h"
#include "core/GameManager.h"
#include "core/SaveData.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void BM_GameplayLoad(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  lr::Log::setStderrEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / "lr-bench-gameplay-load";
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lr::app::GameOptions options;
    options.dataDir = dir;
    auto game = std::make_unique<lr::app::Game>(options);
    GameManager::Instance().Initialized = true;  // progress is ours, not the file's
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->ModeNo = mode;
    GameManager::Instance().CurrentLevel = level;
    state.ResumeTiming();

    game->scenes().loadScene("GamePlay");
    game->tick(kFrame);  // the switch happens at the end of this frame
    game->tick(kFrame);  // scene start and the level's set-up; its end destroys the rest

    state.PauseTiming();
    if (game->world().activeScene().name() != "GamePlay") {
      state.SkipWithError("the gameplay scene did not load");
      break;
    }
    objects = game->world().activeScene().objectCount();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}

// The pairs with the most content left: a town level with enemies, the plane section, the
// ship section, the last level with its closing cutscenes.
BENCHMARK(BM_GameplayLoad)
    ->ArgNames({"mode", "level"})
    ->Args({0, 1})
    ->Args({0, 5})
    ->Args({3, 5})
    ->Args({3, 10})
    ->Args({5, 12})
    ->Args({0, 15})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
