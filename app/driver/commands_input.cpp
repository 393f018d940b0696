// Input: keys, the pointer (at a screen point or at an object), axes, and taps on the
// interface. Events take effect in the next frame's input step, as a device's would.

#include <cmath>

#include "app/driver/driver.h"
#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"

namespace lr::driver {

namespace {

constexpr double kMaxCoordinate = 1e6;

Key requireKey(const Args& args) {
  const std::string name = args.string("key");
  const Key key = keyFromName(name);
  if (key == Key::Unknown)
    throw DriverError("unknown key " + quote(name) + " (names like \"A\", \"Space\", \"Escape\")");
  return key;
}

// Where an object is on the screen: interface elements by their laid-out rectangle, scene
// objects through the main camera.
Vec2 screenPointOf(app::Game& game, const GameObject& o) {
  const Vec2 screen = game.screenSize();
  if (o.getComponent<RectTransform>() != nullptr || canvasOf(o) != nullptr)
    return screenRect(o, screen).center();
  Camera* camera = Camera::main(game.world());
  if (camera == nullptr)
    throw DriverError(quote(o.path()) + " is a scene object and there is no main camera");
  const Vec3 p = camera->worldToScreenPoint(o.transform().position(), screen);
  if (p.z < 0) throw DriverError(quote(o.path()) + " is behind the main camera");
  return {p.x, p.y};
}

Vec2 pointFrom(app::Game& game, const Args& args) {
  if (args.has("at")) return screenPointOf(game, requireObject(game.world(), args, "at"));
  if (args.has("x") || args.has("y")) {
    const double x = args.number("x");
    const double y = args.number("y");
    if (std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate)
      throw DriverError("\"x\" and \"y\" must be within a million pixels of the origin");
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  throw DriverError("missing \"x\" and \"y\" (pixels, origin bottom-left) or \"at\" (a path)");
}

Json pointJson(Vec2 p) { return {{"x", p.x}, {"y", p.y}}; }

}  // namespace

void Driver::addInputCommands() {
  addCommand("key_down", "presses \"key\" (held until key_up)", [this](const Args& args) {
    game_.input().pressKey(requireKey(args));
    return Json();
  });
  addCommand("key_up", "releases \"key\"", [this](const Args& args) {
    game_.input().releaseKey(requireKey(args));
    return Json();
  });
  addCommand("pointer_down", "presses the pointer at \"x\",\"y\" or at the object \"at\"",
             [this](const Args& args) {
               const Vec2 p = pointFrom(game_, args);
               game_.input().pointerPress(p);
               return pointJson(p);
             });
  addCommand("pointer_move", "moves the pointer to \"x\",\"y\" or to the object \"at\"",
             [this](const Args& args) {
               const Vec2 p = pointFrom(game_, args);
               game_.input().pointerMove(p);
               return pointJson(p);
             });
  addCommand("pointer_up", "releases the pointer at \"x\",\"y\" or at the object \"at\"",
             [this](const Args& args) {
               const Vec2 p = pointFrom(game_, args);
               game_.input().pointerRelease(p);
               return pointJson(p);
             });
  addCommand("axis",
             "fixes the axis \"name\" at \"value\" (-1..1); \"value\": null gives it back to "
             "its devices",
             [this](const Args& args) {
               const std::string name = args.string("name");
               if (name.empty()) throw DriverError("\"name\" must not be empty");
               if (args.value("value").is_null()) {
                 game_.input().setAxisOverride(name, std::nullopt);
               } else {
                 const double v = args.number("value");
                 if (v < -1 || v > 1) throw DriverError("\"value\" must be from -1 to 1");
                 game_.input().setAxisOverride(name, static_cast<float>(v));
               }
               return Json{{"value", game_.input().getAxis(name)}};
             });
  addCommand("release_all", "releases every key and the pointer", [this](const Args&) {
    game_.input().releaseAll();
    return Json();
  });
  addCommand("tap",
             "taps the interface at \"x\",\"y\" or at the object \"at\": the topmost button "
             "there is clicked",
             [this](const Args& args) {
               const Vec2 p = pointFrom(game_, args);
               Json answer = pointJson(p);
               answer["clicked"] = clickAt(game_.world(), p, game_.screenSize());
               return answer;
             });
  addCommand("screen_point", "where the object \"at\" is on the screen, in pixels",
             [this](const Args& args) {
               return pointJson(screenPointOf(game_, requireObject(game_.world(), args, "at")));
             });
  addCommand("screen", "the screen size in pixels; \"width\" and \"height\" set it",
             [this](const Args& args) {
               if (args.has("width") || args.has("height")) {
                 const auto w = args.integer("width", 1, 16384);
                 const auto h = args.integer("height", 1, 16384);
                 game_.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
               }
               const Vec2 s = game_.screenSize();
               return Json{{"width", s.x}, {"height", s.y}};
             });
}

}  // namespace lr::driver
