// One progress save: the hashed copy and the record serialised, the SHA-256 digest, and the
// durable write (temporary file, fsync, rename, folder sync). Wall time, since the fsyncs are
// the larger part. The data folder is a fresh temporary folder, never the user's.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lr-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A record as it looks mid-game: some modes open, a dozen vehicles.
void fillProgress() {
  std::vector<PlayerSaveableAttributes> players;
  for (int i = 0; i < 12; ++i) players.emplace_back("Vehicle" + std::to_string(i), i > 3);
  SaveData::Instance = std::make_unique<SaveData>(false, true, true, false, false, false, 15, 9, 2,
                                                  1, 1, 1, 48250, 1, std::move(players));
}

lr::AppConfig configUnder(const std::filesystem::path& root) {
  lr::AppConfig config;
  config.paths = lr::Paths::underRoot(root);
  return config;
}

void BM_SaveProgress(benchmark::State& state) {
  TempRoot root;
  lr::Application app(configUnder(root.path()));
  lr::World world;  // holds the live record
  fillProgress();
  for (auto _ : state) {
    SaveData::Instance->Coins += 500;
    ZKR_SaveLoad::SaveProgress();
  }
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMillisecond)->UseRealTime();

// The digest and the two serialisations alone, without the write.
void BM_SaveDigest(benchmark::State& state) {
  lr::World world;  // holds the live record
  fillProgress();
  for (auto _ : state) {
    std::string digest =
        ZKR_SaveLoad::HashGenerator(ZKR_SaveLoad::ToJson(ZKR_SaveLoad::SaveObjectCreator()));
    std::string text = ZKR_SaveLoad::ToJson(*SaveData::Instance);
    benchmark::DoNotOptimize(digest);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SaveDigest)->Unit(benchmark::kMicrosecond);

// Start-up's load of a valid file: read, parse, fill, verify.
void BM_LoadProgress(benchmark::State& state) {
  TempRoot root;
  lr::Application app(configUnder(root.path()));
  lr::World world;  // holds the live record
  fillProgress();
  ZKR_SaveLoad::SaveProgress();
  for (auto _ : state) {
    SaveData::Instance = std::make_unique<SaveData>();
    ZKR_SaveLoad::LoadProgress();
  }
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The load logs a line per iteration.
  lr::Log::setStderrEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
