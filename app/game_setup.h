#pragma once
// One running game: the application (folders, settings), the world with its systems, the
// component registry, the log file and the scene manager over the build list. The headless
// runner, the automation driver and (later) the desktop front end all start from here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/scene/build_list.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/store_review.h"

class AnalyticsSink;

namespace lr::app {

struct GameOptions {
  // All files under this folder; unset: the XDG base directories.
  std::optional<std::filesystem::path> dataDir;
  // Where scenes and templates come from; empty: Resources::assetsRoot().
  std::filesystem::path assetsRoot;
  bool headless = true;
  std::optional<uint64_t> seed;
  // The scene loadFirstScene() opens; unset: build index 0.
  std::optional<std::string> firstScene;
  // Where sounds are played (the desktop's device); null: only recorded, see Game::audio().
  AudioBackend* audioOutput = nullptr;
  // Every analytics event as one JSON line in this file; unset: the file the setting
  // kAnalyticsLogSetting names, if any.
  std::optional<std::filesystem::path> analyticsLog;
  // Where remote configuration is fetched from; unset: the setting kRemoteConfigSetting.
  std::optional<std::string> remoteConfig;
  // What fetches it; unset: no network.
  std::function<std::unique_ptr<ConfigTransport>()> configTransport;
};

// Settings-store keys (strings) of the game's own back ends.
inline constexpr const char* kAnalyticsLogSetting = "AnalyticsLogFile";
inline constexpr const char* kRemoteConfigSetting = "RemoteConfigURL";
// JSON texts: what the ad network fills and fails (lr::AdFill) and how the store's review
// flow answers (lr::ReviewFill); absent: every ad fills, every review succeeds.
inline constexpr const char* kAdFillSetting = "AdNetworkFill";
inline constexpr const char* kReviewFillSetting = "StoreReviewFill";

// Every component type scene files may name, from every library that has them.
void registerAllComponents(ComponentRegistry& registry);

class Game {
 public:
  explicit Game(const GameOptions& options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Application& app() { return app_; }
  World& world() { return world_; }
  ComponentRegistry& registry() { return registry_; }
  SceneManager& scenes() { return *sceneManager_; }
  SceneLoader& loader() { return *loader_; }
  // Headless audio: what would have been played.
  RecordingAudioBackend& audio() { return *audioBackend_; }
  Input& input() { return *input_; }
  // Pixels of the (virtual) screen that pointer positions and interface layout refer to.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }
  const std::filesystem::path& assetsRoot() const { return assetsRoot_; }
  AdNetwork& ads() { return *ads_; }
  StoreReview& review() { return *review_; }
  // Empty when the log file could not be opened (the reason is logged).
  const std::filesystem::path& logFile() const { return logFile_; }
  std::optional<uint64_t> seed() const { return seed_; }
  // The event file's sink (--analytics-log or the setting), or nullptr. The world's context
  // hands events to it; a sink that takes its place there (the automation driver's) forwards
  // to it, so the file keeps every event.
  AnalyticsSink* analyticsLog() { return analyticsLog_.get(); }

  // Requests build index 0 (the switch happens at the end of the next frame). False, logged,
  // when the build list is empty or the scene cannot be prepared.
  bool loadFirstScene();

  // Called after a frame in which the active scene changed, with its name and build index.
  using SceneChanged = std::function<void(const std::string& name, int buildIndex)>;
  void onSceneChanged(SceneChanged callback) { sceneChanged_.push_back(std::move(callback)); }

  // One frame of `dt` seconds; a scene change is logged, then the callbacks run.
  void tick(double dt);
  int64_t frames() const { return world_.time().frameCount; }
  // Scenes entered so far, in order ("Name" each time it became active).
  const std::vector<std::string>& scenesVisited() const { return visited_; }

 private:
  void addSystems(AudioBackend* audioOutput);
  void addRemoteConfig(const GameOptions& options);
  void addAdServices(bool headless);
  void attachAnalyticsLog(const std::optional<std::filesystem::path>& file);
  void checkSceneChange();

  // Keeps a log sink attached for as long as the member lives.
  struct AttachedSink {
    std::shared_ptr<LogSink> sink;
    explicit AttachedSink(std::shared_ptr<LogSink> s);
    ~AttachedSink();
    AttachedSink(const AttachedSink&) = delete;
    AttachedSink& operator=(const AttachedSink&) = delete;
  };

  // Teardown runs in reverse declaration order: the systems and the scene manager (which
  // register themselves with the world) leave before the world, the log file closes last.
  // The backlog comes first: what the application reports while it makes its folders and
  // reads the settings reaches the log file that opens right after.
  LogBacklog backlog_;
  Application app_;
  std::filesystem::path logFile_;
  AttachedSink fileSink_;
  // Outlives the world, whose context calls it until the world is gone.
  std::unique_ptr<AnalyticsSink> analyticsLog_;
  World world_;
  std::filesystem::path assetsRoot_;
  ComponentRegistry registry_;
  std::unique_ptr<RecordingAudioBackend> audioBackend_;
  std::vector<std::unique_ptr<System>> systems_;
  Input* input_ = nullptr;         // owned by systems_
  AdNetwork* ads_ = nullptr;       // owned by systems_
  StoreReview* review_ = nullptr;  // owned by systems_
  Vec2 screenSize_{1280, 720};
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<BuildListSource> source_;
  std::unique_ptr<SceneManager> sceneManager_;
  std::optional<uint64_t> seed_;
  std::optional<std::string> firstScene_;
  std::vector<SceneChanged> sceneChanged_;
  std::vector<std::string> visited_;
  // Compared only, never dereferenced: tells one scene instance from the next (a switch makes
  // the new scene while the old one still exists, so their addresses differ).
  const Scene* lastScene_ = nullptr;
};

}  // namespace lr::app
