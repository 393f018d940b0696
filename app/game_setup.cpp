#include "app/game_setup.h"

#include "core/Analytics.h"
#include "core/CoreComponents.h"
#include "gameplay/GameplayComponents.h"
#include "menus/register.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/kits/register.h"
#include "platform/physics/physics.h"
#include "platform/physics/register.h"
#include "platform/render/render_components.h"
#include "platform/sdk/analytics_log.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/http_config_transport.h"
#include "platform/ui/ui.h"
#include "services/ServicesComponents.h"

namespace lr::app {

namespace {

// The game's analytics hook delivered to the QA event file, stamped with the run's real time.
class AnalyticsLogSink final : public AnalyticsSink {
 public:
  AnalyticsLogSink(const World& world, std::unique_ptr<AnalyticsLog> log)
      : world_(world), log_(std::move(log)) {}
  void Event(const std::string& SceneName, const std::string& Identifier,
             const std::string& value) override {
    if (!log_->write(world_.time().realtimeSinceStartup(), SceneName, Identifier, value) &&
        !warned_) {
      warned_ = true;  // once: a full disk would otherwise add a line per event
      Log::warning("Could not write to the analytics log " + log_->path().string());
    }
  }

 private:
  const World& world_;  // owns this sink
  std::unique_ptr<AnalyticsLog> log_;
  bool warned_ = false;
};

// The world's entry to the event file the game owns.
class ForwardingSink final : public AnalyticsSink {
 public:
  explicit ForwardingSink(AnalyticsSink& to) : to_(to) {}
  void Event(const std::string& SceneName, const std::string& Identifier,
             const std::string& value) override {
    to_.Event(SceneName, Identifier, value);
  }

