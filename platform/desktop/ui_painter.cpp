/*
 * Paints the world's canvases into an ImGui draw list. Each pass walks the object trees in draw
 * order and records a piece for each object with something to show, then runs back to front over
 * the pieces to mark those that cannot be seen, and finally draws the rest front-most last.
 * Rectangles have y up while ImGui has y down, so the helpers convert at the point of use. GL
 * textures are made on first use and cached by the address of their source, with a weak reference
 * telling when that source has died. Painting therefore needs a current GL context.
 */
#include "platform/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui.h"

namespace lr::desktop {

namespace {

ImU32 toImColor(Color c, float alpha = 1) {
  // Clamped, then rounded to nearest: 0.5 gives 127.5 and so 128. Group alpha is multiplied in
  // before the clamp.
  auto byte = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color tint(Color c, float rgb, float a = 1) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }

// A point of the unit square (0..1, y up) to window pixels (y down).
struct Mapper {
  ScreenRect r;
  float screenHeight;
  ImVec2 uvMin, uvMax;  // uvMin is the top-left texel
  // For a rectangle at (10, 20) sized 100 by 50 on a screen 600 high, the unit point (0, 1) lands
  // at (10, 530), its top-left corner.
  ImVec2 pos(Vec2 u) const { return {r.x + u.x * r.width, screenHeight - (r.y + u.y * r.height)}; }
  ImVec2 uv(Vec2 u) const {
    // Texture v grows downwards, so the unit square's top edge (u.y = 1) takes uvMin.y and its
    // bottom edge takes uvMax.y.
    return {uvMin.x + u.x * (uvMax.x - uvMin.x), uvMax.y + u.y * (uvMin.y - uvMax.y)};
  }
};

// Where the ray from `pivot` at `angle` (radians, 0 = +x, counter-clockwise) leaves the unit
// square.
Vec2 squareExit(Vec2 pivot, float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  // Takes the nearest edge the ray heads for, given a pivot inside or on the square. From the
  // centre at 45 degrees both edges are 0.707 away, which gives the corner (1, 1). The thresholds
  // matter for pivots on an edge: cos(pi / 2) comes out as a tiny negative number, and from x = 0
  // that would give a distance of 0 and collapse a vertical ray onto its pivot.
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - pivot.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -pivot.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - pivot.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -pivot.y / dy);
  return {pivot.x + dx * t, pivot.y + dy * t};
}

// The filled part of the unit square as a triangle fan (first point is the fan's centre), or
// as a rectangle for the linear fills.
std::vector<Vec2> fillPolygon(FillMethod method, int origin, bool clockwise, float amount) {
  // Both linear fills list their corners as bottom-left, top-left, top-right, bottom-right;
  // paintPiece relies on indices 1 and 3 being the top-left and bottom-right. Origin 1 fills from
  // the right or the top, other values from the left or the bottom.
  if (method == FillMethod::Horizontal) {
    return origin == 1 ? std::vector<Vec2>{{1 - amount, 0}, {1 - amount, 1}, {1, 1}, {1, 0}}
                       : std::vector<Vec2>{{0, 0}, {0, 1}, {amount, 1}, {amount, 0}};
  }
  if (method == FillMethod::Vertical) {
    return origin == 1 ? std::vector<Vec2>{{0, 1 - amount}, {0, 1}, {1, 1}, {1, 1 - amount}}
                       : std::vector<Vec2>{{0, 0}, {0, amount}, {1, amount}, {1, 0}};
  }
  Vec2 pivot{0.5f, 0.5f};
  float start = 0, sweep = 2 * kPi;
  // Wraps any origin into 0..3, negatives included: -1 becomes 3.
  const int o = ((origin % 4) + 4) % 4;
  if (method == FillMethod::Radial360) {
    // Angles are where the fill begins. Origin 2 going clockwise with amount 0.25 runs from
    // straight up to straight right, the top-right quarter.
    const float starts[4] = {-kPi / 2, kPi, kPi / 2, 0};  // bottom, left, top, right
    start = starts[o];
  } else if (method == FillMethod::Radial180) {
    const Vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
    pivot = pivots[o];
    start = starts[o];
    sweep = kPi;
  } else {  // Radial90, from a corner: bottom-left, top-left, top-right, bottom-right
    const Vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
    pivot = pivots[o];
    start = starts[o];
    sweep = kPi / 2;
  }
  // Counter-clockwise sweeps start at the other end of the range.
  if (!clockwise && method != FillMethod::Radial360) start -= sweep;
  const float direction = clockwise ? -1.0f : 1.0f;
  const float from = (!clockwise && method != FillMethod::Radial360) ? start + sweep : start;
  std::vector<Vec2> fan{pivot};
  // The segment count follows the angle covered: a full circle gets 65, a full quarter turn 17,
  // and a sliver still gets 2.
  const int steps = std::max(2, static_cast<int>(64 * amount * sweep / (2 * kPi)) + 1);
  for (int i = 0; i <= steps; ++i) {
    const float a = from + direction * sweep * amount * static_cast<float>(i) / steps;
    fan.push_back(squareExit(pivot, a));
  }
  return fan;
}

void addTexturedFan(ImDrawList& list, const std::vector<Vec2>& fan, const Mapper& m, ImU32 col) {
  // A fan of n points, centre included, makes n - 2 triangles; fewer than three points draw
  // nothing.
  const int triangles = static_cast<int>(fan.size()) - 2;
  if (triangles <= 0) return;
  list.PrimReserve(triangles * 3, static_cast<int>(fan.size()));
  // Read after PrimReserve, which may restart the vertex numbering when 16-bit indices would run
  // out.
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (const Vec2& u : fan) list.PrimWriteVtx(m.pos(u), m.uv(u), col);
  for (int i = 0; i < triangles; ++i) {
    // Every triangle shares the centre, vertex 0 of the fan, and joins two neighbouring rim
    // points.
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 2));
  }
}

