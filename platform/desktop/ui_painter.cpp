#include "platform/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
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
  auto byte = [](float v) { return static_cast<int>(std::lround(clamp01(v) * 255)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color tint(Color c, float rgb, float a = 1) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }

// A point of the unit square (0..1, y up) to window pixels (y down).
struct Mapper {
  ScreenRect r;
  float screenHeight;
  ImVec2 uvMin, uvMax;  // uvMin is the top-left texel
  ImVec2 pos(Vec2 u) const { return {r.x + u.x * r.width, screenHeight - (r.y + u.y * r.height)}; }
  ImVec2 uv(Vec2 u) const {
    return {uvMin.x + u.x * (uvMax.x - uvMin.x), uvMax.y + u.y * (uvMin.y - uvMax.y)};
  }
};

// Where the ray from `pivot` at `angle` (radians, 0 = +x, counter-clockwise) leaves the unit
// square.
Vec2 squareExit(Vec2 pivot, float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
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
  const int o = ((origin % 4) + 4) % 4;
  if (method == FillMethod::Radial360) {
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
  const int steps = std::max(2, static_cast<int>(64 * amount * sweep / (2 * kPi)) + 1);
  for (int i = 0; i <= steps; ++i) {
    const float a = from + direction * sweep * amount * static_cast<float>(i) / steps;
    fan.push_back(squareExit(pivot, a));
  }
  return fan;
}

void addTexturedFan(ImDrawList& list, const std::vector<Vec2>& fan, const Mapper& m, ImU32 col) {
  const int triangles = static_cast<int>(fan.size()) - 2;
  if (triangles <= 0) return;
  list.PrimReserve(triangles * 3, static_cast<int>(fan.size()));
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (const Vec2& u : fan) list.PrimWriteVtx(m.pos(u), m.uv(u), col);
  for (int i = 0; i < triangles; ++i) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 2));
  }
}

ImVec2 alignText(TextAnchor anchor, const ImVec2& size, const ScreenRect& r, float screenH) {
  const int a = static_cast<int>(anchor);
  const int column = a % 3, row = a / 3;  // row 0 = upper
  const float left = r.x, top = screenH - (r.y + r.height);
  const float x = left + (r.width - size.x) * 0.5f * static_cast<float>(column);
  const float y = top + (r.height - size.y) * 0.5f * static_cast<float>(row);
  return {x, y};
}

}  // namespace

UiPainter::~UiPainter() {
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

unsigned UiPainter::textureFor(const std::shared_ptr<const Texture>& texture) {
  auto it = textures_.find(texture.get());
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
  dropUnusedTextures();
  for (Canvas* c : rootCanvasesInDrawOrder(world))
    paintObject(c->gameObject(), list, font, screen, pointer);
}

void UiPainter::paintObject(GameObject& object, ImDrawList& list, ImFont* font, Vec2 screen,
                            const PointerRouter* pointer) {
  if (!object.activeInHierarchy()) return;
  const float alpha = groupAlpha(object);
  const ScreenRect r = screenRect(object, screen);
  const Button* button = object.getComponent<Button>();

  if (const Image* image = object.getComponent<Image>(); image && image->enabled() && alpha > 0) {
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
      const float tw = static_cast<float>(std::max(tex->width(), 1));
      const float th = static_cast<float>(std::max(tex->height(), 1));
      m.uvMin = {s.x / tw, s.y / th};
      m.uvMax = {(s.x + s.width) / tw, (s.y + s.height) / th};
      textureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(textureFor(tex)));
    } else {
      // The atlas's white texel draws a plain colour.
      const ImVec2 white = atlas.TexUvWhitePixel;
      m.uvMin = m.uvMax = white;
    }
    const ImU32 col = toImColor(colour, alpha);
    list.PushTextureID(textureId);
    if (image->Type == ImageType::Filled) {
      const auto poly =
          fillPolygon(image->Fill, image->FillOrigin, image->FillClockwise, image->fillAmount());
      if (image->Fill == FillMethod::Horizontal || image->Fill == FillMethod::Vertical) {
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
    const ImVec2 a{r.x, midY - h / 2}, b{r.x + r.width, midY + h / 2};
    list.AddRectFilled(a, b, toImColor({0.2f, 0.2f, 0.2f, 0.8f}, alpha * fade), h / 2);
    list.AddRectFilled(a, {r.x + r.width * t, b.y}, toImColor({0.9f, 0.9f, 0.9f, 1}, alpha * fade),
                       h / 2);
    list.AddCircleFilled({r.x + r.width * t, midY}, std::max(6.0f, r.height * 0.5f),
                         toImColor(Color::white(), alpha * fade));
  }

  if (const Text* text = object.getComponent<Text>();
      text && text->enabled() && alpha > 0 && !text->text().empty() && font) {
    const Canvas* canvas = canvasOf(object);
    const float scale = canvas ? canvas->scaleFactor(screen) : 1.0f;
    const float size = std::max(1.0f, static_cast<float>(text->FontSize) * scale);
    const ImU32 col = toImColor(text->color(), alpha);
    // Line by line, so that each line follows the alignment.
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string& s = text->text();
    for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(s.substr(start, nl - start));
    lines.push_back(s.substr(start));
    const float wrap = std::max(r.width, size);
    std::vector<ImVec2> sizes;
    ImVec2 block{0, 0};
    for (const std::string& line : lines) {
      ImVec2 ls = font->CalcTextSizeA(size, FLT_MAX, wrap, line.c_str());
      ls.y = std::max(ls.y, size);
      sizes.push_back(ls);
      block.x = std::max(block.x, ls.x);
      block.y += ls.y;
    }
    const ImVec2 origin = alignText(text->Alignment, block, r, screen.y);
    const int column = static_cast<int>(text->Alignment) % 3;
    float y = origin.y;
    for (size_t i = 0; i < lines.size(); ++i) {
      const float x = origin.x + (block.x - sizes[i].x) * 0.5f * static_cast<float>(column);
      list.AddText(font, size, {x, y}, col, lines[i].c_str(), nullptr, wrap);
      y += sizes[i].y;
    }
  }

  // Later siblings draw on top; nested canvases draw with the canvas above them.
  for (GameObject* child : object.children()) paintObject(*child, list, font, screen, pointer);
}

}  // namespace lr::desktop
