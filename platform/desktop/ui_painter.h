#pragma once
// Draws the interface model with Dear ImGui draw lists: every active canvas in sort order,
// each object's image (colour, sprite texture, fill as a partial bar or pie) and text, buttons
// in their normal / hovered / pressed / not-interactable looks, and sliders as a track with a
// fill and a handle. Rectangles come from the model's layout, in window pixels.
// Every frame first lists what would be drawn, then drops the pieces a later fully opaque plain
// rectangle (a panel, a backdrop) covers or that lie off the screen: the software rasteriser
// pays for every pixel, covered or not.

#include <map>
#include <memory>
#include <vector>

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
  UiPainter();
  ~UiPainter();  // needs the GL context still current
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // `pointer` gives the hovered and pressed controls; may be null.
  void paint(World& world, ImDrawList& list, ImFont* font, Vec2 screen,
             const PointerRouter* pointer);
  size_t textureCount() const { return textures_.size(); }

  struct Stats {
    int drawn = 0;    // objects that drew something
    int skipped = 0;  // objects with something to draw, but covered or off the screen
  };
  const Stats& lastFrame() const { return stats_; }

 private:
  struct Piece;
  void collect(GameObject& object, ImFont* font, Vec2 screen);
  void cull(Vec2 screen);
  void paintPiece(const Piece& piece, ImDrawList& list, ImFont* font, Vec2 screen,
                  const PointerRouter* pointer);
  unsigned textureFor(const std::shared_ptr<const Texture>& texture);
  void dropUnusedTextures();

  struct GlTexture {
    std::weak_ptr<const Texture> source;
    unsigned id = 0;
  };
  std::map<const Texture*, GlTexture> textures_;
  std::vector<Piece> pieces_;  // this frame's, in drawing order
  Stats stats_;
};

}  // namespace lr::desktop
