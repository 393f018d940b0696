#pragma once
// A fresh "process" for service tests: an application over a temporary data folder, a world
// with the components registered and a scene loader over the game's assets (for the entry
// templates), a log capture, and helpers that step frames until an answer has come.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/http_client.h"
#include "platform/ui/ui.h"
#include "services/ServicesComponents.h"
#include "tests/platform/engine/temp_dir.h"

namespace services_test {

inline std::string readBytes(const std::filesystem::path& path) {
  return lr::readFile(path, lr::kMaxAssetFileBytes).value_or(std::string());
}

inline std::filesystem::path sourcePath(const std::string& relative) {
  return std::filesystem::path(LR_SOURCE_DIR) / relative;
}

class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() {
    lr::AppConfig config;
    config.paths = lr::Paths::underRoot(dir_.path());
    app_ = std::make_unique<lr::Application>(config);
    lr::registerUiComponents(registry_);
    registerServicesComponents(registry_);
    newProcess();
  }

  // A new world over the same data folder: what a restart of the game sees.
  void newProcess() {
    loader_.reset();
    world_.reset();
    world_ = std::make_unique<lr::World>(app_.get());
    loader_ = std::make_unique<lr::SceneLoader>(registry_, lr::Resources());
    // Short enough that a timeout costs the test little.
    auto& http = lr::HttpClient::get(*world_);
    for (lr::HttpKind kind : {lr::HttpKind::Descriptor, lr::HttpKind::Icon}) {
      lr::HttpLimits limits = http.limits(kind);
      limits.connectTimeoutMs = 1000;
      limits.totalTimeoutMs = 1500;
      http.setLimits(kind, limits);
    }
  }

  lr::World& world() { return *world_; }
  lr::Application& app() { return *app_; }
  const std::filesystem::path& dataDir() const { return app_->persistentDataPath(); }

  void tick(double dt = 1.0 / 50) { world_->tick(dt); }
  // Steps frames until `done` holds (false after 10 s of real time).
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Steps frames until every request of the world has been answered and handed over, and a
  // few frames beyond so that routines waiting on the answers have run.
  bool settle() {
    lr::HttpClient& http = lr::HttpClient::get(*world_);
    for (int round = 0; round < 3; ++round) {
      if (!runUntil([&] { return http.pending() == 0; })) return false;
      for (int i = 0; i < 10; ++i) tick();
    }
    return http.pending() == 0;
  }

  lr::test::TempDir dir_;
  lr::LogCapture log_;
  std::unique_ptr<lr::Application> app_;
  lr::ComponentRegistry registry_;
  std::unique_ptr<lr::World> world_;
  std::unique_ptr<lr::SceneLoader> loader_;
};

}  // namespace services_test
