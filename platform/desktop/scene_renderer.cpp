#include "platform/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <tuple>
#include <vector>

#include "platform/desktop/gl_program.h"
#include "platform/desktop/primitives.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/minimap.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/sky.h"

namespace lr::desktop {

namespace {

// Per instance: the model matrix (four columns), the tint and the normal matrix (the inverse
// transpose, made once per instance on the CPU), so uneven scale keeps normals perpendicular;
// a face seen from behind turns its normal to the viewer, so a model's inward normal or
// winding cannot darken it. The sun's light is worked out per vertex: the models are flat
// shaded, so it is the same over a face as per pixel would give, and the software rasteriser
// pays for every instruction of every pixel. The sun's view is orthographic, so the shadow
// map's coordinates are linear over a face and are interpolated exactly too. Fog stays per
// pixel: it follows the distance, which is not linear over a large face such as a ground.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in mat3 iNormal;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vAmbient;  // base colour under the ambient light; its alpha
out vec3 vSunlit;   // what the sun adds where it is not shadowed
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef FOG
out vec3 vFromCamera;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
out vec3 vShadow;  // in the shadow map: x, y and depth in 0..1
#endif
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  if (dot(n, uCameraPos - world.xyz) < 0.0) n = -n;  // faces seen from behind: lit as fronts
  vAmbient = vec4(iColor.rgb * uAmbient, iColor.a);
  vSunlit = iColor.rgb * uLightColor * max(dot(n, -uLightDir), 0.0);
#ifdef TEXTURED
  vUv = aUv;
#endif
#ifdef FOG
  vFromCamera = world.xyz - uCameraPos;
#endif
#ifdef SHADOWS
  vShadow = (uLightViewProj * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec4 vAmbient;
in vec3 vSunlit;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef FOG
in vec3 vFromCamera;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;
void main() {
  vec3 sun = vSunlit;
#ifdef SHADOWS
  vec3 c = vShadow;
  if (c.x > 0.0 && c.x < 1.0 && c.y > 0.0 && c.y < 1.0 && c.z < 1.0)
    sun *= texture(uShadowMap, vec3(c.xy, c.z - 0.0005));  // 2x2 filtered compare
#endif
  vec4 colour = vec4(vAmbient.rgb + sun, vAmbient.a);
#ifdef TEXTURED
  colour *= texture(uTexture, vUv);
#endif
#ifdef FOG
  float f = clamp((length(vFromCamera) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  colour.rgb = mix(colour.rgb, uFogColor, f);
#endif
  fragColor = colour;
}
)";

// The mesh program's variants: each feature is compiled in only where it is used, since the
// software rasteriser pays for every instruction of every pixel, taken or not.
enum MeshVariant { kTextured = 1, kFog = 2, kShadowed = 4, kMeshVariants = 8 };

std::string variantSource(const char* body, int variant) {
  std::string s = "#version 330 core\n";
  if (variant & kTextured) s += "#define TEXTURED\n";
  if (variant & kFog) s += "#define FOG\n";
  if (variant & kShadowed) s += "#define SHADOWS\n";
  return s + body;
}

// Depth only, from the sun, for the shadow map.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); }
)";
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

constexpr int kShadowMapSize = 1024;
constexpr float kSmallestPixels = 1.0f;  // projected radius below which a piece is not drawn
constexpr float kShadowHalfExtent = 60;  // metres around the focus the map covers
constexpr float kShadowSnap = 4;         // metres: the grid the map's centre keeps to

// One triangle over the whole screen; each pixel's view ray picks its gradient colour.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: passes only where nothing was drawn
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat3 uCamRot;
uniform vec2 uTanHalf;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(uCamRot * vec3(vNdc * uTanHalf, 1.0));
  float y = dir.y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uBottom, sqrt(-y));
  fragColor = vec4(c, 1.0);
}
)";

