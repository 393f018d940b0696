// Scene files are authoring data, but no file may crash the game: parse, build, resolve,
// awaken, run a frame, press the controls and dump whatever the input describes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/scene/scene_loader.h"
#include "tests/platform/scene/test_components.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    lr::Log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lr::World world;
  lr::SceneLoader loader(
      lr::test::testRegistry(),
      lr::Resources(std::string(LR_SOURCE_DIR) + "/tests/platform/scene/data/good"));
  loader.setLogReports(false);
  lr::ParseResult parsed = loader.parse(text, "fuzz.json");
  if (!parsed.file) return 0;
  std::string error;
  if (!loader.loadTemplates(*parsed.file, &error)) return 0;
  loader.build(parsed.file, world.activeScene(), world);
  for (lr::GameObject* r : std::vector<lr::GameObject*>(world.activeScene().roots()))
    world.awaken(*r);
  world.tick(0.1);
  for (auto* button : world.findObjectsOfType<lr::test::TestButton>(true)) button->press();
  for (auto* e : world.findObjectsOfType<lr::test::Everything>(true))
    for (const lr::Binding& b : e->Actions) b.call();
  lr::instantiate("Coin", {}, lr::Quat::identity());
  const std::string dump = lr::dumpScene(world.activeScene());
  lr::ParseResult again = loader.parse(dump, "dump.json");
  if (!again.file) __builtin_trap();  // our own dump must always parse
  return 0;
}
