// Any bytes as SavedGame.json: loading never crashes and always ends with a valid live
// record, and the file it leaves behind loads back to that record without a reset.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "fuzz/driver/scratch_folder.h"
#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

// The save file lives in memory: every input writes and rewrites it, and syncing each of
// those to disk would make the disk, not the loader, what is measured.
lr::Application& app() {
  static lr::Application* instance = [] {
    lr::Log::setStderrEnabled(false);
    const std::string pattern = lr::fuzz::makeScratchFolder("lr-fuzz-").string();
    lr::AppConfig config;
    config.paths = lr::Paths::underRoot(pattern);
    auto* app = new lr::Application(config);
    static lr::MemoryFiles files(app->persistentDataPath());
    return app;
  }();
  return *instance;
}

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "save_loader_fuzzer: %s\n", what);
    std::abort();
  }
}

bool liveRecordVerifies() {
  return SaveData::Instance &&
         SaveData::Instance->hashOfSaveData ==
             ZKR_SaveLoad::HashGenerator(ZKR_SaveLoad::ToJson(ZKR_SaveLoad::SaveObjectCreator()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = app().persistentDataPath() / ZKR_SaveLoad::kFileName;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  require(static_cast<bool>(lr::writeFileAtomic(file, bytes)), "cannot write the input");
  lr::World world;  // a fresh game for each input; it holds the live record

  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  require(liveRecordVerifies(), "the live record does not verify after a load");
  const SaveData loaded = *SaveData::Instance;

  // The next start must find exactly this record, with no reset and no bad-file handling.
  lr::LogCapture log;
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  require(liveRecordVerifies(), "the live record does not verify after a reload");
  require(*SaveData::Instance == loaded, "a reload gives another record");
  for (const lr::LogLine& line : log.lines())
    require(line.level == lr::LogLevel::Info, "a reload logged a warning or an error");
  return 0;
}