 private:
  AnalyticsSink& to_;
};

AppConfig configFor(const GameOptions& options) {
  AppConfig config;
  config.headless = options.headless;
  config.paths = options.dataDir ? Paths::underRoot(*options.dataDir) : Paths::fromEnvironment();
  return config;
}

}  // namespace

// The one list of component libraries. A library with scene components adds its
// registerXxxComponents call here.
void registerAllComponents(ComponentRegistry& registry) {
  registerPhysicsComponents(registry);
  registerRenderComponents(registry);
  registerAudioComponents(registry);
  registerUiComponents(registry);
  registerKitComponents(registry);
  registerMenusComponents(registry);
  registerCoreComponents(registry);
  registerGameplayComponents(registry);
  registerServicesComponents(registry);
}

Game::AttachedSink::AttachedSink(std::shared_ptr<LogSink> s) : sink(std::move(s)) {
  Log::addSinkWithBacklog(sink);
}

Game::AttachedSink::~AttachedSink() {
  if (sink) Log::removeSink(sink);
}

Game::Game(const GameOptions& options)
    : app_(configFor(options)),
      logFile_(app_.paths().state() / "longroad.log"),
      fileSink_(makeFileSink(logFile_.string())),
      world_(&app_),
      assetsRoot_(options.assetsRoot.empty() ? Resources::assetsRoot() : options.assetsRoot),
      seed_(options.seed),
      firstScene_(options.firstScene) {
  if (!fileSink_.sink) logFile_.clear();
  registerAllComponents(registry_);
  addSystems(options.audioOutput);
  addRemoteConfig(options);
  addAdServices(options.headless);
  loader_ = std::make_unique<SceneLoader>(registry_, Resources(assetsRoot_));
  source_ = std::make_unique<BuildListSource>(*loader_);
  sceneManager_ = std::make_unique<SceneManager>(world_, *source_);
  lastScene_ = &world_.activeScene();
  attachAnalyticsLog(options.analyticsLog);
  if (seed_) {
    Random::seed(*seed_);
    Log::info("Random seed " + std::to_string(*seed_));
  }
}

Game::~Game() = default;

// The one place where per-frame services join the loop (physics, input, audio, screen). Each
// registers itself with the world and is owned by systems_, which dies before the world.
void Game::addSystems(AudioBackend* audioOutput) {
  systems_.push_back(std::make_unique<PhysicsSystem>(world_));
  auto input = std::make_unique<Input>(world_);
  input_ = input.get();
  systems_.push_back(std::move(input));
  audioBackend_ = std::make_unique<RecordingAudioBackend>();
  systems_.push_back(
      std::make_unique<AudioSystem>(world_, audioOutput ? *audioOutput : *audioBackend_));
  // Headless until a front end plugs its window in.
  systems_.push_back(std::make_unique<Screen>(world_));
}

// The remote configuration's address comes from the flag or the settings store; with none the
// fetch fails as "no network". Fetches go over the world's HTTP client unless the options bring
// a transport of their own (tests).
void Game::addRemoteConfig(const GameOptions& options) {
  std::string address =
      options.remoteConfig.value_or(app_.settings().getString(kRemoteConfigSetting));
  std::unique_ptr<ConfigTransport> transport;
  if (options.configTransport) transport = options.configTransport();
  if (!transport) transport = std::make_unique<HttpConfigTransport>(world_);
  systems_.push_back(
      std::make_unique<RemoteConfig>(world_, std::move(transport), std::move(address)));
}

namespace {

// A JSON setting read through `parse`; the default when absent, an error line when malformed.
template <class T, class Parse>
T jsonSetting(const Settings& settings, const char* key, Parse parse) {
  const std::string text = settings.getString(key);
  if (text.empty()) return T{};
  std::string error;
  std::optional<Json> value = Json::parse(text, &error);
  std::optional<T> parsed = value ? parse(*value, &error) : std::nullopt;
  if (!parsed) {
    Log::error(std::string("Setting ") + key + " ignored: " + error);
    return T{};
  }
  return *parsed;
}

}  // namespace

// The ad network, the attribution file and the store's review flow. On the desktop a player
// closes ads and the review dialog; headless they end by themselves.
void Game::addAdServices(bool headless) {
  const Settings& settings = app_.settings();
  const auto fill = jsonSetting<AdFill>(settings, kAdFillSetting, AdFill::fromJson);
  Json creatives = Json::array();
  std::string error;
  if (std::optional<std::string> text =
          Resources(assetsRoot_).readText("ads/house_ads.json", &error)) {
    if (std::optional<Json> parsed = Json::parse(*text, &error); parsed && parsed->isArray())
      creatives = std::move(*parsed);
    else
      Log::warning("ads/house_ads.json is not a JSON array of house ads: " + error);
  } else {
    Log::warning("No house ads: " + error);
  }
  auto ads = std::make_unique<AdNetwork>(world_, fill, std::move(creatives), headless);
  ads_ = ads.get();
  systems_.push_back(std::move(ads));
  systems_.push_back(
      std::make_unique<Attribution>(world_, app_.paths().state() / Attribution::kFileName));
  auto review = std::make_unique<StoreReview>(
      world_, jsonSetting<ReviewFill>(settings, kReviewFillSetting, ReviewFill::fromJson),
      !headless);
  review_ = review.get();
  systems_.push_back(std::move(review));
}

void Game::attachAnalyticsLog(const std::optional<std::filesystem::path>& file) {
  std::filesystem::path path = file.value_or(app_.settings().getString(kAnalyticsLogSetting));
  if (path.empty()) return;
  std::string error;
  std::unique_ptr<AnalyticsLog> log = AnalyticsLog::open(path, &error);
  if (!log) {
    Log::error(error);
    return;
  }
  Log::info("Analytics events go to " + path.string());
  analyticsLog_ = std::make_unique<AnalyticsLogSink>(world_, std::move(log));
  world_.context().provide<AnalyticsSink>(std::make_unique<ForwardingSink>(*analyticsLog_));
}

bool Game::loadFirstScene() {
  if (source_->sceneCount() == 0) {
    Log::error("The build list has no scenes: nothing to load (assets at \"" +
               assetsRoot_.string() + "\")");
    return false;
  }
  if (firstScene_ && source_->sceneIndex(*firstScene_) < 0) {
    std::string names;
    for (const std::string& name : source_->names()) names += (names.empty() ? "" : ", ") + name;
    Log::error("Scene \"" + *firstScene_ + "\" is not in the build list; its scenes are: " + names);
    return false;
  }
  return firstScene_ ? sceneManager_->loadScene(*firstScene_) : sceneManager_->loadScene(0);
}

void Game::tick(double dt) {
  world_.tick(dt);
  checkSceneChange();
}

void Game::checkSceneChange() {
  const Scene& scene = world_.activeScene();
  if (&scene == lastScene_) return;
  lastScene_ = &scene;
  visited_.push_back(scene.name());
  Log::info("Scene \"" + scene.name() + "\" (build index " + std::to_string(scene.buildIndex()) +
            ") is active");
  for (const auto& callback : sceneChanged_) callback(scene.name(), scene.buildIndex());
}

}  // namespace lr::app
