// Any bytes as assets/scenes/build_list.json: reading it never crashes, and the list it keeps
// holds each usable name once, at an index that finds it again.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/driver/scratch_folder.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/scene/build_list.h"
#include "platform/scene/scene_loader.h"

namespace {

// An assets folder whose files live in memory.
const std::filesystem::path& assets() {
  // The initializer runs once per process, on the first call. The in-memory files object is static
  // as well, because it has to outlive the lambda and serve every later input.
  static const std::filesystem::path path = [] {
    lr::Log::setStderrEnabled(false);
    const std::string pattern = lr::fuzz::makeScratchFolder("lr-fuzz-build-list-").string();
    std::filesystem::create_directory(std::filesystem::path(pattern) / "scenes");
    static lr::MemoryFiles files(pattern);
    return std::filesystem::path(pattern);
  }();
  return path;
}

// Aborting is what makes the fuzzer report the current input as a failure; a plain return would
// let it pass unnoticed.
void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "build_list_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  require(static_cast<bool>(
              lr::writeFileAtomic(assets() / lr::BuildListSource::kFile,
                                  std::string_view(reinterpret_cast<const char*>(data), size))),
          "cannot write the input");
  static lr::ComponentRegistry registry;
  lr::SceneLoader loader(registry, lr::Resources(assets()));
  // The capture must exist before the list is built, or lines logged while reading would be missed
  // and the count below would not match.
  lr::LogCapture log;
  lr::BuildListSource list(loader);
  require(log.lines().size() == list.problems().size(), "a problem was not logged once");
  for (int i = 0; i < list.sceneCount(); ++i) {
    const std::string name = list.sceneName(i);
    require(!name.empty(), "an empty scene name was kept");
    // Looking each name up again also exposes duplicates: a name kept at 1 and 3 can resolve to
    // only one of them, so the other fails.
    require(list.sceneIndex(name) == i, "a name is listed twice or not found at its index");
  }
  // Probes the first index past the end and the one before the start; with an empty list these are
  // 0 and -1.
  require(list.sceneName(list.sceneCount()).empty() && list.sceneName(-1).empty(),
          "an index out of range names a scene");
  return 0;
}
