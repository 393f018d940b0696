#pragma once
// Support for tests that render through SDL's offscreen driver.

#include <dlfcn.h>
#include <link.h>
#include <stb_image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lr::desktop::test {

// Mesa unloads its driver at exit, which turns the driver's still-reachable allocations into
// leak reports without a module name. Keeping every loaded library mapped keeps them reachable.
inline void keepLibrariesMapped() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A decoded PNG, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Rgb at(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  // Distinct colours seen on a coarse grid: a blank frame has one.
  size_t distinctColours() const {
    std::vector<uint32_t> seen;
    for (int y = 0; y < height; y += 8)
      for (int x = 0; x < width; x += 8) {
        const Rgb c = at(x, y);
        const uint32_t v = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
        bool found = false;
        for (uint32_t s : seen) found = found || s == v;
        if (!found) seen.push_back(v);
      }
    return seen.size();
  }
};

inline Image decodePng(const std::string& bytes) {
  Image img;
  int n = 0;
  unsigned char* data =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &img.width, &img.height, &n, 4);
  if (!data) return {};
  img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace lr::desktop::test
