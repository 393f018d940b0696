#pragma once
// Draws water surfaces: a grid (as fine as the surface's quality asks) whose vertices the
// shader lifts by the surface's waves, tinted from the deep colour (looking down) to the
// shallow colour (at grazing angles, a fresnel-like blend) with a sun glint, and blended over
// what lies below. One draw call per surface; depth is tested, not written.

#include <map>
#include <string>

#include "platform/desktop/gl.h"
#include "platform/desktop/mat4.h"

namespace lr {
class World;
}

namespace lr::desktop {

class WaterDrawer {
 public:
  WaterDrawer() = default;
  ~WaterDrawer();
  WaterDrawer(const WaterDrawer&) = delete;
  WaterDrawer& operator=(const WaterDrawer&) = delete;

  bool init(std::string* error);
  // Returns the draw calls made.
  int draw(const World& world, const Mat4& viewProj, Vec3 cameraPos, Vec3 lightDir,
           Vec3 lightColour, Color ambient);

 private:
  struct Grid {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  const Grid& grid(int cells);

  GLuint program_ = 0;
  struct {
    GLint viewProj, model, size, time, wave, shallow, deep, cameraPos, lightDir, lightColor,
        ambient;
  } u_{};
  std::map<int, Grid> grids_;
};

}  // namespace lr::desktop
