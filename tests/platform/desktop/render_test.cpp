// Renders real frames through SDL's offscreen driver and reads the pixels back.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/desktop/gl.h"
#include "platform/desktop/scaled_view.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"
#include "tests/platform/desktop/gl_test_support.h"
#include "tests/platform/desktop/offscreen_gl.h"

namespace lr::desktop {
namespace {

Camera& addCamera(World& world) {
  GameObject& o = world.createObject("Main Camera");
  o.setTag("MainCamera");
  o.transform().setPosition({0, 0, -5});
  return o.addComponent<Camera>();
}

TEST_F(OffscreenGl, DrawsALitBoxInItsColourOverTheSkyGradient) {
  World world;
  addCamera(world);
  SkyMaterial sky;
  sky.TopColor = {0, 0, 1, 1};
  sky.HorizonColor = {0, 1, 0, 1};
  sky.BottomColor = {0, 0, 0, 1};
  SkySettings::set(world, sky);
  GameObject& sun = world.createObject("Sun");
  sun.transform().setRotation(Quat::lookRotation({0, 0, 1}));  // shines at the box's front
  sun.addComponent<Light>().Colour = Color::white();
  GameObject& box = world.createObject("Box");
  box.addComponent<MeshRenderer>().Colour = {1, 0, 0, 1};

  const Pixels p = draw(world);
  ASSERT_EQ(p.width, 320);
  const Rgb centre = rgbAt(p, 160, 90);
  EXPECT_GT(centre.r, 200) << "front face fully lit, red";
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  // The front face (half width 0.5 at 4.5 units, 60 degree view, 320x180) ends about 17
  // pixels from the centre.
  EXPECT_GT(rgbAt(p, 160 + 14, 90).r, 200);
  EXPECT_LT(rgbAt(p, 160 + 21, 90).r, 60) << "sky beside the box";
  const Rgb top = rgbAt(p, 5, 2), middle = rgbAt(p, 5, 90);
  EXPECT_GT(top.b, top.g) << "towards the top colour above";
  EXPECT_GT(middle.g, 200) << "the horizon colour at eye level";
  EXPECT_EQ(renderer_->lastFrame().opaque, 1);
}

// Only front faces are drawn: from inside a box none of it shows, and a box mirrored by a
// negative scale still shows its outside (its faces' winding is turned round with it).
TEST_F(OffscreenGl, DrawsOnlyFrontFacesAndMirroredModelsFromOutside) {
  struct Case {
    const char* what;
    Vec3 scale;
    Vec3 cameraAt;
    bool boxShows;
  };
  const Case cases[] = {
      {"seen from outside", {1, 1, 1}, {0, 0, -5}, true},
      {"mirrored, from outside", {-1, 1, 1}, {0, 0, -5}, true},
      {"mirrored twice, from outside", {-1, -1, 1}, {0, 0, -5}, true},
      {"from inside", {4, 4, 4}, {0, 0, 0}, false},
      {"mirrored, from inside", {-4, 4, 4}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Camera& cam = addCamera(world);
    cam.transform().setPosition(c.cameraAt);
    cam.Clear = CameraClear::SolidColor;
    cam.Background = {0, 0, 1, 1};
    GameObject& sun = world.createObject("Sun");
    sun.transform().setRotation(Quat::lookRotation({0, 0, 1}));  // shines at the box's front
    sun.addComponent<Light>().Colour = Color::white();
    GameObject& box = world.createObject("Box");
    box.transform().setLocalScale(c.scale);
    box.addComponent<MeshRenderer>().Colour = {1, 0, 0, 1};
    const Pixels p = draw(world);
    const Rgb centre = rgbAt(p, 160, 90);
    if (!c.boxShows) {
      EXPECT_EQ(centre.r, 0) << "the background, not the far wall's inside";
      EXPECT_EQ(centre.b, 255);
      continue;
    }
    EXPECT_GT(centre.r, 200) << "the lit front face";
    // 16 pixels out the front face (ending at about 17) is still there; were it culled, the
    // unlit inside of a side wall would show.
    EXPECT_GT(rgbAt(p, 160 + 16, 90).r, 200);
    EXPECT_GT(rgbAt(p, 160 - 16, 90).r, 200);
  }
}

// At a lower render scale the view is drawn smaller and stretched over the window: the box
// stays where it was, its edges within a scaled pixel.
TEST_F(OffscreenGl, ARenderScaleDrawsTheSameViewStretchedOverTheWindow) {
  World world;
  Camera& cam = addCamera(world);
  cam.Clear = CameraClear::SolidColor;
  cam.Background = {0, 0, 1, 1};
  GameObject& sun = world.createObject("Sun");
  sun.transform().setRotation(Quat::lookRotation({0, 0, 1}));
  sun.addComponent<Light>().Colour = Color::white();
  world.createObject("Box").addComponent<MeshRenderer>().Colour = {1, 0, 0, 1};
  ScaledView scaled;
  for (float scale : {0.5f, 0.75f, 1.0f}) {
    SCOPED_TRACE(scale);
    const ScaledView::Size size = scaled.begin(320, 180, scale);
    EXPECT_EQ(size.width, static_cast<int>(std::lround(320 * scale)));
    EXPECT_EQ(size.height, static_cast<int>(std::lround(180 * scale)));
    renderer_->render(world, size.width, size.height);
    scaled.finish(320, 180);
    const Pixels p = readFramebuffer(320, 180);
    EXPECT_GT(rgbAt(p, 160, 90).r, 200) << "the box in the middle";
    EXPECT_GT(rgbAt(p, 160 + 14, 90).r, 200);
    EXPECT_EQ(rgbAt(p, 160 + 21, 90).b, 255) << "the background beside it";
    EXPECT_EQ(rgbAt(p, 2, 2).b, 255) << "stretched to the corners";
    EXPECT_EQ(rgbAt(p, 317, 177).b, 255);
  }
  // Out of range: held to half the resolution; not a number: full resolution.
  EXPECT_EQ(scaled.begin(320, 180, 0.1f).width, 160);
  scaled.finish(320, 180);
  EXPECT_EQ(scaled.begin(320, 180, std::nanf("")).width, 320);
  scaled.finish(320, 180);
}

TEST_F(OffscreenGl, SolidClearAndNoLightGiveAmbientOnly) {
  World world;
  Camera& cam = addCamera(world);
  cam.Clear = CameraClear::SolidColor;
  cam.Background = {0, 0, 1, 1};
  world.createObject("Box").addComponent<MeshRenderer>().Colour = Color::white();
  const Pixels p = draw(world);
  const Rgb corner = rgbAt(p, 1, 1), centre = rgbAt(p, 160, 90);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.b, 255);
  // Default ambient (0.4, 0.4, 0.45) on white.
  EXPECT_NEAR(centre.r, 102, 3);
  EXPECT_NEAR(centre.b, 115, 3);
}

// A see-through plane (a water surface) tints what lies below it instead of hiding it.
TEST_F(OffscreenGl, TranslucentSurfaceBlendsOverWhatIsBehind) {
  World world;
  Camera& cam = addCamera(world);
  cam.Clear = CameraClear::SolidColor;
  cam.Background = {0, 0, 0, 1};
  cam.transform().setPosition({0, 5, 0});
  cam.transform().setRotation(Quat::euler(90, 0, 0));  // looking straight down
  GameObject& floor = world.createObject("Floor");
  floor.transform().setPosition({0, -1, 0});
  floor.addComponent<MeshRenderer>().Shape = PrimitiveShape::Plane;
  floor.getComponent<MeshRenderer>()->Colour = {1, 0, 0, 1};
  GameObject& water = world.createObject("Water");
  water.addComponent<MeshRenderer>().Shape = PrimitiveShape::Plane;
  water.getComponent<MeshRenderer>()->Colour = {0, 0, 1, 0.5f};
  const Pixels p = draw(world);
  const Rgb centre = rgbAt(p, 160, 90);
  EXPECT_GT(centre.r, 20) << "the floor shows through";
  EXPECT_GT(centre.b, 20) << "the water tints it";
  EXPECT_EQ(renderer_->lastFrame().translucent, 1);
}

// A model with a far level is drawn whole near the camera and from its far level far off,
// never both; its crate colour shows either way.
TEST_F(OffscreenGl, AModelFarOffIsDrawnFromItsFarLevelAlone) {
  struct Case {
    float distance;
    bool far;
  };
  // The crate (bounding radius about 0.87) covers 2 * 0.87 / (d * tan 30°) of the height:
  // 0.3 at 5 units, 0.025 at 60; its far level takes over below 0.05.
  for (const Case c : {Case{5, false}, Case{60, true}}) {
    SCOPED_TRACE(c.distance);
    World world;
    Camera& cam = addCamera(world);
    cam.Clear = CameraClear::SolidColor;
    cam.Background = {0, 0, 1, 1};
    GameObject& sun = world.createObject("Sun");
    sun.transform().setRotation(Quat::lookRotation({0, 0, 1}));
    sun.addComponent<Light>().Colour = Color::white();
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, -0.5f, c.distance - 5});
    crate.addComponent<MeshRenderer>().ModelPath = "models/crate.gltf";
    const Pixels p = draw(world);
    const SceneRenderer::Stats& stats = renderer_->lastFrame();
    EXPECT_EQ(stats.opaque, 1);
    EXPECT_EQ(stats.simplerPieces > 0, c.far);
    // Crate-coloured (orange-brown), not the blue behind it.
    const Rgb centre = rgbAt(p, 160, 90);
    EXPECT_GT(centre.r, centre.g);
    EXPECT_GT(centre.g, centre.b);
    // Either level is two pieces (the box and its slats): both levels drawn would be four.
    EXPECT_EQ(stats.drawCalls, 2);
  }
}

