// The visual kit on screen: a car model, water over a sea bed and a particle burst, each found
// at the pixels where the camera's projection puts it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/desktop/mat4.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/minimap.h"
#include "platform/kits/particles.h"
#include "platform/kits/water.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "tests/platform/desktop/offscreen_gl.h"

namespace lr::desktop {
namespace {

struct Pixel {
  int x, y;
};

// Where a world point lands on the 320x180 test window (top row 0).
Pixel project(const Camera& cam, Vec3 world) {
  const Transform& t = cam.transform();
  const Mat4 vp = Mat4::perspective(cam.FieldOfView, 320.0f / 180.0f, cam.NearClip, cam.FarClip) *
                  Mat4::view(t.position(), t.rotation().normalized());
  const Vec3 ndc = vp.transformPoint(world);
  return {static_cast<int>(std::lround((ndc.x + 1) * 0.5f * 320)),
          static_cast<int>(std::lround((1 - ndc.y) * 0.5f * 180))};
}

class VisualKitScene : public OffscreenGl {
 protected:
  void build() {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 12, -14});
    cam.transform().setRotation(Quat::euler(40, 0, 0));
    camera = &cam.addComponent<Camera>();
    camera->Clear = CameraClear::SolidColor;
    camera->Background = {0, 0, 0, 1};
    GameObject& sun = world.createObject("Sun");
    sun.transform().setRotation(Quat::euler(35, 90, 0));  // low, from the left: shadows fall right
    light = &sun.addComponent<Light>();
    light->Colour = Color::white();
    light->Shadows = true;

    // Grey ground on the left, a sandy sea bed 2 m down on the right under the water.
    GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({-5, 0, 0});
    ground.transform().setLocalScale({1, 1, 2});
    ground.addComponent<MeshRenderer>().Shape = PrimitiveShape::Plane;
    ground.getComponent<MeshRenderer>()->Colour = {0.5f, 0.5f, 0.5f, 1};
    GameObject& bed = world.createObject("SeaBed");
    bed.transform().setPosition({5, -2, 0});
    bed.transform().setLocalScale({1, 1, 2});
    bed.addComponent<MeshRenderer>().Shape = PrimitiveShape::Plane;
    bed.getComponent<MeshRenderer>()->Colour = {0.8f, 0.7f, 0.4f, 1};
    sea = &world.createObject("Sea");
    sea->transform().setPosition({5, 0, 0});
    auto& water = sea->addComponent<WaterSurface>();
    water.Size = {10, 20};
    water.Quality = WaterQuality::Low;  // flat: the test looks at colour, not at waves

    car = &world.createObject("Car");
    car->transform().setPosition({-4, 0, 0});
    car->addComponent<MeshRenderer>().ModelPath = "models/car_saloon.gltf";

    burst = &world.createObject("Burst");
    burst->transform().setPosition({-4, 6, 6});
    auto& p = burst->addComponent<ParticleSystem>();
    p.Rate = 0;
    p.Bursts = {{0, 300}};
    p.MaxParticles = 300;
    p.Speed = 0.8f;
    p.Spread = 180;
    p.Lifetime = 5;
    p.StartSize = p.EndSize = 0.6f;
    p.StartColor = p.EndColor = {1, 1, 1, 1};
    p.Additive = true;
    world.tick(1.0 / 60);
  }

  World world;
  Camera* camera = nullptr;
  Light* light = nullptr;
  GameObject *car = nullptr, *sea = nullptr, *burst = nullptr;
};

TEST_F(VisualKitScene, ShowsTheCarTheWaterAndTheBurstWhereTheSceneHasThem) {
  build();
  const Pixels p = draw(world);
  ASSERT_EQ(p.width, 320);

  // The car's red roof and body, on the grey ground.
  const Pixel carAt = project(*camera, {-4, 1.0f, 0});
  const Rgb carColour = rgbAt(p, carAt.x, carAt.y);
  EXPECT_GT(carColour.r, 2 * carColour.g) << "red car at " << carAt.x << "," << carAt.y;
  EXPECT_GT(carColour.r, 90);
  const Pixel groundAt = project(*camera, {-7.5f, 0, -4});
  const Rgb ground = rgbAt(p, groundAt.x, groundAt.y);
  EXPECT_NEAR(ground.r, ground.g, 6) << "grey ground beside it";
  EXPECT_NEAR(ground.r, ground.b, 15) << "grey, but for the ambient light's touch of blue";

  // The car's shadow: the ground where the sun's ray over the car's roof lands is darker than
  // open ground, and lit again with shadows off.
  const Vec3 sunDir = light->direction().normalized();
  const Vec3 roof{-4, car->getComponent<MeshRenderer>()->model()->bounds.max.y - 0.1f, 0};
  const Pixel shadowAt = project(*camera, roof + sunDir * (roof.y / -sunDir.y));

  const Rgb shade = rgbAt(p, shadowAt.x, shadowAt.y);
  EXPECT_LT(shade.g, ground.g * 0.8) << "shadow at " << shadowAt.x << "," << shadowAt.y;

  // The water: blue over the sandy bed, unlike the bed's own yellow.
  const Pixel waterAt = project(*camera, {5, 0, -2});
  const Rgb water = rgbAt(p, waterAt.x, waterAt.y);
  EXPECT_GT(water.b, water.r + 20) << "water at " << waterAt.x << "," << waterAt.y;
  EXPECT_EQ(renderer_->lastFrame().waterDraws, 1);

  // The burst: a bright cloud in the black above the scene.
  const Pixel burstAt = project(*camera, {-4, 6, 6});
  const Rgb cloud = rgbAt(p, burstAt.x, burstAt.y);
  EXPECT_GT(cloud.r + cloud.g + cloud.b, 3 * 150) << "burst at " << burstAt.x << "," << burstAt.y;
  EXPECT_EQ(renderer_->lastFrame().particleDraws, 1);

  // Without the water the bed shows its own colour there; without the burst it is dark.
  sea->setActive(false);
  burst->setActive(false);
  const Pixels q = draw(world);
  const Rgb bed = rgbAt(q, waterAt.x, waterAt.y);
  EXPECT_GT(bed.r, bed.b + 20) << "the sandy bed";
  const Rgb empty = rgbAt(q, burstAt.x, burstAt.y);
  EXPECT_LT(empty.r + empty.g + empty.b, 30);
  renderer_->setShadows(false);
  const Pixels unshadowed = draw(world);
  EXPECT_NEAR(rgbAt(unshadowed, shadowAt.x, shadowAt.y).g, ground.g, 8) << "no shadow: lit ground";
}