void mat3Of(const Mat4& m, float out[9]) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = m.at(r, c);
}

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }
Color tintBy(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Mat4 toMat4(const ModelMatrix& m) {
  Mat4 out;
  std::copy(m.begin(), m.end(), out.m);
  return out;
}

// Vertex layout of both primitives and models: position, normal, uv.
struct GpuVertex {
  Vec3 position, normal;
  Vec2 uv;
};

SceneRenderer::Geometry uploadGeometry(const std::vector<GpuVertex>& vertices,
                                       const std::vector<uint32_t>& indices) {
  SceneRenderer::Geometry g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  for (GLuint a = 3; a <= 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(indices.size());
  return g;
}

void deleteGeometry(SceneRenderer::Geometry& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  g = {};
}

// The inverse transpose of the matrix's upper 3x3, column-major.
void normalMatrix(const Mat4& m, float out[9]) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  const float k = std::abs(det) > 1e-12f ? 1 / det : 0.0f;
  // inverse transpose = cofactor matrix / det; stored column by column.
  const float r[3][3] = {{A, B, C},
                         {c * h - b * i, a * i - c * g, b * g - a * h},
                         {b * f - c * e, c * d - a * f, a * e - b * d}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[col * 3 + row] = r[row][col] * k;
}

// The six planes of the view volume (inward), from the view-projection matrix.
struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& m) {
    for (int k = 0; k < 3; ++k)
      for (int s = 0; s < 2; ++s) {
        float* q = p[k * 2 + s];
        const float sign = s == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c) q[c] = m.at(3, c) + sign * m.at(k, c);
        const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        if (n > 0)
          for (float& v : std::span<float>(q, 4)) v /= n;
      }
  }
  bool sees(Vec3 c, float r) const {
    for (const auto& q : p)
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
    return true;
  }
};

// Bounding radius of each unit primitive shape about its centre.
constexpr float kShapeRadius[5] = {0.87f, 0.5f, 1.12f, 1.0f, 7.08f};

}  // namespace

struct SceneRenderer::Piece {
  const Geometry* geometry;
  Mat4 model;
  Color colour;
  Vec3 centre;  // of a sphere holding the whole renderer, for culling
  float radius;
  bool castsShadow;
  bool mirrored = false;  // a negative scale turns its faces' winding round
  float depth = 0;        // along the current view's axis
  // The share of the view's height the renderer's bounding sphere may cover for this piece
  // to be drawn: a model's levels of detail take turns by it.
  float minCoverage = 0, maxCoverage = std::numeric_limits<float>::infinity();
  bool fullDetail = true;  // of the full model (not a simpler level), the one casting shadows
};

namespace {
bool mirrors(const Mat4& m) {
  const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  return det < 0;
}
}  // namespace

// What every view of a frame shares: the pieces in world space and the lighting.
struct SceneRenderer::Frame {
  std::vector<Piece> pieces;
  int opaqueRenderers = 0, translucentRenderers = 0;
  SkyMaterial sky;
  Color ambient;
  bool fog = false;
  Color fogColour;
  float fogStart = 0, fogEnd = 0;
  Vec3 lightDir{0, -1, 0};
  Vec3 lightColor{0, 0, 0};   // no directional light: ambient only
  bool lightShadows = false;  // the light asks for them
  bool shadows = false;       // and the shadow map was made
  Mat4 lightViewProj;
};

struct SceneRenderer::View {
  Mat4 viewProj;
  Vec3 position;
  Quat rotation;
  float fov = 60, aspect = 1;
  bool sky = false;  // draw the sky where nothing else was
  bool particles = true;
  bool perspective = true;  // depth sorting by distance along the view axis either way
  // Pixels a unit of radius spans: at unit depth (perspective) or anywhere (orthographic).
  float pixelsPerUnit = 1;
  float heightPixels = 1;
  bool timed = true;   // its passes go to the pass timer
  float fogScale = 1;  // the camera's reach through the scene's fog
};

SceneRenderer::Instance SceneRenderer::instanceOf(const Piece& p) {
  Instance i{p.model, p.colour, {}};
  normalMatrix(p.model, i.normal);
  return i;
}

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  for (Geometry& g : shapes_) deleteGeometry(g);
  for (auto& [key, m] : models_) {
    for (Geometry& g : m.geometry) deleteGeometry(g);
    for (GLuint t : m.textures) glDeleteTextures(1, &t);
  }
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  for (MeshProgram& m : meshPrograms_)
    if (m.id) glDeleteProgram(m.id);
  if (skyProgram_) glDeleteProgram(skyProgram_);
  if (depthProgram_) glDeleteProgram(depthProgram_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) glDeleteTextures(1, &shadowMap_);
  if (minimapFbo_) glDeleteFramebuffers(1, &minimapFbo_);
  if (minimapColour_) glDeleteTextures(1, &minimapColour_);
  if (minimapDepth_) glDeleteRenderbuffers(1, &minimapDepth_);
}

