#pragma once
// Images for the interface: textures (RGBA8 pixels, decoded from PNG or JPEG) and sprites
// (a rectangle of a texture, or a plain colour). Both are shared, immutable resources.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace lr {

class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba,
          bool placeholder = false);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows top to bottom, 4 bytes a pixel.
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  Color pixel(int x, int y) const;
  // Made up for a file that could not be read or decoded.
  bool placeholder() const { return placeholder_; }

  // PNG or JPEG bytes (from a file or a download); nullptr and `*error` when undecodable.
  static std::shared_ptr<const Texture> decode(std::string_view bytes, std::string name,
                                               std::string* error = nullptr);
  static std::shared_ptr<const Texture> solid(Color colour, int width = 1, int height = 1);
  // The magenta and black checker that stands in for a missing image.
  static std::shared_ptr<const Texture> placeholderTexture(std::string name);

  // An image under assets/, decoded once and cached. A missing or undecodable file is an
  // error line and gives the placeholder (cached as well, so the line is written once).
  static std::shared_ptr<const Texture> load(std::string_view assetPath);
  static void clearCache();

 private:
  std::string name_;
  int width_, height_;
  std::vector<uint8_t> rgba_;
  bool placeholder_;
};

struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin at the texture's top-left
};

class Sprite {
 public:
  Sprite(std::string name, std::shared_ptr<const Texture> texture, SpriteRect rect,
         Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

  const std::string& name() const { return name_; }
  // Never null.
  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  SpriteRect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  bool placeholder() const { return texture_->placeholder(); }

  // The whole texture, pivot at the centre.
  static std::shared_ptr<const Sprite> fromTexture(std::shared_ptr<const Texture> texture,
                                                   float pixelsPerUnit = 100);
  static std::shared_ptr<const Sprite> solid(Color colour);
  // The sprite a scene string names, cached: an asset path ("ui/coin.png"), or "#rrggbb" /
  // "#rrggbbaa" for a plain colour. Missing files give the placeholder (see Texture::load).
  static std::shared_ptr<const Sprite> get(std::string_view spec);
  static void clearCache();

 private:
  std::string name_;
  std::shared_ptr<const Texture> texture_;
  SpriteRect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace lr