TEST_F(OffscreenGl, NoCameraClearsToBlack) {
  World world;
  world.createObject("Box").addComponent<MeshRenderer>();
  const Pixels p = draw(world);
  EXPECT_EQ(p.at(160, 90), 0x000000ffu);
  EXPECT_EQ(renderer_->lastFrame().cameras, 0);
}

TEST(Screenshot, PngRoundTripKeepsPixelsTopRowFirst) {
  Pixels p;
  p.width = 3;
  p.height = 2;
  p.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
            10,  20, 30, 255, 40, 50,  60, 128, 70, 80, 90,  0};
  const std::string png = encodePng(p);
  ASSERT_FALSE(png.empty());
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 24), p.rgba);
  stbi_image_free(data);
  EXPECT_EQ(p.at(0, 0), 0xff0000ffu);
  EXPECT_EQ(p.at(1, 1), 0x28323c80u);
  EXPECT_EQ(p.at(3, 0), 0u);
  EXPECT_TRUE(encodePng(Pixels{}).empty());
}

// The scene's fog reaches this many times farther for a camera with a FogScale: a red wall
// 100 m away under fog from 10 to 50 m is all fog for a car's camera and still mostly red for
// one that sees four times as far.
TEST_F(OffscreenGl, ACamerasFogScaleMovesTheSceneFogFartherForThatCamera) {
  struct Case {
    float fogScale;
    bool wallShows;
  };
  for (const Case c : {Case{1, false}, Case{4, true}, Case{0, false}}) {
    SCOPED_TRACE(c.fogScale);
    World world;
    addCamera(world).FogScale = c.fogScale;  // 0 is refused: the scene's own fog
    SkySettings::set(world, SkyMaterial{});
    SkySettings& sky = *SkySettings::current(world);
    sky.Fog = true;
    sky.FogColor = Color::white();
    sky.FogStart = 10;
    sky.FogEnd = 50;
    world.createObject("Sun").addComponent<Light>().Colour = Color::white();
    GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0, 0, 95});
    wall.transform().setLocalScale({200, 200, 1});
    wall.addComponent<MeshRenderer>().Colour = {1, 0, 0, 1};
    const Rgb centre = rgbAt(draw(world), 160, 90);
    if (c.wallShows) {
      EXPECT_GT(centre.r, 150);
      EXPECT_LT(centre.g, 120) << "no more than half fog";
    } else {
      EXPECT_GT(centre.g, 240) << "fog white over the wall";
      EXPECT_GT(centre.b, 240);
    }
  }
}

}  // namespace
}  // namespace lr::desktop