bool SceneRenderer::init(std::string* error) {
  for (int v = 0; v < kMeshVariants; ++v) {
    MeshProgram& m = meshPrograms_[v];
    m.id = buildProgram(variantSource(kMeshVertex, v).c_str(),
                        variantSource(kMeshFragment, v).c_str(), error);
    if (!m.id) return false;
    auto mu = [&](const char* n) { return glGetUniformLocation(m.id, n); };
    m.viewProj = mu("uViewProj");
    m.lightDir = mu("uLightDir");
    m.lightColor = mu("uLightColor");
    m.ambient = mu("uAmbient");
    m.texture = mu("uTexture");
    m.cameraPos = mu("uCameraPos");
    m.fogColor = mu("uFogColor");
    m.fogRange = mu("uFogRange");
    m.shadowMap = mu("uShadowMap");
    m.lightViewProj = mu("uLightViewProj");
  }
  skyProgram_ = buildProgram(kSkyVertex, kSkyFragment, error);
  if (!skyProgram_) return false;
  depthProgram_ = buildProgram(kDepthVertex, kDepthFragment, error);
  if (!depthProgram_) return false;
  depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
  skyUniforms_ = {
      glGetUniformLocation(skyProgram_, "uCamRot"), glGetUniformLocation(skyProgram_, "uTanHalf"),
      glGetUniformLocation(skyProgram_, "uTop"), glGetUniformLocation(skyProgram_, "uHorizon"),
      glGetUniformLocation(skyProgram_, "uBottom")};
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  if (!particles_.init(error) || !water_.init(error)) return false;

  // The shadow map: depth compared in the sampler, so one lookup gives a filtered 2x2 test.
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) shadows_ = false;  // drawn unshadowed rather than not at all

  for (int s = 0; s < kShapes; ++s) {
    const MeshData data = buildPrimitive(static_cast<PrimitiveShape>(s));
    std::vector<GpuVertex> vertices;
    vertices.reserve(data.vertices.size());
    for (const Vertex& v : data.vertices) vertices.push_back({v.position, v.normal, {0, 0}});
    shapes_[s] = uploadGeometry(vertices, data.indices);
  }
  return true;
}

