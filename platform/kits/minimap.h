#pragma once
// A minimap: a top-down view of the world around a target object, drawn by the desktop in a
// corner of the screen, with the icons of the items (game objects carrying a MinimapItem) that
// lie within range. The model answers which items are in range and where their icons sit, so
// tests and the automation driver can read it without a screen. The game only sets the target.
//
//   {"type": "Minimap", "fields": {"Target": "PlayerCar", "Range": 80}}
//   {"type": "MinimapItem", "fields": {"Color": "#e03030"}}   on an enemy
//   {"type": "MinimapItem", "fields": {"Goal": true}}          on where the player must go
//
// A goal item is drawn with a marker of its own. It stays on the map when it lies beyond the
// range: pinned to the map's edge in its direction, so the player can steer by it. Goals are
// shown only while their objects are active, so a level that opens its objectives one at a
// time shows one goal at a time.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lr {

class GameObject;

class MinimapItem : public Component {
  LR_COMPONENT(MinimapItem)
 public:
  Color Colour{0.9f, 0.2f, 0.2f, 1};
  float IconSize = 10;  // pixels at a 720-pixel-high screen
  bool Hidden = false;
  bool Goal = false;

  static void describe(TypeBuilder<MinimapItem>& t) {
    t.field("Color", &MinimapItem::Colour);
    t.field("IconSize", &MinimapItem::IconSize);
    t.field("Hidden", &MinimapItem::Hidden);
    t.field("Goal", &MinimapItem::Goal);
    t.method("Hide", &MinimapItem::hide);
    t.method("Show", &MinimapItem::show);
  }

  // A hidden item keeps its object; only its icon goes (an enemy that has died).
  void hide() { Hidden = true; }
  void show() { Hidden = false; }
};

enum class MinimapCorner { TopLeft, TopRight, BottomLeft, BottomRight };
const EnumDesc& describeEnum(MinimapCorner*);

class Minimap : public Component {
  LR_COMPONENT(Minimap)
 public:
  Ref<GameObject> Target;
  float Range = 80;              // metres from the target to the map's edge
  bool RotateWithTarget = true;  // the target's heading points up; otherwise north (+z) does
  float Size = 220;              // pixels at a 720-pixel-high screen
  MinimapCorner Corner = MinimapCorner::TopRight;

  static void describe(TypeBuilder<Minimap>& t) {
    t.field("Target", &Minimap::Target);
    t.field("Range", &Minimap::Range);
    t.field("RotateWithTarget", &Minimap::RotateWithTarget);
    t.field("Size", &Minimap::Size);
    t.field("Corner", &Minimap::Corner);
  }

  void setTarget(GameObject* target);
  GameObject* target() const { return Target.get(); }

  struct Icon {
    const MinimapItem* item;
    Vec2 offset;    // metres from the target on the ground: x to the map's right, y up it
    Vec2 position;  // on the map, -1..1 each way (0, 0 is the target)
    Color colour;
    float size;
    bool isTarget;  // the target's own item
    bool goal;      // a goal item
    bool pinned;    // a goal beyond the map's square, moved onto its edge in its direction
  };
  // The icons of the visible items within Range of the target, and of every visible goal
  // wherever it lies (nearest first); none without a target. Hidden items and inactive
  // objects are left out.
  std::vector<Icon> icons() const;
  // The ground point at the map's centre and the map's turn (degrees about +y), for drawing.
  Vec3 centre() const;
  float heading() const;

  // The scene's first active minimap, or nullptr.
  static Minimap* current(const World& world);
};

}  // namespace lr