ImVec2 alignText(TextAnchor anchor, const ImVec2& size, const ScreenRect& r, float screenH) {
  // Needs the anchors numbered row by row from the upper left, three to a row. Half the spare
  // space is added per step: a block 40 wide in a width of 100 is shifted by 0, 30 or 60.
  const int a = static_cast<int>(anchor);
  const int column = a % 3, row = a / 3;  // row 0 = upper
  const float left = r.x, top = screenH - (r.y + r.height);
  const float x = left + (r.width - size.x) * 0.5f * static_cast<float>(column);
  const float y = top + (r.height - size.y) * 0.5f * static_cast<float>(row);
  return {x, y};
}

// Window-pixel boxes (y down) for the cover test.
struct Box {
  float x0, y0, x1, y1;
  // Edges are inclusive in both tests: equal boxes count as inside each other, and boxes that only
  // touch count as outside.
  bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  bool outside(const Box& o) const { return x1 <= o.x0 || y1 <= o.y0 || x0 >= o.x1 || y0 >= o.y1; }
};

Box boxOf(const ScreenRect& r, float screenH) {
  return {r.x, screenH - (r.y + r.height), r.x + r.width, screenH - r.y};
}

}  // namespace

// A text's lines placed in its rectangle, in window pixels (y down).
struct TextLayout {
  float size = 0, wrap = 0;
  std::vector<std::string> lines;
  std::vector<ImVec2> at;
  ImVec2 min{0, 0}, max{0, 0};  // the block's extent, which may overflow the rectangle
};

TextLayout layoutText(const Text& text, const ScreenRect& r, ImFont& font, float scale,
                      float screenH) {
  TextLayout t;
  t.size = std::max(1.0f, static_cast<float>(text.FontSize) * scale);
  // Line by line, so that each line follows the alignment.
  size_t start = 0;
  const std::string& s = text.text();
  // Empty lines are kept, so "a\n\nb" yields three lines and a trailing newline yields an empty
  // last one.
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
    t.lines.push_back(s.substr(start, nl - start));
  t.lines.push_back(s.substr(start));
  // ImGui takes a wrap width of 0 as no wrapping, so a rectangle without width falls back to one
  // font size.
  t.wrap = std::max(r.width, t.size);
  std::vector<ImVec2> sizes;
  ImVec2 block{0, 0};
  for (const std::string& line : t.lines) {
    // Measured with the wrap width that paintPiece draws with, so a line that wraps reserves the
    // height of all its rows.
    ImVec2 ls = font.CalcTextSizeA(t.size, FLT_MAX, t.wrap, line.c_str());
    ls.y = std::max(ls.y, t.size);
    sizes.push_back(ls);
    block.x = std::max(block.x, ls.x);
    block.y += ls.y;
  }
  const ImVec2 origin = alignText(text.Alignment, block, r, screenH);
  const int column = static_cast<int>(text.Alignment) % 3;
  float y = origin.y;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    // The block is aligned in the rectangle first, then each line within the block by the same
    // column. A line that wraps is placed as one unit, so its rows share a left edge.
    t.at.push_back({origin.x + (block.x - sizes[i].x) * 0.5f * static_cast<float>(column), y});
    y += sizes[i].y;
  }
  t.min = origin;
  t.max = {origin.x + block.x, origin.y + block.y};
  return t;
}

