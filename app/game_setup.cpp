#include "app/game_setup.h"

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
#include "platform/ui/ui.h"
#include "services/ServicesComponents.h"

namespace lr::app {

namespace {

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
  if (sink) Log::addSink(sink);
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
  registerAllComponents(registry_);
  addSystems(options.audioOutput);
  loader_ = std::make_unique<SceneLoader>(registry_, Resources(assetsRoot_));
  source_ = std::make_unique<BuildListSource>(*loader_);
  sceneManager_ = std::make_unique<SceneManager>(world_, *source_);
  lastScene_ = &world_.activeScene();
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

bool Game::loadFirstScene() {
  if (source_->sceneCount() == 0) {
    Log::error("The build list has no scenes: nothing to load (assets at \"" +
               assetsRoot_.string() + "\")");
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