// The shadow map is drawn again only when something in it changed: a still frame keeps it, a
// moved car takes its shadow along, and so does a turned sun.
TEST_F(VisualKitScene, TheShadowMapIsKeptWhileNothingMovesAndRedrawnWhenACasterMoves) {
  build();
  const auto shadowOf = [&](Vec3 carAt) {
    const Vec3 sunDir = light->direction().normalized();
    const Vec3 roof =
        carAt + Vec3{0, car->getComponent<MeshRenderer>()->model()->bounds.max.y - 0.1f, 0};
    return project(*camera, roof + sunDir * (roof.y / -sunDir.y));
  };
  const Pixel groundAt = project(*camera, {-7.5f, 0, -4});
  const Pixels first = draw(world);
  const int ground = rgbAt(first, groundAt.x, groundAt.y).g;
  const Pixel before = shadowOf({-4, 0, 0});
  EXPECT_EQ(renderer_->lastFrame().shadowMapsKept, 0);
  EXPECT_GT(renderer_->lastFrame().shadowDraws, 0);

  const Pixels still = draw(world);
  EXPECT_EQ(renderer_->lastFrame().shadowMapsKept, 1) << "nothing moved";
  EXPECT_EQ(renderer_->lastFrame().shadowDraws, 0);
  EXPECT_LT(rgbAt(still, before.x, before.y).g, ground * 0.8) << "the kept map still shadows";

  car->transform().setPosition({-4, 0, 4});
  const Pixels moved = draw(world);
  EXPECT_EQ(renderer_->lastFrame().shadowMapsKept, 0);
  const Pixel after = shadowOf({-4, 0, 4});
  EXPECT_NEAR(rgbAt(moved, before.x, before.y).g, ground, 8) << "the old spot is lit";
  EXPECT_LT(rgbAt(moved, after.x, after.y).g, ground * 0.8) << "the shadow went with the car";

  light->transform().setRotation(Quat::euler(35, -90, 0));  // from the right now
  draw(world);
  EXPECT_EQ(renderer_->lastFrame().shadowMapsKept, 0) << "a turned sun";
}

// The minimap draws the plan round its target into a texture, kept while nothing in it
// changes, drawn again when something does.
TEST_F(VisualKitScene, TheMinimapShowsThePlanAndIsKeptWhileNothingInItChanges) {
  build();
  auto& map = world.createObject("Map").addComponent<Minimap>();
  map.setTarget(car);
  map.Range = 10;
  constexpr int kSize = 64;
  const auto centreOfMap = [&] {
    draw(world);
    const GLuint texture = renderer_->renderMinimap(world, map, kSize);
    EXPECT_NE(texture, 0u);
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const size_t at = (kSize / 2 * kSize + kSize / 2) * 4;
    return Rgb{rgba[at], rgba[at + 1], rgba[at + 2]};
  };
  const Rgb roof = centreOfMap();
  EXPECT_EQ(renderer_->lastFrame().minimapsKept, 0);
  EXPECT_GT(renderer_->lastFrame().minimapDraws, 0);
  EXPECT_GT(roof.r, 2 * roof.g) << "the red car seen from above";

  const Rgb again = centreOfMap();
  EXPECT_EQ(renderer_->lastFrame().minimapsKept, 1);
  EXPECT_EQ(renderer_->lastFrame().minimapDraws, 0);
  EXPECT_EQ(again.r, roof.r);

  car->getComponent<MeshRenderer>()->Colour = {0, 0, 1, 1};  // tinted blue: red goes
  const Rgb tinted = centreOfMap();
  EXPECT_EQ(renderer_->lastFrame().minimapsKept, 0);
  EXPECT_LT(tinted.r, roof.r / 2) << "drawn again with the new colour";
}

TEST_F(VisualKitScene, RepeatedModelsShareInstancedDraws) {
  build();
  for (int i = 0; i < 50; ++i) {
    GameObject& more = world.createObject("Car" + std::to_string(i));
    more.transform().setPosition(
        {-8.0f + static_cast<float>(i % 10) * 0.5f, 0, -4.0f + static_cast<float>(i / 10)});
    more.addComponent<MeshRenderer>().ModelPath = "models/car_saloon.gltf";
  }
  draw(world);
  const int withMany = renderer_->lastFrame().drawCalls;
  for (int i = 0; i < 50; ++i) world.destroy(*world.find("Car" + std::to_string(i)));
  world.tick(1.0 / 60);
  draw(world);
  EXPECT_EQ(renderer_->lastFrame().drawCalls, withMany) << "51 cars cost what one does";
  EXPECT_EQ(renderer_->lastFrame().opaque, 3);
}

}  // namespace
}  // namespace lr::desktop
