#pragma once
// The build list, assets/scenes/build_list.json: the scenes of the game in build-index order.
//   { "scenes": ["SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"] }
// Scene "X" is the file assets/scenes/X.json.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_manager.h"
#include "platform/scene/scene_loader.h"

namespace lr {

class BuildListSource : public SceneSource {
 public:
  // Reads the build list through the loader's resources. Problems (missing or broken file,
  // a name that is no string or comes twice) are kept in problems() and logged as errors;
  // the usable names stay in the list.
  explicit BuildListSource(SceneLoader& loader);

  static constexpr const char* kFile = "scenes/build_list.json";
  static std::string sceneFile(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
  }

  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::string>& problems() const { return problems_; }

  int sceneCount() const override { return static_cast<int>(names_.size()); }
  std::string sceneName(int buildIndex) const override;
  int sceneIndex(std::string_view name) const override;
  // Stages: read the file, parse it, read the shared templates it places. build() builds it.
  std::unique_ptr<PreparedScene> prepare(int buildIndex) override;

 private:
  SceneLoader& loader_;
  std::vector<std::string> names_;
  std::vector<std::string> problems_;
};

}  // namespace lr
