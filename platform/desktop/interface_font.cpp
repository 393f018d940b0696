#include "platform/desktop/interface_font.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace lr::desktop {

namespace {

// Latin with its accents, general punctuation (dashes, quotes, ellipsis) and the euro sign.
const ImWchar kGlyphRanges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0};

bool looksLikeFont(std::string_view bytes) {
  if (bytes.size() < 12) return false;
  const std::string_view tag = bytes.substr(0, 4);
  return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "OTTO";
}

}  // namespace

InterfaceFont::InterfaceFont(std::filesystem::path file) : file_(std::move(file)) {}

float InterfaceFont::pixelSizeFor(float windowHeight) {
  const float wanted = 32.0f * std::max(windowHeight, 1.0f) / 720.0f;
  return std::clamp(std::round(wanted / 8.0f) * 8.0f, 16.0f, 128.0f);
}

bool InterfaceFont::fit(ImFontAtlas& atlas, float windowHeight) {
  const float size = pixelSizeFor(windowHeight);
  if (font_ && size == pixelSize_) return false;
  atlas.Clear();
  font_ = nullptr;
  if (!fallback_) {
    // Read here and checked for a TrueType or OpenType signature: the atlas builder asserts
    // on a file it cannot open or parse.
    if (bytes_.empty()) {
      if (auto data = readFile(file_, kMaxAssetFileBytes); data && looksLikeFont(*data))
        bytes_ = std::move(*data);
    }
    if (!bytes_.empty()) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // the bytes stay ours, reused by every rebuild
      // Glyphs are drawn scaled from this one size: a little horizontal oversampling keeps
      // small labels crisp without making the atlas large.
      config.OversampleH = 2;
      config.OversampleV = 1;
      font_ = atlas.AddFontFromMemoryTTF(bytes_.data(), static_cast<int>(bytes_.size()), size,
                                         &config, kGlyphRanges);
    }
    if (!font_) {
      fallback_ = true;
      Log::warning("Interface font " + file_.string() +
                   " cannot be read; the built-in pixel font is used");
    }
  }
  if (!font_) {
    ImFontConfig config;
    config.SizePixels = size;
    font_ = atlas.AddFontDefault(&config);
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas now, not mid-frame
  pixelSize_ = size;
  return true;
}

}  // namespace lr::desktop
