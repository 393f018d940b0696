/*
 * Places the minimap's square on the screen and draws it back to front into an ImGui list: view
 * texture, frame, then the icons clipped to the square. The rectangle is worked out afresh from
 * the map's settings and the screen, and the texture size comes from the same function, so the
 * texture matches the pixels it covers. Lengths given for a 720 pixel high screen grow with the
 * height.
 */
#include "platform/desktop/minimap_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/kits/minimap.h"

namespace lr::desktop {

namespace {

ImU32 colourOf(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// A goal on the map: a diamond with a dark rim. One pinned to the edge is an arrowhead at the
// edge, pointing the way to go (`dir`, in screen axes, y down).
void paintGoal(ImDrawList& list, ImVec2 at, float s, bool pinned, ImVec2 dir, ImU32 colour) {
  const ImU32 rim = IM_COL32(20, 20, 20, 230);
  if (!pinned) {
    const ImVec2 n{at.x, at.y - s}, e{at.x + s, at.y}, so{at.x, at.y + s}, w{at.x - s, at.y};
    list.AddQuadFilled(n, e, so, w, colour);
    list.AddQuad(n, e, so, w, rim, 2);
    return;
  }
  // `dir` turned by a quarter. With dir (0, -1) and s = 10 the tip lies 10 above `at`, and the
  // back corners lie 10 below it and 10 to either side.
  const ImVec2 side{-dir.y, dir.x};
  const ImVec2 tip{at.x + dir.x * s, at.y + dir.y * s};
  const ImVec2 l{at.x - dir.x * s + side.x * s, at.y - dir.y * s + side.y * s};
  const ImVec2 r{at.x - dir.x * s - side.x * s, at.y - dir.y * s - side.y * s};
  list.AddTriangleFilled(tip, l, r, colour);
  list.AddTriangle(tip, l, r, rim, 2);
}

}  // namespace

MinimapRect minimapRect(const Minimap& map, Vec2 screen) {
  const float scale = screen.y / 720.0f;
  // On a screen 1440 pixels high a Size of 200 becomes 400; a window narrower than that caps the
  // side at its width.
  const float side = std::min({map.Size * scale, screen.x, screen.y});
  const float margin = 16 * scale;
  const bool left = map.Corner == MinimapCorner::TopLeft || map.Corner == MinimapCorner::BottomLeft;
  const bool top = map.Corner == MinimapCorner::TopLeft || map.Corner == MinimapCorner::TopRight;
  return {{left ? margin : screen.x - margin - side, top ? margin : screen.y - margin - side},
          side};
}

int minimapTextureSize(const Minimap& map, Vec2 screen) {
  // At least 1, so a screen without height still gives a valid texture size.
  return std::max(1, static_cast<int>(std::lround(minimapRect(map, screen).side)));
}

void paintMinimap(ImDrawList& list, const Minimap& map, unsigned texture, Vec2 screen) {
  const MinimapRect r = minimapRect(map, screen);
  const ImVec2 a{r.topLeft.x, r.topLeft.y}, b{r.topLeft.x + r.side, r.topLeft.y + r.side};
  const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
  list.AddImage(id, a, b, {0, 1}, {1, 0});  // GL textures start at the bottom row
  list.AddRect(a, b, IM_COL32(255, 255, 255, 220), 0, 0, std::max(2.0f, r.side / 110));
  const float half = r.side / 2, scale = screen.y / 720.0f;
  const ImVec2 centre{a.x + half, a.y + half};
  list.PushClipRect(a, b, true);
  for (const Minimap::Icon& icon : map.icons()) {
    // Positions count in half sides from the centre with y up: on a 200 pixel map (0.5, 0.5) lands
    // 50 right of the centre and 50 above it.
    ImVec2 at{centre.x + icon.position.x * half, centre.y - icon.position.y * half};
    const float s = std::max(3.0f, icon.size * scale * 0.5f);
    if (icon.goal) {
      const float g = s * 1.4f;
      ImVec2 dir{0, -1};
      if (icon.pinned) {
        // Kept whole inside the frame, however far the goal lies.
        at.x = std::clamp(at.x, a.x + g + 2, b.x - g - 2);
        at.y = std::clamp(at.y, a.y + g + 2, b.y - g - 2);
        // The direction comes from the icon's own position, not the clamped one, with y flipped to
        // screen axes. A goal exactly at the centre has no direction and keeps the upward default.
        const float len = std::hypot(icon.position.x, icon.position.y);
        if (len > 0) dir = {icon.position.x / len, -icon.position.y / len};
      }
      paintGoal(list, at, g, icon.pinned, dir, colourOf(icon.colour));
    } else if (icon.isTarget) {
      list.AddTriangleFilled({at.x, at.y - s * 1.4f}, {at.x - s, at.y + s}, {at.x + s, at.y + s},
                             colourOf(icon.colour));
    } else {
      list.AddCircleFilled(at, s, colourOf(icon.colour));
      list.AddCircle(at, s, IM_COL32(0, 0, 0, 200));
    }
  }
  list.PopClipRect();
}

}  // namespace lr::desktop
