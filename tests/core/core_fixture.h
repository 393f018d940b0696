#pragma once
// A fresh process as far as core is concerned: an application whose folders live in a
// temporary directory, a world (so a fresh GameManager) with a new live record, and a log
// capture.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "tests/platform/engine/temp_dir.h"

namespace core_test {

inline lr::AppConfig configUnder(const std::filesystem::path& root) {
  lr::AppConfig config;
  config.paths = lr::Paths::underRoot(root);
  return config;
}

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : app_(configUnder(tmp_.path())) {
    lr::Log::setStderrEnabled(false);
    SaveData::Instance = std::make_unique<SaveData>();
  }
  ~CoreTest() override { lr::Log::setStderrEnabled(true); }

  std::filesystem::path savePath() const { return app_.persistentDataPath() / "SavedGame.json"; }
  std::string readSave() const {
    return lr::readFile(savePath(), lr::kMaxPlayerFileBytes).value_or("<missing>");
  }
  void writeSave(const std::string& text) const {
    ASSERT_TRUE(lr::writeFileAtomic(savePath(), text));
  }
  // What every screen's start-up does before the first load of a process.
  static void freshLoad() {
    SaveData::Instance = std::make_unique<SaveData>();
    ZKR_SaveLoad::LoadProgress();
  }

  lr::test::TempDir tmp_;
  lr::Application app_;
  lr::World world_;
  lr::LogCapture log_;
};

}  // namespace core_test
