#pragma once
// What a player of the gameplay scene sees, read fresh every frame: the vehicle, plane or ship
// they steer, the marked point of the open objective, the enemies on screen, the panels that
// wait for a press and the outcome dialog. It reads only what the scene shows (objects shown
// or hidden, positions, texts, buttons and what they are bound to), never a counter the game
// keeps to itself.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/input/input.h"

namespace lr {
class Button;
class GameObject;
class Vehicle;
class World;
}  // namespace lr

namespace lr::autoplay {

enum class Craft { None, Road, Plane, Ship };

struct Outcome {
  bool won = false;
  std::string reason;  // for a loss: the failed dialog's reason text, if it shows one
  GameObject* dialog = nullptr;
};

struct LevelView {
  GameObject* player = nullptr;  // the object the player steers
  Vehicle* vehicle = nullptr;    // its control record's owner
  Craft craft = Craft::None;
  // Where the level wants the player now: the open objective's marked point, a landing point
  // for the plane, the ship's goal; nullptr when the level shows none.
  GameObject* goal = nullptr;
  // Enemies the player can see: shown, in front of the camera and on the screen.
  struct Enemy {
    GameObject* object = nullptr;
    Vec3 position;       // its collider's centre
    Vec2 screen;         // where it is on the screen
    bool clear = false;  // nothing stands between the camera, or the shown gun, and it
    bool car = false;    // a vehicle (what the shooting levels ask to take out), not a gun
  };
  std::vector<Enemy> enemies;
  // Every shown enemy, seen or not, for going to find one.
  std::vector<GameObject*> allEnemies;
  // A panel waits for this button (an instruction's OK, a tutorial's button, a choice).
  Button* press = nullptr;
  std::string pressWhy;
  // The tutorial's message asks for this key (Key::Unknown: none).
  Key key = Key::Unknown;
  std::optional<Outcome> outcome;
  // The game's time scale is 0 with no panel shown that could resume it.
  bool frozen = false;

  // Reads the current world's gameplay scene. `screen` is the screen size in pixels; with
  // `declineRevive` the revive offer is answered with its No.
  static LevelView read(World& world, Vec2 screen, bool declineRevive = false);
};

// The first button on the object or below it that takes a press now and, when `method` is not
// empty, is bound to that method (and that argument, when `arg` is set).
Button* findButton(GameObject& root, const std::string& method = {},
                   std::optional<int> arg = std::nullopt);

}  // namespace lr::autoplay
