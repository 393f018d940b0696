/*
 * Turns the current GL frame into PNG bytes or a PNG file. Reading flips the rows to top first,
 * encoding collects the PNG in memory, and only a finished image goes to the file writer. Failure
 * travels as emptiness: an empty size gives no pixels, those give an empty PNG, and that becomes
 * an error result before the path is touched.
 */
#include "platform/desktop/screenshot.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/desktop/gl.h"

namespace lr::desktop {

uint32_t Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // Four bytes a pixel, row after row: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
         uint32_t{rgba[i + 3]};
}

Pixels readFramebuffer(int width, int height) {
  Pixels p;
  if (width <= 0 || height <= 0) return p;
  p.width = width;
  p.height = height;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL's rows start at the bottom; images start at the top.
  p.rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                p.rgba.data() + static_cast<size_t>(y) * row);
  return p;
}

std::string encodePng(const Pixels& pixels) {
  std::string out;
  if (pixels.width <= 0 || pixels.height <= 0) return out;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  // A failed encode may already have appended some bytes; clearing them keeps "empty" as the sign
  // of failure that writePng tests.
  if (!stbi_write_png_to_func(append, &out, pixels.width, pixels.height, 4, pixels.rgba.data(),
                              pixels.width * 4))
    out.clear();
  return out;
}

IoResult writePng(const std::filesystem::path& path, const Pixels& pixels) {
  const std::string png = encodePng(pixels);
  if (png.empty()) return {false, "cannot encode " + path.string() + " as PNG"};
  // A picture is the user's to keep or share: it gets the permissions they chose by umask.
  return writeFileAtomic(path, png, NewFileMode::FollowUmask);
}

}  // namespace lr::desktop
