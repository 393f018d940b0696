#pragma once
// Images from outside (downloads, the device cache): the header is read first, and a picture of
// absurd dimensions is refused before any pixel is decoded, so a small hostile file cannot ask
// for gigabytes of memory.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/texture.h"

namespace lr {

struct ImageLimits {
  int maxSide = 2048;
  static ImageLimits icon() { return {1024}; }
};

// PNG or JPEG bytes as a texture; nullptr and `*error` when they are not an image this decoder
// reads or when a side is 0 or larger than the limit.
std::shared_ptr<const Texture> decodeImage(std::string_view bytes, std::string name,
                                           ImageLimits limits, std::string* error = nullptr);

// The whole texture as a sprite, pivot at the centre, at `pixelsPerUnit`.
std::shared_ptr<const Sprite> decodeSprite(std::string_view bytes, std::string name,
                                           ImageLimits limits, float pixelsPerUnit,
                                           std::string* error = nullptr);

}  // namespace lr
