/*
 * Turns encoded image bytes, plain colours and scene strings into shared, immutable textures and
 * sprites. Sprite::get takes the scene strings: a leading '#' gives a one-pixel solid texture,
 * other text goes through Texture::load, which reads the asset and has stb_image decode it. A load
 * that fails ends in a checker placeholder instead of null. Textures and sprites are cached in two
 * separate maps, and a sprite holds its own reference to its texture, so clearing the texture map
 * leaves existing sprites intact.
 */
#include "platform/ui/texture.h"

#include <stb_image.h>

#include <charconv>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace lr {

namespace {
// Adding a half before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp has to
// come first, since casting a float outside the byte's range is undefined.
uint8_t byteOf(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba,
                 bool placeholder)
    : name_(std::move(name)),
      width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      rgba_(std::move(rgba)),
      placeholder_(placeholder) {
  // pixel() indexes by width and height alone, so the buffer must match them. Missing bytes become
  // zero, which is transparent black, and surplus bytes are cut.
  rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // Rows follow each other without padding: in a texture 10 wide, (3, 2) starts at byte (2 * 10 +
  // 3) * 4 = 92.
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<const Texture> Texture::decode(std::string_view bytes, std::string name,
                                               std::string* error) {
  // stb_image takes the length as an int, so a larger buffer must be refused before the cast
  // below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = name + ": no image data";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image expand any source to RGBA; channels merely receives the file's own
  // count.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = name + ": " + stbi_failure_reason();
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return std::make_shared<const Texture>(std::move(name), w, h, std::move(rgba));
}

std::shared_ptr<const Texture> Texture::solid(Color c, int width, int height) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i)
    for (float v : {c.r, c.g, c.b, c.a}) rgba.push_back(byteOf(v));
  return std::make_shared<const Texture>("solid", width, height, std::move(rgba));
}

std::shared_ptr<const Texture> Texture::placeholderTexture(std::string name) {
  constexpr int kSize = 8;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Squares of 4 by 4: (5, 1) gives 1 + 0, odd, so black; (5, 6) gives 1 + 1, even, so
      // magenta.
      const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
      rgba.insert(rgba.end(), {uint8_t(magenta ? 255 : 0), 0, uint8_t(magenta ? 255 : 0), 255});
    }
  return std::make_shared<const Texture>(std::move(name), kSize, kSize, std::move(rgba), true);
}

namespace {
// std::less<> lets find take a string_view without building a string first.
std::map<std::string, std::shared_ptr<const Texture>, std::less<>>& textureCache() {
  static std::map<std::string, std::shared_ptr<const Texture>, std::less<>> c;
  return c;
}
std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>& spriteCache() {
  static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> c;
  return c;
}
}  // namespace

std::shared_ptr<const Texture> Texture::load(std::string_view assetPath) {
  auto& cache = textureCache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  const std::string name(assetPath);
  std::string error;
  std::shared_ptr<const Texture> tex;
  // A failed read and a failed decode both leave tex null and a reason in error, so the single
  // check below covers both.
  if (auto bytes = Resources().readText(assetPath, &error)) tex = decode(*bytes, name, &error);
  if (!tex) {
    Log::error("Image " + name + " could not be loaded: " + error);
    tex = placeholderTexture(name);
  }
  cache.emplace(name, tex);
  return tex;
}

void Texture::clearCache() { textureCache().clear(); }

// Null textures become a placeholder, which is what lets placeholder() dereference texture_
// unchecked. A pixelsPerUnit that is zero, negative or NaN becomes 100.
Sprite::Sprite(std::string name, std::shared_ptr<const Texture> texture, SpriteRect rect,
               Vec2 pivot, float pixelsPerUnit)
    : name_(std::move(name)),
      texture_(texture ? std::move(texture) : Texture::placeholderTexture("none")),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

std::shared_ptr<const Sprite> Sprite::fromTexture(std::shared_ptr<const Texture> texture,
                                                  float pixelsPerUnit) {
  // Name and size are read before the texture is moved away below. A null texture gives an empty
  // rectangle.
  const std::string name = texture ? texture->name() : "none";
  const SpriteRect rect{0, 0, texture ? static_cast<float>(texture->width()) : 0,
                        texture ? static_cast<float>(texture->height()) : 0};
  return std::make_shared<const Sprite>(name, std::move(texture), rect, Vec2{0.5f, 0.5f},
                                        pixelsPerUnit);
}

std::shared_ptr<const Sprite> Sprite::solid(Color colour) {
  return std::make_shared<const Sprite>("solid", Texture::solid(colour), SpriteRect{0, 0, 1, 1});
}

namespace {
// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseHexColour(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  float parts[4] = {1, 1, 1, 1};
  // "#ff8000" runs three times, giving 1, 128 / 255 and 0, and alpha keeps its preset 1; nine
  // characters run a fourth time for alpha.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned v = 0;
    const char* b = s.data() + 1 + i * 2;
    // from_chars succeeds on "fz" by stopping after the f, so the end pointer is checked too.
    const auto r = std::from_chars(b, b + 2, v, 16);
    if (r.ec != std::errc() || r.ptr != b + 2) return false;
    parts[i] = static_cast<float>(v) / 255.0f;
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}
}  // namespace

std::shared_ptr<const Sprite> Sprite::get(std::string_view spec) {
  if (spec.empty()) return nullptr;
  auto& cache = spriteCache();
  if (auto it = cache.find(spec); it != cache.end()) return it->second;
  std::shared_ptr<const Sprite> sprite;
  Color c;
  if (spec.starts_with('#')) {
    if (parseHexColour(spec, c)) {
      sprite = std::make_shared<const Sprite>(std::string(spec), Texture::solid(c),
                                              SpriteRect{0, 0, 1, 1});
    } else {
      Log::error("Sprite " + std::string(spec) + ": a colour is written #rrggbb or #rrggbbaa");
      sprite = fromTexture(Texture::placeholderTexture(std::string(spec)));
    }
  } else {
    sprite = fromTexture(Texture::load(spec));
  }
  // The placeholder for a malformed colour is cached as well, so its error is logged once until
  // clearCache.
  cache.emplace(std::string(spec), sprite);
  return sprite;
}

void Sprite::clearCache() { spriteCache().clear(); }

}  // namespace lr
