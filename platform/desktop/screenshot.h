#pragma once
// Reading back the frame and writing it as a PNG.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/file_io.h"

namespace lr::desktop {

// RGBA pixels, top row first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // (x, y) from the top-left corner; out of range reads as transparent black.
  uint32_t at(int x, int y) const;  // 0xRRGGBBAA
};

// The current read framebuffer (the back buffer before the swap).
Pixels readFramebuffer(int width, int height);
// PNG bytes; empty on failure.
std::string encodePng(const Pixels& pixels);
// Through the one file writer, so a half-written screenshot never appears.
IoResult writePng(const std::filesystem::path& path, const Pixels& pixels);

}  // namespace lr::desktop
