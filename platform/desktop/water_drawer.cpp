/*
 * Draws the world's enabled water surfaces as blended, wave-displaced grids. Once init() has built
 * the program, draw() walks the surfaces, sets uniforms for each and fetches a mesh from grid(),
 * which uploads one per cell count and keeps it for later frames. Meshes hold only 0..1
 * coordinates, so surfaces of different size, pose and colour can share one; the vertex shader
 * scales, places and waves it. All of it, the destructor included, needs the GL context current.
 */
#include "platform/desktop/water_drawer.h"

#include <vector>

#include "platform/desktop/gl_program.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/water.h"

namespace lr::desktop {

namespace {

// aGrid runs 0..1 over the surface. The wave sum matches WaterSurface::waveHeightAt; the
// normal comes from its derivatives.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aGrid;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec2 uSize;
uniform float uTime;
uniform vec4 uWave;  // height, wave number, phase speed, enabled
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4((aGrid.x - 0.5) * uSize.x, 0.0, (aGrid.y - 0.5) * uSize.y, 1.0);
  float k = uWave.y, t = uTime * uWave.z * k, h = uWave.x * 0.5 * uWave.w;
  float a = k * world.x + t;
  float b = k * 0.8 * (0.6 * world.x + 0.8 * world.z) + 1.3 * t;
  world.y += h * (sin(a) + sin(b));
  float dx = h * (k * cos(a) + k * 0.8 * 0.6 * cos(b));
  float dz = h * (k * 0.8 * 0.8 * cos(b));
  vNormal = normalize(vec3(-dx, 1.0, -dz));
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
)";

// Seen from straight above, the water takes the deep colour; at grazing angles it shifts towards
// the shallow one and grows more opaque. With facing 0.5, fresnel is 0.5 cubed, 0.125. uLightDir
// is the way the light travels, hence the negations. The glint also raises alpha, so highlights
// stay visible on very transparent water.
const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorld);
  float facing = clamp(dot(n, v), 0.0, 1.0);
  // Powers by multiplication: the software rasteriser makes pow() of exp2 and log2 series,
  // several times dearer per pixel.
  float away = 1.0 - facing;
  float fresnel = away * away * away;
  vec4 base = mix(uDeep, uShallow, fresnel);
  vec3 lit = base.rgb * (uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0));
  vec3 h = normalize(v - uLightDir);
  float g2 = max(dot(n, h), 0.0);
  g2 *= g2;
  float g4 = g2 * g2, g16 = g4 * g4 * g4 * g4;
  float g64 = g16 * g16 * g16 * g16;
  float glint = g64 * g16;  // the 80th power
  fragColor = vec4(lit + uLightColor * glint * 0.6, clamp(base.a + fresnel * 0.3 + glint, 0.0, 1.0));
}
)";

}  // namespace

WaterDrawer::~WaterDrawer() {
  for (auto& [cells, g] : grids_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  if (program_) glDeleteProgram(program_);
}

bool WaterDrawer::init(std::string* error) {
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  auto at = [&](const char* n) { return glGetUniformLocation(program_, n); };
  // The order must match the member order of u_, since the values are assigned by position.
  u_ = {at("uViewProj"), at("uModel"),      at("uSize"),   at("uTime"),
        at("uWave"),     at("uShallow"),    at("uDeep"),   at("uCameraPos"),
        at("uLightDir"), at("uLightColor"), at("uAmbient")};
  return true;
}

// `cells` counts quads along one side and must be at least 1, because the coordinates divide by
// it. With 2 cells there are 9 vertices and 24 indices.
const WaterDrawer::Grid& WaterDrawer::grid(int cells) {
  auto it = grids_.find(cells);
  if (it != grids_.end()) return it->second;
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  const int n = cells + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      vertices.push_back(static_cast<float>(x) / static_cast<float>(cells));
      vertices.push_back(static_cast<float>(z) / static_cast<float>(cells));
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const auto i = static_cast<uint32_t>(z * n + x), row = static_cast<uint32_t>(n);
      // Two triangles per quad, wound so that their front faces up. For 2 cells the first quad
      // gives 0, 3, 1 and 1, 3, 4.
      for (uint32_t k : {i, i + row, i + 1, i + 1, i + row, i + row + 1}) indices.push_back(k);
    }
  Grid g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while that array is bound; draw()
  // then binds only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(indices.size());
  return grids_[cells] = g;
}

int WaterDrawer::draw(const World& world, const Mat4& viewProj, Vec3 cameraPos, Vec3 lightDir,
                      Vec3 lightColour, Color ambient) {
  int calls = 0;
  // Surfaces are blended in the order found, not sorted by distance.
  for (const WaterSurface* w : world.findObjectsOfType<WaterSurface>()) {
    if (!w->isActiveAndEnabled()) continue;
    // Shared state is set at the first active surface, so a world without one leaves the GL state
    // untouched.
    if (calls == 0) {
      glUseProgram(program_);
      glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, viewProj.m);
      glUniform3f(u_.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
      glUniform3f(u_.lightDir, lightDir.x, lightDir.y, lightDir.z);
      glUniform3f(u_.lightColor, lightColour.x, lightColour.y, lightColour.z);
      glUniform3f(u_.ambient, ambient.r, ambient.g, ambient.b);
      glUniform1f(u_.time, static_cast<float>(world.time().time));
      glEnable(GL_DEPTH_TEST);
      // Depth is still tested, so nearer opaque geometry hides the water, but the water does not
      // block what is blended after it.
      glDepthMask(GL_FALSE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const Transform& t = w->transform();
    // Position and turn about the vertical only: the surface stays level.
    const Mat4 model = Mat4::translation(t.position()) *
                       Mat4::rotation(Quat::euler(0, t.rotation().eulerAngles().y, 0));
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, model.m);
    glUniform2f(u_.size, w->Size.x, w->Size.y);
    // The length check also guards the division below. A wave length of 4 gives a wave number of
    // about 1.57; without waves the last component is 0, which zeroes the displacement and leaves
    // a flat surface.
    const bool waves = w->Quality != WaterQuality::Low && w->WaveLength > 0;
    glUniform4f(u_.wave, w->WaveHeight, waves ? 2 * kPi / w->WaveLength : 0, w->WaveSpeed,
                waves ? 1.0f : 0.0f);
    const Color s = w->ShallowColor, d = w->DeepColor;
    glUniform4f(u_.shallow, s.r, s.g, s.b, s.a);
    glUniform4f(u_.deep, d.r, d.g, d.b, d.a);
    // Fetched before the bind below, since building a new grid ends with no vertex array bound.
    const Grid& g = grid(w->gridCells());
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++calls;
  }
  // With depth writes left off, a later depth clear would do nothing. The water program stays
  // bound and depth testing stays on.
  if (calls) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
  return calls;
}

}  // namespace lr::desktop
