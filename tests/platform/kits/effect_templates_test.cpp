// The effect presets under assets/templates, built as the game builds them: each bursts or
// streams as authored, and those carrying a timer are gone when it runs out.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/world.h"
#include "platform/kits/particles.h"
#include "platform/kits/register.h"
#include "platform/scene/scene_loader.h"

namespace lr {
namespace {

constexpr double kDt = 1.0 / 60.0;

TEST(EffectTemplates, EachPresetEmitsAndDiesOnItsAuthoredTimer) {
  ComponentRegistry registry;
  registerKitComponents(registry);
  SceneLoader loader(registry, Resources());
  struct Case {
    const char* name;
    double diesAfter;  // 0: lives until something destroys or releases it
    size_t firstFrameAtLeast;
  };
  const Case cases[] = {
      {"MuzzleFlash", 0.5, 14}, {"ImpactEffect", 5, 36},    {"ExplosionEffect", 5, 100},
      {"BloodEffect", 2, 30},   {"ProjectileEffect", 0, 2}, {"TrailEffect", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    GameObject* effect = loader.instantiate(c.name, {0, 1, 0}, Quat::identity());
    ASSERT_NE(effect, nullptr);
    Ref<GameObject> ref(*effect);
    world.tick(kDt);
    size_t live = 0;
    for (ParticleSystem* p : effect->getComponentsInChildren<ParticleSystem>())
      live += p->particleCount();
    EXPECT_GE(live, c.firstFrameAtLeast);
    const double until = c.diesAfter > 0 ? c.diesAfter : 10;
    double t = kDt;
    for (; t + kDt < until - 0.05; t += kDt) world.tick(kDt);
    EXPECT_TRUE(ref.alive()) << "at " << t << " s";
    for (int i = 0; i < 10; ++i) world.tick(kDt);
    EXPECT_EQ(ref.alive(), c.diesAfter == 0) << "just after " << until << " s";
  }
}

}  // namespace
}  // namespace lr
