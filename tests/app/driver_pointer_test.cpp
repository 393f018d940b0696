// The driver's pointer commands go through the world's pointer router, as the desktop's mouse
// and touches do: taps press and release, on-screen controls can be dragged, and several
// pointers are routed at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/driver.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui.h"
#include "tests/app/test_game.h"
#include "tests/platform/ui/recording_pad.h"

namespace lr::driver {
namespace {

// A 1280x720 canvas at scale 1: the pad at 100..300 x 100..300, the button Go (counting
// presses on Counter's probe) at 1000..1200 x 100..200, the slider Volume (0..10) at
// 400..800 x 600..650.
constexpr const char* kControlsScene = R"({
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pad", "components": [
        {"type": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [0, 0],
          "Pivot": [0, 0], "AnchoredPosition": [100, 100], "SizeDelta": [200, 200]}},
        {"type": "Image"}, {"type": "RecordingPad"}]},
      {"name": "Go", "components": [
        {"type": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [0, 0],
          "Pivot": [0, 0], "AnchoredPosition": [1000, 100], "SizeDelta": [200, 100]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"OnClick": [{"target": "Counter", "method": "Press"}]}}]},
      {"name": "Volume", "components": [
        {"type": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [0, 0],
          "Pivot": [0, 0], "AnchoredPosition": [400, 600], "SizeDelta": [400, 50]}},
        {"type": "Image"}, {"type": "Slider", "fields": {"MaxValue": 10}}]}]},
    {"name": "Counter", "components": [{"type": "Probe"}]}
  ]})";

class DriverPointers : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeAsset(dir_, "scenes/build_list.json", R"({"scenes": ["Controls"]})");
    test::writeAsset(dir_, "scenes/Controls.json", kControlsScene);
    game_ = test::makeGame(dir_);
    game_->registry().add<test::RecordingPad>();
    driver_ = std::make_unique<Driver>(*game_, 0.02);
    ASSERT_TRUE(answer(R"({"cmd":"load","scene":"Controls"})")["ok"].asBool(false));
    ASSERT_NE(pad(), nullptr);
  }

  Json answer(std::string_view line) {
    return Json::parse(driver_->handleLine(line)).value_or(Json());
  }
  Json ok(std::string_view line) {
    Json a = answer(line);
    EXPECT_EQ(a["ok"].asBool(false), true) << line << " -> " << a.dump();
    return a;
  }
  std::string error(std::string_view line) {
    Json a = answer(line);
    EXPECT_EQ(a["ok"].asBool(true), false) << line << " -> " << a.dump();
    return a["error"].asString();
  }
  int presses() { return game_->world().find("Counter")->getComponent<test::Probe>()->Count; }
  test::RecordingPad* pad() {
    GameObject* o = game_->world().find("Canvas/Pad");
    return o ? o->getComponent<test::RecordingPad>() : nullptr;
  }
  float volume() { return game_->world().find("Canvas/Volume")->getComponent<Slider>()->value(); }

  test::TempDir dir_;
  LogCapture log_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<Driver> driver_;
};

TEST_F(DriverPointers, ATapPressesAndReleasesThroughTheRouter) {
  Json a = ok(R"({"cmd":"tap","at":"Canvas/Go"})");
  EXPECT_EQ(a["taken"], "button");
  EXPECT_EQ(a["clicked"], true);
  EXPECT_EQ(a["pointer"], 0);
  EXPECT_EQ(presses(), 1);

  // The same through the three pointer commands: the click comes with the release.
  EXPECT_EQ(ok(R"({"cmd":"pointer_down","at":"Canvas/Go"})")["taken"], "button");
  EXPECT_EQ(presses(), 1);
  EXPECT_EQ(ok(R"({"cmd":"pointer_up","at":"Canvas/Go"})")["clicked"], true);
  EXPECT_EQ(presses(), 2);

  // Moving off before the release cancels.
  ok(R"({"cmd":"pointer_down","at":"Canvas/Go"})");
  ok(R"({"cmd":"pointer_move","x":700,"y":300})");
  EXPECT_EQ(ok(R"({"cmd":"pointer_up","x":700,"y":300})")["clicked"], false);
  EXPECT_EQ(presses(), 2);

  // A tap on the pad reaches the pad, one away from every control reaches the game.
  EXPECT_EQ(ok(R"({"cmd":"tap","at":"Canvas/Pad"})")["taken"], "target");
  EXPECT_EQ(pad()->events, (std::vector<std::string>{"down 0 200,200", "up 0 200,200"}));
  a = ok(R"({"cmd":"tap","x":700,"y":300})");
  EXPECT_EQ(a["taken"], "game");
  EXPECT_EQ(a["clicked"], false);
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_TRUE(game_->input().pointerDown());
  EXPECT_TRUE(game_->input().pointerUp());
  EXPECT_EQ(game_->input().pointerPosition(), (Vec2{700, 300}));
}