// One object's drawing for a single pass. The object is a plain pointer, so nothing may destroy it
// between collect and paintPiece.
struct UiPainter::Piece {
  GameObject* object = nullptr;
  ScreenRect rect;
  float alpha = 1;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // what it draws, in window pixels (y down)
  bool image = false, slider = false, covers = false, hidden = false;
  std::optional<TextLayout> text;
};

UiPainter::UiPainter() = default;

UiPainter::~UiPainter() {
  // Deleting GL textures needs their context to be current still, so the painter must go before
  // the context does.
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

unsigned UiPainter::textureFor(const std::shared_ptr<const Texture>& texture) {
  auto it = textures_.find(texture.get());
  // The address alone does not prove a match, because a new texture can be allocated where a dead
  // one was. An expired source means the cached pixels belong to the old one, so the entry is
  // replaced.
  if (it != textures_.end() && !it->second.source.expired()) return it->second.id;
  if (it != textures_.end()) {
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are uploaded tightly packed, whatever alignment was set before.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels().data());
  glBindTexture(GL_TEXTURE_2D, 0);
  textures_[texture.get()] = {texture, id};
  return id;
}

void UiPainter::dropUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void UiPainter::paint(World& world, ImDrawList& list, ImFont* font, Vec2 screen,
                      const PointerRouter* pointer) {
  // Runs before anything is queued: the draw list names textures by id, so sweeping later could
  // delete one that this pass still refers to.
  dropUnusedTextures();
  pieces_.clear();
  for (Canvas* c : rootCanvasesInDrawOrder(world)) collect(c->gameObject(), font, screen);
  cull(screen);
  stats_ = {};
  for (Piece& piece : pieces_) {
    if (piece.hidden) {
      ++stats_.skipped;
      continue;
    }
    ++stats_.drawn;
    paintPiece(piece, list, font, screen, pointer);
  }
}

void UiPainter::collect(GameObject& object, ImFont* font, Vec2 screen) {
  // An inactive object ends the walk here, which leaves out its whole subtree.
  if (!object.activeInHierarchy()) return;
  Piece piece;
  piece.object = &object;
  piece.alpha = groupAlpha(object);
  piece.rect = screenRect(object, screen);
  const Box box = boxOf(piece.rect, screen.y);
  piece.x0 = box.x0, piece.y0 = box.y0, piece.x1 = box.x1, piece.y1 = box.y1;
  const Image* image = object.getComponent<Image>();
  piece.image = image && image->enabled() && piece.alpha > 0;
  // Group alpha counts towards opacity: a colour with alpha 1 in a group at 0.9 is no cover.
  if (piece.image) {
    // A plain, whole, fully opaque rectangle hides everything drawn before it underneath.
    piece.covers = image->Type == ImageType::Simple && !image->sprite() &&
                   image->color().a * piece.alpha >= 1.0f;
  }
  if (object.getComponent<Slider>()) {
    // The handle reaches past the rectangle by its radius.
    const float reach = std::max(6.0f, piece.rect.height * 0.5f);
    piece.slider = true;
    piece.x0 -= reach, piece.y0 -= reach, piece.x1 += reach, piece.y1 += reach;
  }
  if (const Text* text = object.getComponent<Text>();
      text && text->enabled() && piece.alpha > 0 && !text->text().empty() && font) {
    const Canvas* canvas = canvasOf(object);
    piece.text =
        layoutText(*text, piece.rect, *font, canvas ? canvas->scaleFactor(screen) : 1.0f, screen.y);
    // Text may overflow its rectangle, so the box grows to take it in; otherwise overflowing text
    // could be culled while visible.
    piece.x0 = std::min(piece.x0, piece.text->min.x);
    piece.y0 = std::min(piece.y0, piece.text->min.y);
    piece.x1 = std::max(piece.x1, piece.text->max.x);
    piece.y1 = std::max(piece.y1, piece.text->max.y);
  }
  // The parent is recorded before its children, which puts it behind them.
  if (piece.image || piece.slider || piece.text) pieces_.push_back(std::move(piece));
  // Later siblings draw on top; nested canvases draw with the canvas above them.
  for (GameObject* child : object.children()) collect(*child, font, screen);
}

void UiPainter::cull(Vec2 screen) {
  // Back to front: a piece wholly inside a cover drawn after it, or wholly off the screen, is
  // never seen. Covers are few (panels and backgrounds), so a list is enough.
  const Box view{0, 0, screen.x, screen.y};
  std::vector<Box> covers;
  for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
    // The test comes before this piece joins the covers, so a piece never hides itself.
    const Box box{it->x0, it->y0, it->x1, it->y1};
    it->hidden = box.outside(view) || std::any_of(covers.begin(), covers.end(),
                                                  [&](const Box& c) { return box.inside(c); });
    // Only the rectangle covers, not the box widened for a handle or overflowing text. A hidden
    // cover can be left out: whatever lies inside it is also off the screen or inside the cover
    // that hid it.
    if (!it->hidden && it->covers) covers.push_back(boxOf(it->rect, screen.y));
  }
}

