/*
 * Feeds a scene manager without touching the disk. The source looks scenes up by index or name and
 * hands out a fresh preparation for each request, which counts its own steps and can then build
 * its object.
 */
#pragma once
// A build list in memory: each scene takes a few preparation steps and builds one object
// named after the scene; a scene named "Broken" fails to prepare.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

namespace kits_test {

class FakePrepared : public lr::PreparedScene {
 public:
  FakePrepared(std::string name, int steps) : name_(std::move(name)), steps_(steps) {}
  // True means finished, not successful: a failed preparation also returns true, and error() tells
  // the two apart.
  bool step() override {
    if (name_ == "Broken") {
      error_ = "cannot be parsed";
      return true;
    }
    return ++done_ >= steps_;
  }
  // With 4 steps this climbs by 0.25 a step. The step count must not be zero, and a failed scene
  // stays at 0.
  float progress() const override { return static_cast<float>(done_) / steps_; }
  const std::string& error() const override { return error_; }
  void build(lr::Scene& scene, lr::World& world) override {
    world.createObjectForBuild(name_ + "Root", nullptr, &scene);
  }

 private:
  std::string name_;
  int steps_;
  int done_ = 0;
  std::string error_;
};

class FakeSource : public lr::SceneSource {
 public:
  explicit FakeSource(std::vector<std::string> names, int steps = 3)
      : names_(std::move(names)), steps_(steps) {}
  int sceneCount() const override { return static_cast<int>(names_.size()); }
  std::string sceneName(int i) const override {
    return i >= 0 && i < sceneCount() ? names_[i] : std::string();
  }
  int sceneIndex(std::string_view name) const override {
    for (int i = 0; i < sceneCount(); ++i)
      if (names_[i] == name) return i;
    return -1;
  }
  // The index must be in range, as sceneIndex gives it for a known name; -1 is not accepted here.
  std::unique_ptr<lr::PreparedScene> prepare(int i) override {
    return std::make_unique<FakePrepared>(names_[i], steps_);
  }

 private:
  std::vector<std::string> names_;
  int steps_;
};

}  // namespace kits_test
