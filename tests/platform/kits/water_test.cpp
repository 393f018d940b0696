// The water surface's collider: on its own layer, so rays against the ground layers pass
// through it to the ground below, while rays that include its layer stop at the surface.

#include "platform/kits/water.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace lr {
namespace {

TEST(WaterSurface, ProbesForTheGroundPassThroughTheWaterOthersStopAtIt) {
  World world;
  PhysicsSystem physics(world);
  GameObject& ground = world.createObject("SeaBed");
  ground.transform().setPosition({0, -3, 0});
  ground.addComponent<BoxCollider>().size = {100, 1, 100};  // top at y = -2.5, layer 0
  GameObject& sea = world.createObject("Sea");
  sea.addComponent<WaterSurface>();
  world.tick(0.02);

  EXPECT_EQ(sea.layer(), kWaterLayer);
  ASSERT_NE(sea.getComponent<BoxCollider>(), nullptr);

  // A shallow-water probe: straight down, against the ground layers only.
  const uint32_t groundOnly = 1u << 0;
  auto probe = physics.raycast({5, 10, 5}, {0, -1, 0}, 20, groundOnly);
  ASSERT_TRUE(probe);
  EXPECT_EQ(&probe->gameObject(), &ground);
  EXPECT_NEAR(probe->point.y, -2.5, 1e-3);

  auto any = physics.raycast({5, 10, 5}, {0, -1, 0}, 20, kDefaultRaycastLayers);
  ASSERT_TRUE(any);
  EXPECT_EQ(&any->gameObject(), &sea);
  EXPECT_NEAR(any->point.y, 0, 1e-3) << "the collider's top is the rest level";

  auto outside = physics.raycast({150, 10, 0}, {0, -1, 0}, 20, kDefaultRaycastLayers);
  EXPECT_FALSE(outside) << "the collider covers the surface's Size, no more";
}

TEST(WaterSurface, QualitySetsTheGridAndLowIsFlat) {
  struct Case {
    WaterQuality quality;
    int cells;
    bool waves;
  };
  for (const Case& c : {Case{WaterQuality::Low, 1, false}, Case{WaterQuality::Medium, 48, true},
                        Case{WaterQuality::High, 128, true}}) {
    WaterSurface w;
    w.Quality = c.quality;
    EXPECT_EQ(w.gridCells(), c.cells);
    float highest = 0;
    for (int i = 0; i < 50; ++i)
      highest = std::max(highest, std::abs(w.waveHeightAt(static_cast<float>(i) * 1.7f, 3, 0.4)));
    if (c.waves) {
      EXPECT_GT(highest, 0.05f);
      EXPECT_LE(highest, w.WaveHeight + 1e-4f);
    } else {
      EXPECT_EQ(highest, 0);
    }
  }
}

}  // namespace
}  // namespace lr
