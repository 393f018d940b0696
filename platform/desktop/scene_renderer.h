#pragma once
// Draws the 3D part of the world with OpenGL 3.3: for each camera (in depth order) every mesh
// renderer's primitive in its colour, lit by the first directional light and the sky's ambient
// colour, over the camera's solid colour or under the sky gradient (drawn after the opaque
// geometry, only into pixels nothing covers). Translucent colours (alpha < 1, such
// as a water surface: a plane with a see-through colour) are drawn last, far to near, blended.
// Cameras after the first draw over it and clear only depth.

#include <string>

#include "platform/desktop/gl.h"

namespace lr {
class World;
struct Quat;
struct SkyMaterial;
}  // namespace lr

namespace lr::desktop {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current GL context. False with `*error` when a shader does not build.
  bool init(std::string* error);
  // Draws into the current framebuffer of `width` x `height` pixels.
  void render(const World& world, int width, int height);

  struct Stats {
    int cameras = 0;
    int opaque = 0;
    int translucent = 0;
  };
  const Stats& lastFrame() const { return stats_; }

 private:
  void drawSky(const Quat& camRot, float fov, float aspect, const SkyMaterial& material);

  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  static constexpr int kShapes = 5;
  Mesh meshes_[kShapes];
  GLuint meshProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
  struct {
    GLint mvp, normal, color, lightDir, lightColor, ambient;
  } meshUniforms_{};
  struct {
    GLint camRot, tanHalf, top, horizon, bottom;
  } skyUniforms_{};
  Stats stats_;
};

}  // namespace lr::desktop
