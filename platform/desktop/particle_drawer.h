#pragma once
// Draws particle systems as camera-facing quads: each system's live particles are written into
// one stream buffer and drawn with one call, blended (normal or additive) and depth-tested
// without writing depth, so they sit in the scene without hiding one another.

#include <string>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/desktop/mat4.h"

namespace lr {
class World;
}

namespace lr::desktop {

class ParticleDrawer {
 public:
  ParticleDrawer() = default;
  ~ParticleDrawer();
  ParticleDrawer(const ParticleDrawer&) = delete;
  ParticleDrawer& operator=(const ParticleDrawer&) = delete;

  bool init(std::string* error);
  // Draws every active system of `world` for a camera with these axes; returns the draw calls.
  int draw(const World& world, const Mat4& viewProj, Vec3 cameraRight, Vec3 cameraUp);

 private:
  struct QuadVertex {
    Vec3 position;
    Vec2 corner;  // -1..1 across the quad, for the round falloff
    Color colour;
  };
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint viewProj_ = -1;
  size_t vboCapacity_ = 0;
  size_t quadCapacity_ = 0;  // quads the index buffer holds
  std::vector<QuadVertex> vertices_;
};

}  // namespace lr::desktop