const SceneRenderer::GpuModel* SceneRenderer::upload(const std::shared_ptr<const Model>& model) {
  auto it = models_.find(model.get());
  if (it != models_.end() && !it->second.source.expired()) return &it->second;
  if (it != models_.end()) {  // a new model at a freed address
    for (Geometry& g : it->second.geometry) deleteGeometry(g);
    for (GLuint t : it->second.textures) glDeleteTextures(1, &t);
    models_.erase(it);
  }
  ++uploads_;
  GpuModel gpu;
  gpu.source = model;
  for (const ModelImage& image : model->images) {
    GLuint id = 0;
    if (!image.rgba.empty()) {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, image.rgba.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    gpu.textures.push_back(id);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  std::vector<int> firstOfMesh;
  for (const auto& mesh : model->meshes) {
    firstOfMesh.push_back(static_cast<int>(gpu.geometry.size()));
    for (const ModelPrimitive& p : mesh) {
      std::vector<GpuVertex> vertices;
      vertices.reserve(p.vertices.size());
      for (const ModelVertex& v : p.vertices) vertices.push_back({v.position, v.normal, v.uv});
      Geometry g = uploadGeometry(vertices, p.indices);
      if (p.material >= 0) {
        const ModelMaterial& m = model->materials[static_cast<size_t>(p.material)];
        g.colour = m.baseColour;
        if (m.texture >= 0) g.texture = gpu.textures[static_cast<size_t>(m.texture)];
        g.doubleSided = m.doubleSided;
      }
      gpu.geometry.push_back(g);
    }
  }
  auto addPieces = [&](const std::vector<ModelNode>& nodes, int level) {
    for (const ModelNode& node : nodes) {
      if (node.mesh < 0) continue;
      const int first = firstOfMesh[static_cast<size_t>(node.mesh)];
      const auto count = static_cast<int>(model->meshes[static_cast<size_t>(node.mesh)].size());
      const int nodeIndex = static_cast<int>(&node - nodes.data());
      const Mat4 transform = toMat4(node.global);
      static const Mat4 kIdentity;
      const bool identity =
          std::equal(std::begin(transform.m), std::end(transform.m), std::begin(kIdentity.m));
      for (int i = 0; i < count; ++i)
        gpu.pieces.push_back({first + i, nodeIndex, level, transform, identity});
    }
  };
  addPieces(model->nodes, 0);
  gpu.minCoverage.push_back(model->minCoverage);
  for (const ModelLevel& level : model->levels) {
    addPieces(level.nodes, static_cast<int>(gpu.minCoverage.size()));
    gpu.minCoverage.push_back(level.minCoverage);
  }
  return &(models_[model.get()] = std::move(gpu));
}

void SceneRenderer::dropUnusedModels() {
  for (auto it = models_.begin(); it != models_.end();) {
    if (it->second.source.expired()) {
      ++uploads_;
      for (Geometry& g : it->second.geometry) deleteGeometry(g);
      for (GLuint t : it->second.textures) glDeleteTextures(1, &t);
      it = models_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::drawInstances(const Geometry& geometry, const std::vector<Instance>& instances,
                                  bool meshPass) {
  if (instances.empty() || geometry.count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = instances.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  glBindVertexArray(geometry.vao);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(
        3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
        reinterpret_cast<void*>(offsetof(Instance, model) + c * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(offsetof(Instance, colour)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(
        8 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
        reinterpret_cast<void*>(offsetof(Instance, normal) + c * 3 * sizeof(float)));
  if (meshPass) {
    const GLuint program = meshPrograms_[viewVariant_ | (geometry.texture ? kTextured : 0)].id;
    if (program != boundProgram_) {
      glUseProgram(program);
      boundProgram_ = program;
    }
    if (geometry.texture) glBindTexture(GL_TEXTURE_2D, geometry.texture);
  }
  glDrawElementsInstanced(GL_TRIANGLES, geometry.count, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances.size()));
  ++stats_.drawCalls;
}

void SceneRenderer::drawBatches(const std::vector<const Piece*>& pieces, GLenum cull,
                                bool meshPass) {
  // The software rasteriser sets up and bins every triangle on the drawing thread before it
  // tests depth: back faces culled are half of a closed model's triangles never set up.
  // Faces are wound so that their front turns clockwise on the screen (the world is
  // left-handed, clip space too); a mirrored piece's turn the other way.
  glEnable(GL_CULL_FACE);
  glCullFace(cull);
  bool culling = true;
  std::vector<Instance> batch;
  for (size_t i = 0; i < pieces.size();) {
    const Geometry* g = pieces[i]->geometry;
    const bool mirrored = pieces[i]->mirrored;
    batch.clear();
    for (; i < pieces.size() && pieces[i]->geometry == g && pieces[i]->mirrored == mirrored; ++i)
      batch.push_back(instanceOf(*pieces[i]));
    if (g->doubleSided == culling) {
      culling = !g->doubleSided;
      if (culling)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    drawInstances(*g, batch, meshPass);
  }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void SceneRenderer::drawSky(const Quat& camRot, float fov, float aspect,
                            const SkyMaterial& material) {
  float rot[9];
  mat3Of(Mat4::rotation(camRot), rot);
  const float tanHalf = std::tan(fov * 0.5f * kDeg2Rad);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  glUniformMatrix3fv(skyUniforms_.camRot, 1, GL_FALSE, rot);
  glUniform2f(skyUniforms_.tanHalf, tanHalf * aspect, tanHalf);
  const Vec3 top = rgb(material.TopColor), hor = rgb(material.HorizonColor),
             bot = rgb(material.BottomColor);
  glUniform3f(skyUniforms_.top, top.x, top.y, top.z);
  glUniform3f(skyUniforms_.horizon, hor.x, hor.y, hor.z);
  glUniform3f(skyUniforms_.bottom, bot.x, bot.y, bot.z);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  boundProgram_ = 0;
}

void SceneRenderer::collect(const World& world, Frame& frame) {
  std::vector<Piece> pieces = std::move(frame.pieces);  // its storage kept from frame to frame
  pieces.clear();
  frame = Frame{};
  frame.pieces = std::move(pieces);
  const SkySettings defaults;
  const SkySettings* sky = SkySettings::current(world);
  const SkySettings& settings = sky ? *sky : defaults;
  frame.sky = settings.Material;
  frame.ambient = settings.AmbientColor;
  frame.fog = settings.Fog;
  frame.fogColour = settings.FogColor;
  frame.fogStart = settings.FogStart;
  frame.fogEnd = settings.FogEnd;
  for (const Light* l : world.findObjectsOfType<Light>())
    if (l->isActiveAndEnabled() && l->Type == LightType::Directional) {
      frame.lightDir = l->direction().normalized();
      frame.lightColor = rgb(l->Colour) * l->Intensity;
      frame.lightShadows = l->Shadows;
      break;
    }
  for (const MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Transform& t = r->transform();
    const Mat4 objectMatrix = Mat4::trs(t.position(), t.rotation().normalized(), t.lossyScale());
    const bool objectMirrored = mirrors(objectMatrix);
    bool translucent = false;
    const Vec3 s = t.lossyScale();
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (auto model = r->model()) {
      const GpuModel* gpu = upload(model);
      const Vec3 centre = objectMatrix.transformPoint(model->bounds.center());
      const float radius = model->bounds.size().length() * 0.5f * scale;
      // Turned nodes (spinning wheels) need this instance's own node transforms.
      std::vector<ModelMatrix> posed;
      if (!r->nodeTurns().empty()) posed = model->posedGlobals(r->nodeTurns());
      for (const auto& piece : gpu->pieces) {
        const Geometry& g = gpu->geometry[static_cast<size_t>(piece.geometry)];
        const Color c = tintBy(g.colour, r->Colour);
        translucent = translucent || c.a < 0.999f;
        // Simpler levels stand in only far off, where a turned wheel does not show.
        const bool authored = posed.empty() || piece.level > 0;
        Piece out{&g, objectMatrix, c, centre, radius, r->CastShadows, objectMirrored};
        if (!authored || !piece.identity) {
          out.model = objectMatrix *
                      (authored ? piece.transform : toMat4(posed[static_cast<size_t>(piece.node)]));
          out.mirrored = mirrors(out.model);
        }
        const auto level = static_cast<size_t>(piece.level);
        out.minCoverage = gpu->minCoverage[level];
        if (level > 0) out.maxCoverage = gpu->minCoverage[level - 1];
        out.fullDetail = level == 0;
        frame.pieces.push_back(out);
      }
    } else {
      const int shape = static_cast<int>(r->Shape) % kShapes;
      translucent = r->Colour.a < 0.999f;
      frame.pieces.push_back({&shapes_[shape], objectMatrix, r->Colour, t.position(),
                              kShapeRadius[shape] * scale, r->CastShadows, objectMirrored});
    }
    ++(translucent ? frame.translucentRenderers : frame.opaqueRenderers);
  }
}

bool SceneRenderer::DrawnFrom::same(std::vector<DrawnPiece>&& now) {
  const bool kept = valid && now.size() == pieces.size() &&
                    std::memcmp(now.data(), pieces.data(), now.size() * sizeof(DrawnPiece)) == 0;
  if (!kept) {
    pieces = std::move(now);
    valid = true;
  }
  return kept;
}

SceneRenderer::DrawnPiece SceneRenderer::viewKey(const Mat4& viewProj, float extra) const {
  DrawnPiece d;
  std::copy(std::begin(viewProj.m), std::end(viewProj.m), d.model);
  d.generation = uploads_;
  d.colour = {extra, 0, 0, 0};
  return d;
}

SceneRenderer::DrawnPiece SceneRenderer::pieceKey(const Piece& p) {
  DrawnPiece d;
  d.geometry = p.geometry;
  std::copy(std::begin(p.model.m), std::end(p.model.m), d.model);
  d.colour = p.colour;
  return d;
}

void SceneRenderer::renderShadowMap(Frame& frame, Vec3 focus) {
  if (!shadows_ || !frame.lightShadows || frame.lightColor.length() <= 0) return;
  // The sun looks along its direction at the focus from far enough back to see every caster.
  const Quat sun = Quat::lookRotation(
      frame.lightDir, std::abs(frame.lightDir.y) > 0.99f ? Vec3::forward() : Vec3::up());
  const float back = 150;
  frame.lightViewProj = Mat4::orthographic(kShadowHalfExtent, kShadowHalfExtent, 1, 2 * back) *
                        Mat4::view(focus - frame.lightDir * back, sun);
  frame.shadows = true;

  const Frustum frustum(frame.lightViewProj);
  std::vector<const Piece*> casters;
  for (const Piece& p : frame.pieces)
    if (p.castsShadow && p.fullDetail && p.colour.a >= 0.999f && frustum.sees(p.centre, p.radius))
      casters.push_back(&p);
  // The map is kept while the sun, the region it covers and every caster stay as they were
  // (a still scene, a parked camera): drawing it costs as much as a third of the view.
  std::vector<DrawnPiece> from;
  from.reserve(casters.size() + 1);
  from.push_back(viewKey(frame.lightViewProj, 0));
  for (const Piece* p : casters) from.push_back(pieceKey(*p));
  if (shadowFrom_.same(std::move(from))) {
    ++stats_.shadowMapsKept;
    return;
  }

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, frame.lightViewProj.m);
  // Pushed back by the surface's slope, so lit faces do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2, 4);
  std::sort(casters.begin(), casters.end(), [](const Piece* a, const Piece* b) {
    return std::tie(a->geometry, a->mirrored) < std::tie(b->geometry, b->mirrored);
  });
  // Faces turned away from the sun are culled too: a closed model's nearest surface to the
  // sun faces it, so the map holds the same depths for half the triangles.
  const int before = stats_.drawCalls;
  drawBatches(casters, GL_BACK, false);
  stats_.shadowDraws += stats_.drawCalls - before;
  stats_.drawCalls = before;  // counted apart
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SceneRenderer::setViewUniforms(const MeshProgram& m, const Frame& frame, const View& view) {
  glUseProgram(m.id);
  glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, view.viewProj.m);
  glUniform3f(m.lightDir, frame.lightDir.x, frame.lightDir.y, frame.lightDir.z);
  glUniform3f(m.lightColor, frame.lightColor.x, frame.lightColor.y, frame.lightColor.z);
  glUniform3f(m.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
  glUniform3f(m.cameraPos, view.position.x, view.position.y, view.position.z);
  glUniform3f(m.fogColor, frame.fogColour.r, frame.fogColour.g, frame.fogColour.b);
  // A fog end at or before its start fogs everything at once rather than dividing by zero.
  const float fogStart = frame.fogStart * view.fogScale;
  const float fogEnd = frame.fogEnd * view.fogScale;
  glUniform2f(m.fogRange, fogStart, std::max(fogEnd, fogStart + 1e-3f));
  glUniform1i(m.texture, 0);
  glUniform1i(m.shadowMap, 1);
  glUniformMatrix4fv(m.lightViewProj, 1, GL_FALSE, frame.lightViewProj.m);
}

void SceneRenderer::drawView(const World& world, Frame& frame, const View& view) {
  const Vec3 forward = view.rotation * Vec3::forward();
  const Frustum frustum(view.viewProj);
  std::vector<const Piece*> opaque, translucent;
  for (Piece& p : frame.pieces) {
    if (!frustum.sees(p.centre, p.radius)) continue;
    p.depth = dot(Vec3{p.model.m[12], p.model.m[13], p.model.m[14]} - view.position, forward);
    // Whatever would cover less than about a pixel is left out: far clutter costs vertices
    // (shaded on one thread) and shows nothing.
    const float along = std::max(dot(p.centre - view.position, forward), 1e-3f);
    const float pixels = p.radius * view.pixelsPerUnit / (view.perspective ? along : 1.0f);
    if (pixels < kSmallestPixels) continue;
    const float coverage = 2 * pixels / view.heightPixels;
    if (coverage < p.minCoverage || coverage >= p.maxCoverage) continue;
    if (!p.fullDetail && view.timed) ++stats_.simplerPieces;
    (p.colour.a < 0.999f ? translucent : opaque).push_back(&p);
  }
  // Opaque: grouped by geometry and handedness (then roughly front to back, so that the depth
  // test spares the pixels of what is hidden).
  std::sort(opaque.begin(), opaque.end(), [](const Piece* a, const Piece* b) {
    return std::tie(a->geometry, a->mirrored, a->depth) <
           std::tie(b->geometry, b->mirrored, b->depth);
  });
  // Then the batches themselves front to back by their nearest piece, so that what stands
  // near the camera hides what is behind it before that is shaded (a ground reaching far
  // away goes after the things on it).
  struct Run {
    size_t begin, end;
    float nearest;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < opaque.size();) {
    size_t j = i + 1;
    while (j < opaque.size() && opaque[j]->geometry == opaque[i]->geometry &&
           opaque[j]->mirrored == opaque[i]->mirrored)
      ++j;
    runs.push_back({i, j, opaque[i]->depth});
    i = j;
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
  std::vector<const Piece*> ordered;
  ordered.reserve(opaque.size());
  for (const Run& r : runs)
    ordered.insert(ordered.end(), opaque.begin() + static_cast<std::ptrdiff_t>(r.begin),
                   opaque.begin() + static_cast<std::ptrdiff_t>(r.end));
  opaque.swap(ordered);
  std::sort(translucent.begin(), translucent.end(),
            [](const Piece* a, const Piece* b) { return a->depth > b->depth; });

  const Color ambient = frame.ambient;
  viewVariant_ = (frame.fog && view.perspective ? kFog : 0) | (frame.shadows ? kShadowed : 0);
  for (int textured : {0, int{kTextured}})
    setViewUniforms(meshPrograms_[viewVariant_ | textured], frame, view);
  boundProgram_ = 0;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, frame.shadows ? shadowMap_ : 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);

  auto mark = [&](const char* pass) {
    if (timer_ && view.timed) timer_->mark(pass);
  };
  mark("prepare");
  drawBatches(opaque, GL_BACK, true);
  mark("opaque");
  if (view.sky) drawSky(view.rotation, view.fov, view.aspect, frame.sky);
  // The software rasteriser starts on what was queued only when it is flushed: sent now, the
  // opaque scene is shaded on its threads while this one goes on with the rest of the frame.
  if (view.timed) glFlush();
  mark("sky");

  stats_.waterDraws +=
      water_.draw(world, view.viewProj, view.position, frame.lightDir, frame.lightColor, ambient);
  boundProgram_ = 0;
  mark("water");

  // See-through surfaces: blended over what is behind them, and not hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Piece* p : translucent) drawInstances(*p->geometry, {instanceOf(*p)});
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  mark("translucent");
  if (view.particles)
    stats_.particleDraws += particles_.draw(world, view.viewProj, view.rotation * Vec3::right(),
                                            view.rotation * Vec3::up());
  mark("particles");
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::render(const World& world, int width, int height) {
  stats_ = {};
  dropUnusedModels();
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (width <= 0 || height <= 0) return;

  // Every drawn piece in world space, once for all cameras.
  if (timer_) timer_->mark("clear");
  if (!collected_) collected_ = std::make_unique<Frame>();
  Frame& frame = *collected_;
  collect(world, frame);
  collectedFresh_ = true;
  if (timer_) timer_->mark("collect");
  const auto cameras = Camera::allCameras(world);
  if (!cameras.empty()) {
    // The shadow map covers the ground the first camera looks at.
    const Transform& t = cameras.front()->transform();
    const Vec3 forward = t.rotation().normalized() * Vec3::forward();
    Vec3 focus = t.position() + forward * (kShadowHalfExtent * 0.6f);
    if (forward.y < -0.05f) {  // looking down: centre on the ground point ahead
      const float toGround = t.position().y / -forward.y;
      focus = t.position() + forward * std::min(toGround, kShadowHalfExtent * 0.8f);
    }
    // On a grid of whole metres, so that a camera creeping along keeps the same map for a
    // while and the shadows' edges do not crawl as it moves.
    for (float* c : {&focus.x, &focus.y, &focus.z}) *c = std::round(*c / kShadowSnap) * kShadowSnap;
    renderShadowMap(frame, focus);
    if (timer_) timer_->mark("shadow map");
  }

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  bool first = true;
  for (const Camera* cam : cameras) {
    ++stats_.cameras;
    View view;
    view.position = cam->transform().position();
    view.rotation = cam->transform().rotation().normalized();
    const float nearClip = std::max(cam->NearClip, 1e-4f);
    const float farClip = std::max(cam->FarClip, nearClip * 1.001f);
    view.fov = std::clamp(cam->FieldOfView, 1.0f, 179.0f);
    view.aspect = aspect;
    view.viewProj = Mat4::perspective(view.fov, aspect, nearClip, farClip) *
                    Mat4::view(view.position, view.rotation);
    view.pixelsPerUnit = static_cast<float>(height) * 0.5f / std::tan(view.fov * 0.5f * kDeg2Rad);
    view.heightPixels = static_cast<float>(height);
    view.fogScale = std::isfinite(cam->FogScale) && cam->FogScale > 0 ? cam->FogScale : 1.0f;
    // The sky is drawn after the opaque geometry, only where the depth is still at the far
    // plane: the software rasteriser's cost is per shaded pixel, and the ground often covers
    // most of the screen.
    view.sky = first && cam->Clear != CameraClear::SolidColor;
    if (first && !view.sky) {
      glClearColor(cam->Background.r, cam->Background.g, cam->Background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    first = false;
    drawView(world, frame, view);
    stats_.opaque += frame.opaqueRenderers;
    stats_.translucent += frame.translucentRenderers;
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

GLuint SceneRenderer::renderMinimap(const World& world, const Minimap& map, int size) {
  const GameObject* target = map.target();
  if (!target || size <= 0) return 0;
  if (size != minimapSize_) {
    if (!minimapFbo_) {
      glGenFramebuffers(1, &minimapFbo_);
      glGenTextures(1, &minimapColour_);
      glGenRenderbuffers(1, &minimapDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, minimapColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, minimapDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, minimapFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, minimapColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, minimapDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return 0;
    minimapSize_ = size;
  }
  if (!collected_ || !collectedFresh_) {  // no render() just before it: its own pieces
    if (!collected_) collected_ = std::make_unique<Frame>();
    collect(world, *collected_);
  }
  collectedFresh_ = false;
  Frame& frame = *collected_;
  View view;
  const Vec3 centre = map.centre();
  const float range = std::max(map.Range, 1.0f);
  view.position = centre + Vec3{0, 300, 0};
  // Looking down with the map's "up" along the target's heading (or north).
  view.rotation = Quat::euler(0, map.heading(), 0) * Quat::euler(90, 0, 0);
  view.viewProj =
      Mat4::orthographic(range, range, 1, 600) * Mat4::view(view.position, view.rotation);
  view.particles = false;
  view.perspective = false;
  view.pixelsPerUnit = static_cast<float>(size) * 0.5f / range;
  view.heightPixels = static_cast<float>(size);
  view.timed = false;  // charged whole to "minimap" by the caller

  std::vector<DrawnPiece> from;
  from.push_back(viewKey(view.viewProj, static_cast<float>(size)));
  const Frustum frustum(view.viewProj);
  for (const Piece& p : frame.pieces)
    if (frustum.sees(p.centre, p.radius)) from.push_back(pieceKey(p));
  if (minimapFrom_.same(std::move(from))) {
    ++stats_.minimapsKept;
    return minimapColour_;
  }

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, minimapFbo_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.12f, 0.16f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Lit from straight above, without shadows: a plan, not a picture.
  const auto lit = std::make_tuple(frame.lightDir, frame.lightColor, frame.ambient, frame.shadows);
  frame.lightDir = {0, -1, 0};
  frame.lightColor = {0.7f, 0.7f, 0.7f};
  frame.ambient = {0.45f, 0.45f, 0.45f, 1};
  frame.shadows = false;
  const int drawCalls = stats_.drawCalls;
  drawView(world, frame, view);
  stats_.minimapDraws += stats_.drawCalls - drawCalls;
  stats_.drawCalls = drawCalls;
  std::tie(frame.lightDir, frame.lightColor, frame.ambient, frame.shadows) = lit;
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  return minimapColour_;
}

}  // namespace lr::desktop
