// Input: keys, pointers (at a screen point or at an object), axes, and taps. Pointers go
// through the world's pointer router, as the desktop's mouse and touches do: the interface
// acts at once, the game's Input sees what the interface left in the next frame's input step.

#include <cmath>

#include "app/driver/driver.h"
#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui.h"

namespace lr::driver {

namespace {

// Bounds pointer coordinates on either side of zero, so -1000000 and 1000000 are both accepted.
// Off-screen points are therefore allowed; only absurd values are refused before the cast to
// float.
constexpr double kMaxCoordinate = 1e6;
// Pointer ids a script may name: the mouse (0) and as many fingers as any screen reports.
constexpr int64_t kMaxPointer = 63;

// Turns the "key" member into a Key and throws for a name that keyFromName does not know, so
// key_down and key_up never pass Key::Unknown on to the input.
Key requireKey(const Args& args) {
  const std::string name = args.string("key");
  const Key key = keyFromName(name);
  if (key == Key::Unknown)
    throw DriverError("unknown key " + quote(name) + " (names like \"A\", \"Space\", \"Escape\")");
  return key;
}

// Where an object is on the screen: interface elements by their laid-out rectangle, scene
// objects through the main camera. A scene object is aimed at through the middle of its solid
// collider (its own or its first child's), so that a tap at an enemy car hits what a ray can
// hit; the origin of a car model sits at its wheels' contact patch, below the volume.
Vec3 aimPointOf(const GameObject& o) {
  for (const Collider* c : o.getComponentsInChildren<Collider>()) {
    if (!c->enabled() || c->isTrigger) continue;
    return c->transform().transformPoint(c->center);
  }
  return o.transform().position();
}

Vec2 screenPointOf(app::Game& game, const GameObject& o) {
  const Vec2 screen = game.screenSize();
  if (o.getComponent<RectTransform>() != nullptr || canvasOf(o) != nullptr)
    return screenRect(o, screen).center();
  Camera* camera = Camera::main(game.world());
  if (camera == nullptr)
    throw DriverError(quote(o.path()) + " is a scene object and there is no main camera");
  const Vec3 p = camera->worldToScreenPoint(aimPointOf(o), screen);
  if (p.z < 0) throw DriverError(quote(o.path()) + " is behind the main camera");
  return {p.x, p.y};
}

// "at" wins when both forms are present, and the coordinates are then not read at all. The
// object's position is worked out at the time of the command, so a later movement of the object
// does not carry the pointer along.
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

Json pointJson(Vec2 p) { return Json::object({{"x", p.x}, {"y", p.y}}); }

// The pointer event a command describes: "pointer" (default 0, the mouse) at its point.
PointerEvent pointerEventFrom(app::Game& game, const Args& args) {
  // The range check up to 63 happens before the narrowing, so the cast to int cannot change the
  // id.
  const auto pointer = static_cast<int>(args.optInteger("pointer", 0, kMaxPointer).value_or(0));
  return {pointer, pointFrom(game, args), game.screenSize()};
}

Json pointerJson(const PointerEvent& e) {
  Json answer = pointJson(e.position);
  answer.set("pointer", e.pointer);
  return answer;
}

// Scripts that press a pointer twice or release one that is not down have lost track of it:
// say so rather than guess.
void requireDown(const PointerRouter& router, const PointerEvent& e, bool down) {
  // `down` is the state the caller needs. With pointer 0 held, pointer_down and tap on 0 ask for
  // false and throw, while pointer_up asks for true and passes; pointer 1 is unaffected.
  if (router.isDown(e.pointer) == down) return;
  const std::string which = "pointer " + std::to_string(e.pointer);
  throw DriverError(down ? which + " is not down (pointer_down first)"
                         : which + " is already down (pointer_up or release_all first)");
}

}  // namespace

void Driver::addInputCommands() {
  // The key stays pressed across later commands and frames until key_up or release_all names an
  // end to it; the command itself schedules no release.
  addCommand("key_down", "presses \"key\" (held until key_up)", [this](const Args& args) {
    game_.input().pressKey(requireKey(args));
    return Json();
  });
  addCommand("key_up", "releases \"key\"", [this](const Args& args) {
    game_.input().releaseKey(requireKey(args));
    return Json();
  });
  addCommand("pointer_down",
             "presses \"pointer\" (default 0) at \"x\",\"y\" or at the object \"at\"; "
             "\"taken\" says what took it",
             [this](const Args& args) {
               const PointerEvent e = pointerEventFrom(game_, args);
               PointerRouter& router = PointerRouter::get(game_.world());
               // The check must come before the press, so that a refused command leaves the router
               // as it was. The router is looked up from the current world on each call and is not
               // kept between commands.
               requireDown(router, e, false);
               Json answer = pointerJson(e);
               answer.set("taken", pointerOwnerName(router.press(e)));
               return answer;
             });
  addCommand("pointer_move", "moves \"pointer\" (default 0) to \"x\",\"y\" or to the object \"at\"",
             [this](const Args& args) {
               const PointerEvent e = pointerEventFrom(game_, args);
               // Unlike pressing and releasing, moving has no requirement on the button state, so
               // this serves both hovering and dragging a held pointer.
               PointerRouter::get(game_.world()).move(e);
               return pointerJson(e);
             });
  addCommand("pointer_up",
             "releases \"pointer\" (default 0) at \"x\",\"y\" or at the object \"at\"; "
             "\"clicked\" says whether a button fired",
             [this](const Args& args) {
               const PointerEvent e = pointerEventFrom(game_, args);
               PointerRouter& router = PointerRouter::get(game_.world());
               requireDown(router, e, true);
               Json answer = pointerJson(e);
               // The release happens at the point given here, which may differ from where the
               // pointer went down; a script drags by giving pointer_up a new place.
               answer.set("clicked", router.release(e));
               return answer;
             });
  addCommand("axis",
             "fixes the axis \"name\" at \"value\" (-1..1); \"value\": null gives it back to "
             "its devices",
             [this](const Args& args) {
               const std::string name = args.string("name");
               if (name.empty()) throw DriverError("\"name\" must not be empty");
               // An explicit null removes the override, which is different from fixing the axis at
               // 0: a fixed 0 keeps the devices from moving it.
               if (args.value("value").isNull()) {
                 game_.input().setAxisOverride(name, std::nullopt);
               } else {
                 const double v = args.number("value");
                 if (v < -1 || v > 1) throw DriverError("\"value\" must be from -1 to 1");
                 game_.input().setAxisOverride(name, static_cast<float>(v));
               }
               // Read back from the input after the change, so following a null this reports what
               // the axis yields without the override.
               return Json::object({{"value", game_.input().getAxis(name)}});
             });
  addCommand("release_all",
             "releases every key and every pointer and gives every fixed axis back to its "
             "devices",
             [this](const Args&) {
               // Clears what key_down, pointer_down and axis leave behind between commands.
               // Pointers live in the router while keys and axis overrides live in the input, so
               // all three calls are needed. Cancelling is used for pointers, not the release call
               // whose result pointer_up reports as a click.
               PointerRouter::get(game_.world()).cancelAll();
               game_.input().releaseAll();
               game_.input().clearAxisOverrides();
               return Json();
             });
  addCommand("tap",
             "presses and releases \"pointer\" (default 0) at \"x\",\"y\" or at the object "
             "\"at\"; \"clicked\" says whether a button fired",
             [this](const Args& args) {
               const PointerEvent e = pointerEventFrom(game_, args);
               PointerRouter& router = PointerRouter::get(game_.world());
               // Refusing a held pointer keeps a tap from ending a press that the script began
               // earlier with pointer_down.
               requireDown(router, e, false);
               Json answer = pointerJson(e);
               answer.set("taken", pointerOwnerName(router.press(e)));
               // Press and release use the same event with no frame between them, so the whole tap
               // is over when the command answers. Both results are reported: who took the press,
               // and whether a button fired.
               answer.set("clicked", router.release(e));
               return answer;
             });
  addCommand("screen_point", "where the object \"at\" is on the screen, in pixels",
             [this](const Args& args) {
               // Uses the same calculation as "at" in the pointer commands, so the answer is the
               // point they would use now. It presses and moves nothing.
               return pointJson(screenPointOf(game_, requireObject(game_.world(), args, "at")));
             });
  addCommand("screen", "the screen size in pixels; \"width\" and \"height\" set it",
             [this](const Args& args) {
               // Giving either member means setting the size, and both are then read and
               // range-checked before the screen changes. With neither, the command only reports
               // the current size.
               if (args.has("width") || args.has("height")) {
                 const auto w = args.integer("width", 1, 16384);
                 const auto h = args.integer("height", 1, 16384);
                 game_.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
               }
               const Vec2 s = game_.screenSize();
               return Json::object({{"width", s.x}, {"height", s.y}});
             });
}

}  // namespace lr::driver
