#pragma once
// The scene checker behind `longroad --check-scenes`: loads every scene of the build list and
// every shared template headless (objects are built but never awakened, so no game code runs)
// and prints every report. Returns 0 only when there is none.

#include <filesystem>
#include <ostream>

#include "platform/engine/component_registry.h"

namespace lr {

int runSceneCheck(const ComponentRegistry& registry, const std::filesystem::path& assetsRoot,
                  std::ostream& out);

}  // namespace lr
