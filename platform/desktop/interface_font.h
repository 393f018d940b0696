#pragma once
// The interface's typeface: a TrueType file (DejaVu Sans from the system's font folder)
// rasterised into the Dear ImGui atlas at a pixel size that follows the window height, so text
// stays sharp from a 1280x720 window to full screen. Without the file the built-in pixel font
// stands in, with one warning line.

#include <filesystem>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace lr::desktop {

inline constexpr const char* kInterfaceFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class InterfaceFont {
 public:
  explicit InterfaceFont(std::filesystem::path file = kInterfaceFontFile);

  // Rasterises the font for a window `windowHeight` pixels tall when that asks for another
  // size than the atlas holds. True when the atlas was rebuilt (its GL texture must be too).
  bool fit(ImFontAtlas& atlas, float windowHeight);
  ImFont* font() const { return font_; }
  // True once the TrueType file could not be used and the built-in font stands in.
  bool fallback() const { return fallback_; }
  float pixelSize() const { return pixelSize_; }

  // The atlas size for a window height: 32 px at 720, in steps of 8 px so that dragging a
  // window's edge does not rebuild the atlas every frame.
  static float pixelSizeFor(float windowHeight);

 private:
  std::filesystem::path file_;
  std::string bytes_;  // the file's contents, kept while the atlas uses them
  ImFont* font_ = nullptr;
  float pixelSize_ = 0;
  bool fallback_ = false;
};

}  // namespace lr::desktop
