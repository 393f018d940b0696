#include "platform/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/desktop/gl_program.h"
#include "platform/desktop/mat4.h"
#include "platform/desktop/primitives.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"

namespace lr::desktop {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormal;
out vec3 vNormal;
void main() {
  vNormal = uNormal * aNormal;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  fragColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
}
)";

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

struct Item {
  const MeshRenderer* renderer;
  Mat4 model;
  float depth;  // along the camera's view axis
};

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (meshProgram_) glDeleteProgram(meshProgram_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
}

bool SceneRenderer::init(std::string* error) {
  meshProgram_ = buildProgram(kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;
  skyProgram_ = buildProgram(kSkyVertex, kSkyFragment, error);
  if (!skyProgram_) return false;
  meshUniforms_ = {glGetUniformLocation(meshProgram_, "uMvp"),
                   glGetUniformLocation(meshProgram_, "uNormal"),
                   glGetUniformLocation(meshProgram_, "uColor"),
                   glGetUniformLocation(meshProgram_, "uLightDir"),
                   glGetUniformLocation(meshProgram_, "uLightColor"),
                   glGetUniformLocation(meshProgram_, "uAmbient")};
  skyUniforms_ = {
      glGetUniformLocation(skyProgram_, "uCamRot"), glGetUniformLocation(skyProgram_, "uTanHalf"),
      glGetUniformLocation(skyProgram_, "uTop"), glGetUniformLocation(skyProgram_, "uHorizon"),
      glGetUniformLocation(skyProgram_, "uBottom")};
  glGenVertexArrays(1, &emptyVao_);

  for (int s = 0; s < kShapes; ++s) {
    const MeshData data = buildPrimitive(static_cast<PrimitiveShape>(s));
    Mesh& m = meshes_[s];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    m.count = static_cast<GLsizei>(data.indices.size());
  }
  glBindVertexArray(0);
  return true;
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
  glUseProgram(meshProgram_);
}

void SceneRenderer::render(const World& world, int width, int height) {
  stats_ = {};
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (width <= 0 || height <= 0) return;

  const SkySettings* sky = SkySettings::current(world);
  const SkyMaterial skyMaterial = sky ? sky->Material : SkyMaterial{};
  const Color ambient = sky ? sky->AmbientColor : SkySettings{}.AmbientColor;

  Vec3 lightDir{0, -1, 0};
  Vec3 lightColor{0, 0, 0};  // no directional light: ambient only
  for (const Light* l : world.findObjectsOfType<Light>())
    if (l->isActiveAndEnabled() && l->Type == LightType::Directional) {
      lightDir = l->direction().normalized();
      lightColor = rgb(l->Colour) * l->Intensity;
      break;
    }

  std::vector<const MeshRenderer*> renderers;
  for (const MeshRenderer* r : world.findObjectsOfType<MeshRenderer>())
    if (r->isActiveAndEnabled()) renderers.push_back(r);

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  bool first = true;
  for (const Camera* cam : Camera::allCameras(world)) {
    ++stats_.cameras;
    const Vec3 camPos = cam->transform().position();
    const Quat camRot = cam->transform().rotation().normalized();
    const float nearClip = std::max(cam->NearClip, 1e-4f);
    const float farClip = std::max(cam->FarClip, nearClip * 1.001f);
    const float fov = std::clamp(cam->FieldOfView, 1.0f, 179.0f);

    // The sky is drawn after the opaque geometry, only where the depth is still at the far
    // plane: the software rasteriser's cost is per shaded pixel, and the ground often covers
    // most of the screen.
    const bool skyAfterOpaque = first && cam->Clear != CameraClear::SolidColor;
    if (first && !skyAfterOpaque) {
      glClearColor(cam->Background.r, cam->Background.g, cam->Background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    first = false;

    const Mat4 viewProj =
        Mat4::perspective(fov, aspect, nearClip, farClip) * Mat4::view(camPos, camRot);
    const Vec3 camForward = camRot * Vec3::forward();
    std::vector<Item> opaque, translucent;
    for (const MeshRenderer* r : renderers) {
      const Transform& t = r->transform();
      const Vec3 pos = t.position();
      Item item{r,
                Mat4::translation(pos) * Mat4::rotation(t.rotation().normalized()) *
                    Mat4::scaling(t.lossyScale()),
                dot(pos - camPos, camForward)};
      (r->Colour.a < 0.999f ? translucent : opaque).push_back(item);
    }
    std::sort(translucent.begin(), translucent.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });

    glUseProgram(meshProgram_);
    glUniform3f(meshUniforms_.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(meshUniforms_.lightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(meshUniforms_.ambient, ambient.r, ambient.g, ambient.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    auto draw = [&](const Item& item) {
      const Mat4 mvp = viewProj * item.model;
      // Normals: rotation times inverse scale keeps them perpendicular under uneven scale.
      const Vec3 s = item.renderer->transform().lossyScale();
      auto inv = [](float v) { return std::abs(v) > 1e-8f ? 1 / v : 0.0f; };
      float normal[9];
      mat3Of(Mat4::rotation(item.renderer->transform().rotation().normalized()) *
                 Mat4::scaling({inv(s.x), inv(s.y), inv(s.z)}),
             normal);
      const Color c = item.renderer->Colour;
      glUniformMatrix4fv(meshUniforms_.mvp, 1, GL_FALSE, mvp.m);
      glUniformMatrix3fv(meshUniforms_.normal, 1, GL_FALSE, normal);
      glUniform4f(meshUniforms_.color, c.r, c.g, c.b, c.a);
      const Mesh& mesh = meshes_[static_cast<int>(item.renderer->Shape) % kShapes];
      glBindVertexArray(mesh.vao);
      glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    };

    glDisable(GL_BLEND);
    for (const Item& item : opaque) draw(item);
    stats_.opaque += static_cast<int>(opaque.size());
    if (skyAfterOpaque) drawSky(camRot, fov, aspect, skyMaterial);

    // See-through surfaces: blended over what is behind them, and not hiding each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& item : translucent) draw(item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats_.translucent += static_cast<int>(translucent.size());
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace lr::desktop
