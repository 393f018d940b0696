/*
 * Turns encoded image bytes into a texture or a sprite through a row of checks, the cheapest
 * first; the first one that fails sets the error text and returns null.
 */
#include "platform/sdk/image_decode.h"

#include <stb_image.h>

#include <climits>

namespace lr {

std::shared_ptr<const Texture> decodeImage(std::string_view bytes, std::string name,
                                           ImageLimits limits, std::string* error) {
  // stb_image takes the length as an int, so a larger buffer has to be turned away before the cast
  // below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (error) *error = name + ": no image data";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &w, &h, &channels) == 0) {
    if (error) *error = name + ": not an image (" + stbi_failure_reason() + ")";
    return nullptr;
  }
  // The limit itself is allowed: with maxSide 1024, a 1024x1024 picture goes on to decoding and a
  // 1025x10 one is refused.
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide) {
    if (error)
      *error = name + ": " + std::to_string(w) + "x" + std::to_string(h) +
               " pixels is outside 1.." + std::to_string(limits.maxSide) + " a side";
    return nullptr;
  }
  return Texture::decode(bytes, std::move(name), error);
}

std::shared_ptr<const Sprite> decodeSprite(std::string_view bytes, std::string name,
                                           ImageLimits limits, float pixelsPerUnit,
                                           std::string* error) {
  auto texture = decodeImage(bytes, std::move(name), limits, error);
  if (!texture) return nullptr;
  return Sprite::fromTexture(std::move(texture), pixelsPerUnit);
}

}  // namespace lr