void UiPainter::paintPiece(const Piece& piece, ImDrawList& list, ImFont* font, Vec2 screen,
                           const PointerRouter* pointer) {
  GameObject& object = *piece.object;
  const float alpha = piece.alpha;
  const ScreenRect r = piece.rect;
  const Button* button = object.getComponent<Button>();

  if (const Image* image = object.getComponent<Image>(); piece.image) {
    Color colour = image->color();
    if (button) {
      // The usual tints: hovered a touch darker, pressed darker, not interactable faded.
      if (!button->acceptsInput())
        colour = tint(colour, 0.78f, 0.5f);
      else if (pointer && pointer->isArmed(*button))
        colour = tint(colour, 0.78f);
      else if (pointer && pointer->hovered() == button)
        colour = tint(colour, 0.96f);
    }
    Mapper m{r, screen.y, {0, 0}, {1, 1}};
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImTextureID textureId = atlas.TexID;
    if (auto sprite = image->sprite()) {
      const auto& tex = sprite->texture();
      const SpriteRect s = sprite->rect();
      // The floor of 1 avoids dividing by zero. A sprite at (32, 0) sized 32 by 32 in a 64 by 64
      // texture gets uv (0.5, 0) to (1, 0.5).
      const float tw = static_cast<float>(std::max(tex->width(), 1));
      const float th = static_cast<float>(std::max(tex->height(), 1));
      m.uvMin = {s.x / tw, s.y / th};
      m.uvMax = {(s.x + s.width) / tw, (s.y + s.height) / th};
      textureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(textureFor(tex)));
    } else {
      // The atlas's white texel draws a plain colour.
      const ImVec2 white = atlas.TexUvWhitePixel;
      // With both corners equal, every point maps to that one texel, so the fill code below needs
      // no separate path for plain colours.
      m.uvMin = m.uvMax = white;
    }
    const ImU32 col = toImColor(colour, alpha);
    // The fan writes raw vertices that use whichever texture is current, so it must be pushed
    // first and popped afterwards.
    list.PushTextureID(textureId);
    if (image->Type == ImageType::Filled) {
      const auto poly =
          fillPolygon(image->Fill, image->FillOrigin, image->FillClockwise, image->fillAmount());
      if (image->Fill == FillMethod::Horizontal || image->Fill == FillMethod::Vertical) {
        // Position and uv are cut at the same unit points, so a partial fill reveals part of the
        // picture instead of squeezing all of it.
        if (image->fillAmount() > 0)
          list.AddImage(textureId, m.pos(poly[1]), m.pos(poly[3]), m.uv(poly[1]), m.uv(poly[3]),
                        col);
      } else if (image->fillAmount() > 0) {
        addTexturedFan(list, poly, m, col);
      }
    } else {
      list.AddImage(textureId, m.pos({0, 1}), m.pos({1, 0}), m.uv({0, 1}), m.uv({1, 0}), col);
    }
    list.PopTextureID();
  }

  if (const Slider* slider = object.getComponent<Slider>()) {
    // A track, the filled part up to the value, and a handle at the value.
    const float t = slider->normalizedValue();
    const float fade = slider->acceptsInput() ? 1.0f : 0.5f;
    const float midY = screen.y - r.center().y;
    const float h = std::max(4.0f, r.height * 0.3f);
    // The track is centred on the rectangle's middle and at least 4 pixels high; a height of 40
    // gives 12.
    const ImVec2 a{r.x, midY - h / 2}, b{r.x + r.width, midY + h / 2};
    list.AddRectFilled(a, b, toImColor({0.2f, 0.2f, 0.2f, 0.8f}, alpha * fade), h / 2);
    list.AddRectFilled(a, {r.x + r.width * t, b.y}, toImColor({0.9f, 0.9f, 0.9f, 1}, alpha * fade),
                       h / 2);
    // At value 0 or 1 the handle is centred on the track's end, so it sticks out by its radius,
    // which collect has allowed for.
    list.AddCircleFilled({r.x + r.width * t, midY}, std::max(6.0f, r.height * 0.5f),
                         toImColor(Color::white(), alpha * fade));
  }

  if (const Text* text = object.getComponent<Text>(); piece.text) {
    const TextLayout& t = *piece.text;
    const ImU32 col = toImColor(text->color(), alpha);
    for (size_t i = 0; i < t.lines.size(); ++i)
      list.AddText(font, t.size, t.at[i], col, t.lines[i].c_str(), nullptr, t.wrap);
  }
}

}  // namespace lr::desktop
