/*
 * Places the scene's items on a flat map around one target. icons() takes centre and heading from
 * that target, turns each item's x/z distance into map axes, divides by Range and sorts the
 * result. Nothing is kept between calls, so each call searches the world again, and the icons hold
 * plain pointers to the items, good only while those items exist.
 */
#include "platform/kits/minimap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {

const EnumDesc& describeEnum(MinimapCorner*) {
  static const EnumDesc d{"MinimapCorner",
                          {{"TopLeft", 0}, {"TopRight", 1}, {"BottomLeft", 2}, {"BottomRight", 3}}};
  return d;
}

void Minimap::setTarget(GameObject* target) {
  Target = target ? Ref<GameObject>(*target) : Ref<GameObject>();
}

Vec3 Minimap::centre() const {
  const GameObject* t = Target.get();
  return t ? t->transform().position() : Vec3{};
}

float Minimap::heading() const {
  const GameObject* t = Target.get();
  if (!t || !RotateWithTarget) return 0;
  const Vec3 f = t->transform().forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

std::vector<Minimap::Icon> Minimap::icons() const {
  std::vector<Icon> out;
  const GameObject* target = Target.get();
  if (!target || Range <= 0) return out;
  const Vec3 c = centre();
  const float turn = -heading() * kDeg2Rad;  // undo the target's heading: it points up
  const float cs = std::cos(turn), sn = std::sin(turn);
  for (const MinimapItem* item : world().findObjectsOfType<MinimapItem>()) {
    if (!item->isActiveAndEnabled() || item->Hidden) continue;
    const Vec3 p = item->transform().position();
    const float dx = p.x - c.x, dz = p.z - c.z;
    if (!item->Goal && dx * dx + dz * dz > Range * Range) continue;
    // A target facing +x has heading 90, so cs is 0 and sn is -1: an item 10 m further along +x
    // lands at (0, 10), straight up.
    const Vec2 offset{dx * cs + dz * sn, -dx * sn + dz * cs};
    Vec2 position{offset.x / Range, offset.y / Range};
    // Beyond the square: scaled back along its direction until it touches the edge.
    const float reach = std::max(std::abs(position.x), std::abs(position.y));
    const bool pinned = reach > 1;
    // With Range 80, a goal at offset (120, 40) gives (1.5, 0.5), so reach is 1.5 and it moves to
    // (1, 0.33). Its offset keeps the true distance for the sort.
    if (pinned) position = position * (1 / reach);
    out.push_back({item, offset, position, item->Colour, item->IconSize,
                   &item->gameObject() == target, item->Goal, pinned});
  }
  std::sort(out.begin(), out.end(), [](const Icon& a, const Icon& b) {
    return a.offset.x * a.offset.x + a.offset.y * a.offset.y <
           b.offset.x * b.offset.x + b.offset.y * b.offset.y;
  });
  return out;
}

Minimap* Minimap::current(const World& world) {
  for (Minimap* m : world.findObjectsOfType<Minimap>())
    if (m->isActiveAndEnabled()) return m;
  return nullptr;
}

}  // namespace lr
