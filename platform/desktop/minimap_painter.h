#pragma once
// Draws the minimap in its screen corner: the top-down view (a texture the scene renderer
// made), a frame around it, and the item icons where the model puts them; the target's own
// icon is an arrow pointing up, a goal is a diamond, or an arrowhead at the frame pointing
// its way while it lies beyond the map.

#include "platform/engine/math.h"

struct ImDrawList;

namespace lr {
class Minimap;
}

namespace lr::desktop {

// The map's square in window pixels (top-left corner, y down) and its side.
struct MinimapRect {
  Vec2 topLeft;
  float side = 0;
};
MinimapRect minimapRect(const Minimap& map, Vec2 screen);
// The texture's side in pixels for that screen (the map's size, no larger than the screen).
int minimapTextureSize(const Minimap& map, Vec2 screen);

void paintMinimap(ImDrawList& list, const Minimap& map, unsigned texture, Vec2 screen);

}  // namespace lr::desktop
