#pragma once
// Draws the interface model with Dear ImGui draw lists: every active canvas in sort order,
// each object's image (colour, sprite texture, fill as a partial bar or pie) and text, buttons
// in their normal / hovered / pressed / not-interactable looks, and sliders as a track with a
// fill and a handle. Rectangles come from the model's layout, in window pixels.

#include <map>
#include <memory>

#include "platform/engine/math.h"

struct ImDrawList;
struct ImFont;

namespace lr {
class GameObject;
class PointerRouter;
class Texture;
class World;
}  // namespace lr

namespace lr::desktop {

class UiPainter {
 public:
  UiPainter() = default;
  ~UiPainter();  // needs the GL context still current
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // `pointer` gives the hovered and pressed controls; may be null.
  void paint(World& world, ImDrawList& list, ImFont* font, Vec2 screen,
             const PointerRouter* pointer);
  size_t textureCount() const { return textures_.size(); }

 private:
  void paintObject(GameObject& object, ImDrawList& list, ImFont* font, Vec2 screen,
                   const PointerRouter* pointer);
  unsigned textureFor(const std::shared_ptr<const Texture>& texture);
  void dropUnusedTextures();

  struct GlTexture {
    std::weak_ptr<const Texture> source;
    unsigned id = 0;
  };
  std::map<const Texture*, GlTexture> textures_;
};

}  // namespace lr::desktop
