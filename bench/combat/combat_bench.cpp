// A shooting level for a minute of game time: 20 enemy guns (the EnemyGun template) around
// the player's car fire at it while the player taps an enemy 10 times a second, each tap
// sending two projectiles (the Projectile template, with its flying, muzzle, trail and impact
// effects). Every frame is timed; the first and the last 10 s are printed side by side with
// the live object, routine and collider counts, which must stay flat: projectiles and their
// effects are short-lived objects that are all destroyed again.
//   BM_CombatMinute  3,600 frames of 1/60 s; counters: microseconds per frame and live
//                    objects in the first and the last 10 s

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/GunShootAI.h"
#include "gameplay/HealthManager.h"
#include "gameplay/LookAt.h"
#include "gameplay/TouchShoot.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/kits/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kGuns = 20;
constexpr double kFrame = 1.0 / 60;
constexpr double kMinute = 60;
constexpr double kWindow = 10;  // seconds compared at the start and the end
constexpr double kTapEvery = 0.1;
constexpr lr::Vec2 kScreen{1280, 720};

struct Registry {
  Registry() {
    lr::registerPhysicsComponents(registry);
    lr::registerRenderComponents(registry);
    lr::registerAudioComponents(registry);
    lr::registerUiComponents(registry);
    lr::registerKitComponents(registry);
    registerGameplayComponents(registry);
  }
  lr::ComponentRegistry registry;
};

int objectsBelow(const lr::GameObject& o) {
  int n = 1;
  for (const lr::GameObject* c : o.children()) n += objectsBelow(*c);
  return n;
}

struct Level {
  lr::World world;
  lr::PhysicsSystem physics{world};
  lr::Input input{world};
  lr::RecordingAudioBackend sounds;
  lr::AudioSystem audio{world, sounds};
  Registry components;
  lr::SceneLoader loader{components.registry, lr::Resources()};
  lr::GameObject* player = nullptr;
  lr::Camera* camera = nullptr;
  std::vector<lr::GameObject*> guns;
  int nextTarget = 0;

  Level() {
    loader.setLogReports(false);
    lr::GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<lr::BoxCollider>().size = {400, 1, 400};

    // The handler takes the player's damage; it is the scene's, so it runs its scene start.
    world.createObject("GameplayHandler").addComponent<GameplayHandler>();

    player = &world.createObject("PlayerCar");
    player->setTag("Player");
    player->transform().setPosition({0, 0.6f, 0});
    player->addComponent<lr::BoxCollider>().size = {1.8f, 1.2f, 4};
    player->addComponent<lr::Rigidbody>().setKinematic(true);
    LookAt* looks[2];
    lr::GameObject* muzzles[2];
    for (int i = 0; i < 2; ++i) {
      lr::GameObject& gun = world.createObject("Gun" + std::to_string(i), player);
      gun.transform().setLocalPosition({i == 0 ? -0.5f : 0.5f, 1.4f, 0});
      muzzles[i] = &world.createObject("Muzzle", &gun);
      muzzles[i]->transform().setLocalPosition({0, 0, 1});
      looks[i] = &gun.addComponent<LookAt>();
    }

    lr::GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 70, -20});
    cam.transform().lookAt({0, 0, 0});
    camera = &cam.addComponent<lr::Camera>();

    lr::GameObject& shooter = world.createObject("TouchShoot");
    TouchShoot& shoot = shooter.addComponent<TouchShoot>();
    shoot.look = looks[0];
    shoot.Mode2look = looks[1];
    shoot.Point = muzzles[0];
    shoot.Mode2Point = muzzles[1];
    shoot.Bullet = "Projectile";

    for (int i = 0; i < kGuns; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / kGuns;
      lr::GameObject* gun = loader.instantiate("EnemyGun", {std::cos(a) * 25, 0, std::sin(a) * 25},
                                               lr::Quat::euler(0, -a * 57.29578f - 90, 0));
      // They must last the minute: the run measures steady fire, not a level being won.
      gun->getComponent<HealthManager>()->Health = 1e9f;
      guns.push_back(gun);
    }
  }

  // Drives slowly round a small circle, so the guns track a moving target.
  void movePlayer() {
    const float t = static_cast<float>(world.time().time);
    player->transform().setPositionAndRotation(
        {std::cos(t * 0.3f) * 5, 0.6f, std::sin(t * 0.3f) * 5}, lr::Quat::euler(0, -t * 17.2f, 0));
  }

  void tapNextGun() {
    const lr::GameObject* target = guns[static_cast<size_t>(nextTarget++ % kGuns)];
    const lr::Vec3 p =
        camera->worldToScreenPoint(target->transform().position() + lr::Vec3{0, 0.6f, 0}, kScreen);
    lr::PointerRouter& router = lr::PointerRouter::get(world);
    router.press({1, {p.x, p.y}, kScreen});
    router.release({1, {p.x, p.y}, kScreen});
  }

  int liveObjects() const {
    int n = 0;
    for (lr::Scene* s : world.scenes())
      for (const lr::GameObject* r : s->roots()) n += objectsBelow(*r);
    return n;
  }
};

