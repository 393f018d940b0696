// Any bytes as settings.json: loading never crashes; a file it refuses is set aside and
// leaves no values, and what it accepts is saved and read back to exactly the same values.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/driver/scratch_folder.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

namespace {

// The file lives in memory: each input is written, maybe moved aside and saved again.
const std::filesystem::path& folder() {
  static const std::filesystem::path path = [] {
    lr::Log::setStderrEnabled(false);
    const std::string pattern = lr::fuzz::makeScratchFolder("lr-fuzz-settings-").string();
    static lr::MemoryFiles files(pattern);
    return std::filesystem::path(pattern);
  }();
  return path;
}

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "settings_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = folder() / "settings.json";
  const std::filesystem::path aside = folder() / "settings.json.corrupt";
  lr::removeFile(aside);
  require(static_cast<bool>(lr::writeFileAtomic(
              file, std::string_view(reinterpret_cast<const char*>(data), size))),
          "cannot write the input");

  lr::LogCapture log;
  lr::Settings settings(file);
  settings.load();
  if (log.contains(lr::LogLevel::Error, "")) {
    require(settings.keys().empty(), "a refused file left values");
    require(lr::pathExists(file) == false && lr::pathExists(aside) == true,
            "a refused file was not set aside");
    return 0;
  }
  require(!settings.hasUnsavedChanges(), "loading counts as a change");
  const std::string loaded = settings.toJson();
  require(static_cast<bool>(settings.save()), "cannot save what was loaded");
  lr::Settings again(file);
  again.load();
  require(again.toJson() == loaded, "saved values read back differently");
  return 0;
}
