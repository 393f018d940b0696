// The automation driver's protocol: every line of the input is one request to a live game
// (every component type registered, a temporary data folder). Each must give exactly one JSON
// object answer with "ok", whatever the bytes.
//
// The game plays two small scenes of its own (assets/ beside this file: interface controls with
// bindings, an animator, a sound, a camera, a light, bodies), not the game's menus: the
// requests are what is fuzzed, and every frame a step runs costs the same whatever the bytes
// were. Each input starts from the state the previous one left, less what would only pile up
// (log lines, recorded events and sounds, keys, pointers and fixed axes).

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "fuzz/driver/scratch_folder.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace {

// One game serves every input. Its folders live in memory, so the saves and settings writes
// that requests cause cost no disk syncs.
struct Harness {
  std::filesystem::path dataDir;
  std::unique_ptr<lr::MemoryFiles> files;
  std::unique_ptr<lr::app::Game> game;
  std::unique_ptr<lr::driver::Driver> driver;

  Harness() {
    dataDir = lr::fuzz::makeScratchFolder("lr-fuzz-driver-");
    lr::Log::setStderrEnabled(false);
    files = std::make_unique<lr::MemoryFiles>(dataDir);
    lr::app::GameOptions options;
    options.dataDir = dataDir;
    options.assetsRoot = LR_FUZZ_ASSETS;
    options.seed = 1;
    game = std::make_unique<lr::app::Game>(options);
    driver = std::make_unique<lr::driver::Driver>(*game, 1.0 / 60.0);
    // Long steps find nothing new and slow every other input down.
    driver->setMaxStepFrames(200);
    game->loadFirstScene();
    game->tick(1.0 / 60.0);
  }
  ~Harness() {
    driver.reset();
    game.reset();
    files.reset();
  }
};

Harness& harness() {
  static Harness h;
  return h;
}

void checkAnswer(const std::string& answer) {
  const std::optional<lr::Json> parsed = lr::Json::parse(answer);
  if (!parsed || !parsed->isObject() || !(*parsed)["ok"].isBool() ||
      answer.find('\n') != std::string::npos) {
    std::fprintf(stderr, "bad answer: %s\n", answer.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Harness& h = harness();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t nl = input.find('\n');
    checkAnswer(h.driver->handleLine(input.substr(0, nl)));
    if (nl == std::string_view::npos) break;
    input.remove_prefix(nl + 1);
  }
  // What the session records would grow with every input, and an input that ends with more
  // allocations than it began with makes libFuzzer run it again and scan the whole heap for
  // leaks (that had halved the rate). A key, pointer or axis left held is state of the same
  // kind.
  for (const char* reset : {R"({"cmd":"clear_logs"})", R"({"cmd":"analytics","clear":true})",
                            R"({"cmd":"audio","clear":true})", R"({"cmd":"release_all"})"})
    h.driver->handleLine(reset);
  return 0;
}
