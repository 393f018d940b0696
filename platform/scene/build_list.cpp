/*
 * Reads the ordered list of scene names once, at construction, and turns a build index into a
 * staged load of that scene's file. A bad entry costs only itself: it becomes a problem line and
 * the usable names keep their order, so a build index counts usable names, not entries of the
 * file. A prepared scene borrows the loader and advances one stage per step() until it is through
 * or holds an error; build() then hands the parsed file to the loader.
 */
#include "platform/scene/build_list.h"

#include <algorithm>

#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lr {

namespace {

class PreparedSceneFile : public PreparedScene {
 public:
  PreparedSceneFile(SceneLoader& loader, std::string relative)
      : loader_(loader), relative_(std::move(relative)) {}

  // A stage that fails still counts as run: after a failed read stage_ is 1, progress() gives 1/3,
  // and the error makes further calls return true without doing more.
  bool step() override {
    if (done()) return true;
    switch (stage_) {
      case 0:
        if (auto text = loader_.readText(relative_, &error_)) text_ = std::move(*text);
        break;
      case 1: {
        ParseResult parsed = loader_.parse(text_, relative_);
        text_.clear();
        file_ = std::move(parsed.file);
        error_ = std::move(parsed.error);
        break;
      }
      case 2:
        // Dereferencing file_ relies on parse() giving a file whenever its error is empty, since
        // done() looks at the error alone.
        loader_.loadTemplates(*file_, &error_);
        break;
    }
    ++stage_;
    return done();
  }
  float progress() const override { return static_cast<float>(stage_) / kStages; }
  const std::string& error() const override { return error_; }
  void build(Scene& scene, World& world) override {
    // file_ is still null if the read failed, and then nothing is built. An error from the
    // template stage leaves it set, so the scene is built even so.
    if (file_) reports = loader_.build(file_, scene, world);
  }

  std::vector<SceneReport> reports;

 private:
  static constexpr int kStages = 3;
  bool done() const { return stage_ >= kStages || !error_.empty(); }
  SceneLoader& loader_;
  std::string relative_;
  int stage_ = 0;
  std::string text_;
  std::shared_ptr<const SceneFile> file_;
  std::string error_;
};

}  // namespace

BuildListSource::BuildListSource(SceneLoader& loader) : loader_(loader) {
  std::string error;
  auto text = loader_.readText(kFile, &error);
  if (!text) {
    problems_.push_back(std::string(kFile) + ": " + error);
  } else {
    // An entry nested too deep is one bad entry (cut to null), not a build list without scenes.
    const std::optional<Json> root = Json::parse(*text, nullptr, Json::Deep::CutToNull);
    const Json* scenes = root ? root->find("scenes") : nullptr;
    if (!root) {
      // Worded as for scene files, with the position.
      problems_.push_back(loader_.parse(*text, kFile).error);
    } else if (scenes == nullptr || !scenes->isArray()) {
      problems_.push_back(std::string(kFile) + ": expected {\"scenes\": [names...]}");
    } else {
      for (const Json& entry : scenes->items()) {
        if (!entry.isString() || entry.asString().empty()) {
          // Cut short: the entry is the file's, of any size.
          problems_.push_back(std::string(kFile) +
                              ": a scene name must be a non-empty string, found " + entry.brief());
          continue;
        }
        std::string name = entry.asString();
        // Names must be unique for sceneIndex() and sceneName() to invert each other. From ["A",
        // "B", "A", "C"] the second "A" is dropped and "C" gets index 2.
        if (std::find(names_.begin(), names_.end(), name) != names_.end()) {
          problems_.push_back(std::string(kFile) + ": scene \"" + name + "\" is listed twice");
          continue;
        }
        names_.push_back(std::move(name));
      }
    }
  }
  for (const std::string& p : problems_) Log::error(p);
}

std::string BuildListSource::sceneName(int buildIndex) const {
  return buildIndex >= 0 && buildIndex < sceneCount() ? names_[static_cast<size_t>(buildIndex)]
                                                      : std::string();
}

int BuildListSource::sceneIndex(std::string_view name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// Refuses nothing itself: an index out of range gives an empty name and the path "scenes/.json",
// and a failed read shows up in step() and error().
std::unique_ptr<PreparedScene> BuildListSource::prepare(int buildIndex) {
  return std::make_unique<PreparedSceneFile>(loader_, sceneFile(sceneName(buildIndex)));
}

}  // namespace lr