TEST_F(DriverPointers, OnScreenControlsCanBeDraggedWithSeveralPointersAtOnce) {
  // Pointer 1 holds the pad and drags it off its rectangle; pointer 2 drags the slider;
  // the mouse clicks the button meanwhile; pointer 3 presses the game.
  EXPECT_EQ(ok(R"({"cmd":"pointer_down","pointer":1,"x":200,"y":200})")["taken"], "target");
  EXPECT_EQ(ok(R"({"cmd":"pointer_down","pointer":2,"x":500,"y":625})")["taken"], "slider");
  EXPECT_FLOAT_EQ(volume(), 2.5f);
  ok(R"({"cmd":"pointer_move","pointer":1,"x":260,"y":230})");
  ok(R"({"cmd":"pointer_move","pointer":2,"x":700,"y":900})");
  EXPECT_FLOAT_EQ(volume(), 7.5f);
  EXPECT_EQ(ok(R"({"cmd":"tap","at":"Canvas/Go"})")["clicked"], true);
  EXPECT_EQ(ok(R"({"cmd":"pointer_down","pointer":3,"x":700,"y":300})")["taken"], "game");
  ok(R"({"cmd":"pointer_move","pointer":1,"x":600,"y":400})");
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(game_->input().touchCount(), 1) << "only pointer 3 is the game's";
  EXPECT_TRUE(game_->input().pointer(3).held);

  ok(R"({"cmd":"pointer_up","pointer":1,"x":600,"y":400})");
  ok(R"({"cmd":"pointer_up","pointer":2,"x":800,"y":625})");
  EXPECT_FLOAT_EQ(volume(), 10.0f);
  EXPECT_EQ(pad()->events, (std::vector<std::string>{"down 1 200,200", "drag 1 260,230",
                                                     "drag 1 600,400", "up 1 600,400"}));
  EXPECT_EQ(presses(), 1);

  // release_all lets go of what is still down.
  ok(R"({"cmd":"pointer_down","pointer":1,"at":"Canvas/Pad"})");
  ok(R"({"cmd":"release_all"})");
  EXPECT_EQ(pad()->events.back(), "up 1 200,200");
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_FALSE(game_->input().pointerHeld());
}

TEST_F(DriverPointers, PointerMistakesAreRefused) {
  struct Case {
    const char* line;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"cmd":"pointer_up","x":1,"y":1})", "pointer 0 is not down"},
      {R"({"cmd":"pointer_down","pointer":64,"x":1,"y":1})", "\"pointer\" must be from 0 to 63"},
      {R"({"cmd":"pointer_down","pointer":-1,"x":1,"y":1})", "\"pointer\" must be from 0 to 63"},
      {R"({"cmd":"pointer_move","pointer":"one","x":1,"y":1})", "\"pointer\""},
      {R"({"cmd":"tap","pointer":1.5,"x":1,"y":1})", "\"pointer\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(error(c.line).find(c.mentions), std::string::npos);
  }
  // A pointer that is down cannot be pressed (or tapped) again until it is released.
  ok(R"({"cmd":"pointer_down","pointer":5,"at":"Canvas/Pad"})");
  EXPECT_NE(error(R"({"cmd":"pointer_down","pointer":5,"x":9,"y":9})").find("already down"),
            std::string::npos);
  EXPECT_NE(error(R"({"cmd":"tap","pointer":5,"x":9,"y":9})").find("already down"),
            std::string::npos);
  EXPECT_EQ(pad()->events, std::vector<std::string>{"down 5 200,200"}) << "refusals change nothing";
  ok(R"({"cmd":"pointer_up","pointer":5,"at":"Canvas/Pad"})");
}

// A scene object is aimed at through the middle of its solid collider, not its origin: an enemy
// car's origin lies at road level, under the volume a tap's ray must hit. Triggers are passed
// over; an object with no collider is aimed at by its origin.
TEST(DriverScenePoints, AScenePointAimsAtTheSolidColliderNotTheOrigin) {
  test::TempDir dir;
  LogCapture log;
  test::writeAsset(dir, "scenes/build_list.json", R"({"scenes": ["Street"]})");
  test::writeAsset(dir, "scenes/Street.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 3, -12]},
     "components": [{"type": "Camera"}]},
    {"name": "Car", "transform": {"position": [2, 0, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 4, 0]}}],
     "children": [{"name": "Body", "transform": {"position": [0, 0.2, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [2, 1.4, 4]}}]}]},
    {"name": "Marker", "transform": {"position": [-2, 0, 0]}}
  ]})");
  auto game = test::makeGame(dir);
  Driver driver(*game, 0.02);
  auto point = [&](const char* path) {
    const Json a = Json::parse(driver.handleLine(std::string(R"({"cmd":"screen_point","at":")") +
                                                 path + "\"}"))
                       .value_or(Json());
    EXPECT_TRUE(a["ok"].asBool(false)) << a.dump();
    return Vec2{static_cast<float>(a["x"].asDouble(-1)), static_cast<float>(a["y"].asDouble(-1))};
  };
  ASSERT_TRUE(Json::parse(driver.handleLine(R"({"cmd":"load","scene":"Street"})"))
                  .value_or(Json())["ok"]
                  .asBool(false));
  Camera* camera = Camera::main(game->world());
  ASSERT_NE(camera, nullptr);
  const Vec2 screen = game->screenSize();
  auto projected = [&](Vec3 p) {
    const Vec3 s = camera->worldToScreenPoint(p, screen);
    return Vec2{s.x, s.y};
  };
  const Vec2 car = point("Car");
  const Vec2 body = projected({2, 1.0f, 0});  // child at 0.2 plus its collider's 0.8
  EXPECT_NEAR(car.x, body.x, 0.5f);
  EXPECT_NEAR(car.y, body.y, 0.5f);
  EXPECT_GT(car.y - projected({2, 0, 0}).y, 5.0f) << "above the origin on the screen";
  const Vec2 marker = point("Marker");
  EXPECT_NEAR(marker.x, projected({-2, 0, 0}).x, 0.5f);
  EXPECT_NEAR(marker.y, projected({-2, 0, 0}).y, 0.5f);
}

}  // namespace
}  // namespace lr::driver
