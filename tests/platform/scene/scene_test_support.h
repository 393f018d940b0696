#pragma once
// Shared set-up for the scene tests: the test assets folder and scratch asset folders in the
// temporary directory (the registry of test components is in test_components.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/scene/scene_loader.h"
#include "test_components.h"

namespace lr::test {

inline std::filesystem::path goodAssets() {
  return std::filesystem::path(LR_SOURCE_DIR) / "tests/platform/scene/data/good";
}

// An assets folder of its own, removed at the end of the test.
class ScratchAssets {
 public:
  ScratchAssets() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("lr-scene-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
  }
  ~ScratchAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace lr::test