struct Window {
  double frameSeconds = 0;
  int frames = 0;
  int maxObjects = 0, maxRoutines = 0, maxColliders = 0;
  void add(double seconds, Level& level) {
    frameSeconds += seconds;
    ++frames;
    maxObjects = std::max(maxObjects, level.liveObjects());
    maxRoutines = std::max(maxRoutines, static_cast<int>(level.world.routines().count()));
    maxColliders = std::max(maxColliders, level.physics.colliderCount());
  }
  double microsPerFrame() const { return frames ? frameSeconds * 1e6 / frames : 0; }
};

void BM_CombatMinute(benchmark::State& state) {
  lr::Log::setStderrEnabled(false);
  for (auto _ : state) {
    Level level;
    lr::CurrentWorldScope scope(level.world);
    Window first, last;
    std::vector<Window> tens(static_cast<size_t>(kMinute / kWindow));  // cost of each 10 s
    int taps = 0;
    double nextTap = 0;
    const int frames = static_cast<int>(std::lround(kMinute / kFrame));
    for (int f = 0; f < frames; ++f) {
      const double now = level.world.time().time;
      level.movePlayer();
      // A press before the frame: the frame's input step hands it to the game.
      if (now >= nextTap) {
        level.tapNextGun();
        ++taps;
        nextTap += kTapEvery;
      }
      const auto t0 = std::chrono::steady_clock::now();
      level.world.tick(kFrame);
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (now < kWindow) first.add(took, level);
      if (now >= kMinute - kWindow) last.add(took, level);
      tens[std::min<size_t>(static_cast<size_t>(now / kWindow), tens.size() - 1)].frameSeconds +=
          took;
    }
    int shots = 0;
    for (const lr::GameObject* gun : level.guns)
      shots += gun->find("Range")->getComponent<GunShootAI>()->shots();
    const auto* shooter = level.world.find("TouchShoot")->getComponent<TouchShoot>();
    const GameplayHandler* handler = GameplayHandler::Instance.get();

    state.counters["first10s_us"] = first.microsPerFrame();
    state.counters["last10s_us"] = last.microsPerFrame();
    state.counters["first10s_objects"] = first.maxObjects;
    state.counters["last10s_objects"] = last.maxObjects;
    std::printf("\n%-28s %12s %12s\n", "", "first 10 s", "last 10 s");
    std::printf("%-28s %12.1f %12.1f\n", "frame cost (us, mean)", first.microsPerFrame(),
                last.microsPerFrame());
    std::printf("%-28s %12d %12d\n", "live objects (peak)", first.maxObjects, last.maxObjects);
    std::printf("%-28s %12d %12d\n", "routines (peak)", first.maxRoutines, last.maxRoutines);
    std::printf("%-28s %12d %12d\n", "colliders (peak)", first.maxColliders, last.maxColliders);
    std::printf("%-28s", "frame cost by 10 s (us)");
    for (const Window& w : tens) std::printf(" %7.1f", w.frameSeconds * 1e6 / (kWindow / kFrame));
    std::printf("\n");
    std::printf("taps %d (%d hit an enemy), enemy shots %d, player health %.0f\n\n", taps,
                shooter->shots(), shots, handler ? handler->PlayerHealth : 0.0f);
  }
  lr::Log::setStderrEnabled(true);
}

}  // namespace

BENCHMARK(BM_CombatMinute)->Iterations(1)->Unit(benchmark::kMillisecond);
