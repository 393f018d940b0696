// Frames per second of the game's screens at 1280x720: game tick, 3D view, interface and the
// buffer swap, through the same front end a player gets (GL through SDL; under the offscreen
// driver that is Mesa's software rasteriser unless a GPU is reachable).
//
//   build/default/bench/desktop_frame/bench_desktop_frame
//   taskset -c 0,1 build/default/bench/desktop_frame/bench_desktop_frame   # two cores

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/scaled_view.h"
#include "platform/engine/log.h"

namespace {

constexpr int64_t kFramesPerRun = 120;

// With `timePasses`, each pass's average milliseconds per frame become counters ("ms_opaque"),
// and where the GL counts them its thousands of vertices, triangles and pixels ("kv_opaque",
// "kt_opaque", "kpx_opaque"). The passes wait for each other then, so the frame rate of that
// run is not the one to quote.
// `renderScale` below 1 draws the 3D view at that share of the resolution (the interface stays
// at full resolution).
void runFrames(benchmark::State& state, const char* scene, bool timePasses, float renderScale = 1) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
  lr::Log::setMinimumStderrLevel(lr::LogLevel::Error);
  const auto dir = std::filesystem::temp_directory_path() / "lr-bench-desktop";
  lr::desktop::DesktopOptions options;
  options.benchFrames = kFramesPerRun;
  options.timePasses = timePasses;
  std::string why;
  auto window = lr::desktop::Desktop::open(options, &why);
  if (!window) {
    state.SkipWithError(why.c_str());
    return;
  }
  lr::app::GameOptions gameOptions;
  gameOptions.dataDir = dir;
  gameOptions.headless = false;
  gameOptions.audioOutput = &window->audio();
  lr::app::Game game(gameOptions);
  if (renderScale < 1)
    game.app().settings().setFloat(lr::desktop::ScaledView::kSettingKey, renderScale);
  lr::desktop::DesktopGame frontEnd{game.world(),
                                    game.app(),
                                    game.input(),
                                    [&] { return game.scenes().loadScene(scene); },
                                    [&](double dt) { game.tick(dt); },
                                    [&](lr::Vec2 size) { game.setScreenSize(size); }};
  std::ostringstream out;
  for (auto _ : state) {
    if (window->run(frontEnd, out) != 0) {
      state.SkipWithError("the scene does not run");
      break;
    }
  }
  if (game.world().activeScene().name() != scene) state.SkipWithError("scene not active");
  // With real time (the rasteriser works on other threads), items per second is fps.
  state.SetItemsProcessed(state.iterations() * kFramesPerRun);
  for (const lr::desktop::PassTime& p : window->passTimes()) {
    std::string name = p.pass;
    for (char& c : name)
      if (c == ' ') c = '_';
    state.counters["ms_" + name] = p.milliseconds;
    // Thousands per frame: vertices shaded, triangles set up, pixels shaded.
    if (p.vertices >= 0) {
      state.counters["kv_" + name] = p.vertices / 1000;
      state.counters["kt_" + name] = p.triangles / 1000;
      state.counters["kpx_" + name] = p.fragments / 1000;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void BM_DesktopFrame(benchmark::State& state, const char* scene) { runFrames(state, scene, false); }
void BM_DesktopPasses(benchmark::State& state, const char* scene) { runFrames(state, scene, true); }
void BM_DesktopFrameScaled(benchmark::State& state, const char* scene) {
  runFrames(state, scene, false, 0.75f);
}

BENCHMARK_CAPTURE(BM_DesktopFrame, SplashScreen, "SplashScreen")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_DesktopFrame, LevelSelection, "LevelSelection")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_DesktopFrame, GamePlay, "GamePlay")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
// 2,000 placed models, 20 vehicles, a lake and 5,000 live particles.
BENCHMARK_CAPTURE(BM_DesktopFrame, Showcase, "Showcase")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// The same with the 3D view at 0.75 of the resolution.
BENCHMARK_CAPTURE(BM_DesktopFrameScaled, Showcase, "Showcase")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// Where the Showcase's frame goes, pass by pass.
BENCHMARK_CAPTURE(BM_DesktopPasses, Showcase, "Showcase")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
