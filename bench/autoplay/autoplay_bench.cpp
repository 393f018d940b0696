// How fast the level bot plays: a minute of game time of a pair of the repository's gameplay
// scene, bot and game together, from a fresh game each time. The counter game_s_per_wall_s is
// the simulation speed as a multiple of real time; the pairs are the heavy kinds: the town
// level with the most enemy cars (12), the plane (5) and the ship (mode 3, level 5), and the
// first level with its cutscene and tutorial.
//
//   build/default/bench/autoplay/autoplay_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "app/autoplay/pair_runner.h"
#include "platform/engine/log.h"

namespace {

constexpr double kGameSeconds = 60;

void BM_AutoplayPair(benchmark::State& state) {
  lr::Log::setStderrEnabled(false);
  lr::autoplay::RunOptions options;
  options.limit = kGameSeconds;
  options.seed = 1;
  const lr::autoplay::Pair pair{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  double gameSeconds = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const lr::autoplay::PairResult r = lr::autoplay::runPair(pair, options);
    gameSeconds += r.seconds;
    frames += r.frames;
  }
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.SetLabel(lr::autoplay::toString(pair));
}

BENCHMARK(BM_AutoplayPair)
    ->Args({0, 12})
    ->Args({0, 5})
    ->Args({3, 5})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace
