#pragma once
// Draws the 3D part of the world with OpenGL 3.3. For each camera (in depth order): every mesh
// renderer's model (or primitive shape), lit by the first directional light and the sky's
// ambient colour, over the camera's solid colour or under the sky gradient (drawn after the
// opaque geometry, only into pixels nothing covers); then translucent surfaces far to near,
// blended (water surfaces first), and particle systems. The sun casts shadows through one
// shadow map; distance fog follows the sky settings. Cameras after the first draw over it and
// clear only depth. Opaque pieces that share geometry and texture are drawn as one instanced draw:
// the software rasteriser pays per draw call as well as per pixel, and levels repeat the same
// models. Opaque faces are drawn from the front only (unless their material is double-sided),
// in the shadow map too. A model with simpler levels of detail is drawn from the one its
// coverage of the view picks (the shadow map keeps the full model).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gl.h"
#include "platform/desktop/mat4.h"
#include "platform/desktop/particle_drawer.h"
#include "platform/desktop/pass_timer.h"
#include "platform/desktop/water_drawer.h"

namespace lr {
class Minimap;
class Model;
class World;
struct Quat;
struct SkyMaterial;
}  // namespace lr

namespace lr::desktop {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Needs a current GL context. False with `*error` when a shader does not build.
  bool init(std::string* error);
  // Draws into the current framebuffer of `width` x `height` pixels.
  void render(const World& world, int width, int height);
  // Draws the minimap's top-down view around its target into a square texture of `size`
  // pixels and returns it; 0 without a target. Call after render(), whose pieces it reuses;
  // it leaves the default framebuffer bound. The texture is kept, not drawn again, while the
  // view and every piece in it stay as they were (the water's waves are not followed).
  GLuint renderMinimap(const World& world, const Minimap& map, int size);

  // Sun shadows (for a directional light with Shadows set): one shadow map around the first
  // camera's view. Allowed by default.
  void setShadows(bool on) {
    shadows_ = on;
    shadowFrom_.valid = false;
  }
  // Charges the passes of the main view (shadow map, opaque, sky, water, translucent,
  // particles) to `timer`; null: no timing.
  void setPassTimer(PassTimer* timer) { timer_ = timer; }

  struct Stats {
    int cameras = 0;
    int opaque = 0;          // mesh renderers drawn opaque
    int translucent = 0;     // mesh renderers drawn blended
    int drawCalls = 0;       // of meshes (the sky not counted)
    int particleDraws = 0;   // one per particle system drawn
    int waterDraws = 0;      // one per water surface
    int shadowDraws = 0;     // into the shadow map
    int shadowMapsKept = 0;  // 1: last frame's shadow map still held, nothing redrawn
    int minimapsKept = 0;    // 1: the minimap's texture still held
    int minimapDraws = 0;    // of meshes into the minimap (not in drawCalls)
    int simplerPieces = 0;   // pieces of the main view drawn from a model's simpler level
  };
  const Stats& lastFrame() const { return stats_; }

  // One uploaded piece of geometry (a primitive shape, or one primitive of a model).
  struct Geometry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Color colour = Color::white();  // the material's base colour
    GLuint texture = 0;             // 0: untextured
    bool doubleSided = false;       // else only front faces are drawn
  };

 private:
  struct Piece;
  struct Frame;
  struct View;
  struct Instance {
    Mat4 model;
    Color colour;
    float normal[9];  // the normal matrix, column by column
  };
  static Instance instanceOf(const Piece& piece);
  void collect(const World& world, Frame& frame);
  void drawView(const World& world, Frame& frame, const View& view);
  void renderShadowMap(Frame& frame, Vec3 focus);
  struct GpuModel {
    std::weak_ptr<const Model> source;
    std::vector<Geometry> geometry;  // every primitive of every mesh
    struct NodePiece {
      int geometry;
      int node;        // in the nodes of its level
      int level;       // 0: the full model, then its simpler levels
      Mat4 transform;  // the node's, as authored
      bool identity;   // that transform does nothing (most pieces of a model)
    };
    std::vector<NodePiece> pieces;
    std::vector<float> minCoverage;  // by level
    std::vector<GLuint> textures;
  };

  void drawSky(const Quat& camRot, float fov, float aspect, const SkyMaterial& material);
  const GpuModel* upload(const std::shared_ptr<const Model>& model);
  void dropUnusedModels();
  // With `meshPass`, binds the mesh program variant the geometry needs (else the caller's
  // program stays, as for the shadow map).
  void drawInstances(const Geometry& geometry, const std::vector<Instance>& instances,
                     bool meshPass = true);
  // Draws opaque pieces (sorted so that equal geometry and handedness lie together) in as few
  // instanced draws as they allow, each culling the faces `cull` names.
  void drawBatches(const std::vector<const Piece*>& pieces, GLenum cull, bool meshPass);

  static constexpr int kShapes = 5;
  Geometry shapes_[kShapes];
  std::map<const Model*, GpuModel> models_;
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, texture = -1, cameraPos = -1,
          fogColor = -1, fogRange = -1, shadowMap = -1, lightViewProj = -1;
  };
  void setViewUniforms(const MeshProgram& program, const Frame& frame, const View& view);
  MeshProgram meshPrograms_[8];  // by variant: textured, fog, shadowed
  int viewVariant_ = 0;          // the current view's fog and shadow bits
  GLuint boundProgram_ = 0;      // the mesh program last bound, 0 after another program
  GLuint skyProgram_ = 0, depthProgram_ = 0, emptyVao_ = 0, instanceVbo_ = 0;
  GLint depthViewProj_ = -1;
  bool shadows_ = true;
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  // What a kept image (the shadow map, the minimap) was drawn from, as raw bytes to compare:
  // the view first, then every piece in it.
  struct DrawnPiece {
    const Geometry* geometry = nullptr;
    uint64_t generation = 0;  // of the uploaded models (a freed geometry's address comes back)
    float model[16] = {};
    Color colour;
  };
  struct DrawnFrom {
    std::vector<DrawnPiece> pieces;
    bool valid = false;
    // True when `now` is what the image holds; otherwise takes it in (the caller redraws).
    bool same(std::vector<DrawnPiece>&& now);
  };
  DrawnPiece viewKey(const Mat4& viewProj, float extra) const;
  static DrawnPiece pieceKey(const Piece& piece);
  DrawnFrom shadowFrom_, minimapFrom_;
  uint64_t uploads_ = 0;  // models uploaded or dropped so far
  GLuint minimapFbo_ = 0, minimapColour_ = 0, minimapDepth_ = 0;
  int minimapSize_ = 0;
  // The pieces render() collected, for the minimap of the same frame.
  std::unique_ptr<Frame> collected_;
  bool collectedFresh_ = false;  // by render(), not used by a minimap yet
  size_t instanceCapacity_ = 0;
  struct {
    GLint camRot, tanHalf, top, horizon, bottom;
  } skyUniforms_{};
  PassTimer* timer_ = nullptr;
  ParticleDrawer particles_;
  WaterDrawer water_;
  Stats stats_;
};

}  // namespace lr::desktop
