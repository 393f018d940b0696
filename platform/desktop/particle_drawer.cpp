/*
 * Turns each active system's particles into quads on the CPU, four vertices apiece, and draws them
 * with one shared shader, vertex buffer and index buffer. init has to succeed before draw is
 * called. draw sets the GL state when it meets the first system with particles, refills the
 * buffers system by system, growing them when needed, and puts depth writing and blending back at
 * the end.
 */
#include "platform/desktop/particle_drawer.h"

#include <cstddef>
#include <cstdint>

#include "platform/desktop/gl_program.h"
#include "platform/engine/world.h"
#include "platform/kits/particles.h"

namespace lr::desktop {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A soft round spot: full in the middle, fading to nothing at the quad's inscribed circle.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r2 = dot(vCorner, vCorner);
  if (r2 >= 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r2));
}
)";

}  // namespace

// The names are still 0 if init failed early or never ran. The GL context must be current here.
ParticleDrawer::~ParticleDrawer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (program_) glDeleteProgram(program_);
}

bool ParticleDrawer::init(std::string* error) {
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array remembers the index buffer bound while it is bound, so draw gets ibo_ back
  // with vao_. It does not remember the GL_ARRAY_BUFFER binding, only the buffer each attribute
  // pointer was set from; hence vbo_ is bound before the pointers here and again before the
  // uploads in draw.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, colour)));
  glBindVertexArray(0);
  return true;
}

int ParticleDrawer::draw(const World& world, const Mat4& viewProj, Vec3 right, Vec3 up) {
  int calls = 0;
  bool started = false;
  for (const ParticleSystem* system : world.findObjectsOfType<ParticleSystem>()) {
    if (!system->isActiveAndEnabled() || system->particleCount() == 0) continue;
    // State is touched only once there is something to draw, so a world without live particles
    // costs no GL calls.
    if (!started) {
      started = true;
      glUseProgram(program_);
      glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj.m);
      glBindVertexArray(vao_);
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glEnable(GL_BLEND);
    }
    vertices_.clear();
    for (const Particle& p : system->particles()) {
      const Vec3 c = system->worldPosition(p);
      // Half the size each way from the centre: a particle of size 2 spans c - 1 to c + 1 along
      // both axes, given axes of unit length.
      const float h = system->sizeAt(p) * 0.5f;
      const Color colour = system->colourAt(p);
      const Vec3 r = right * h, u = up * h;
      // Corners go round the quad from bottom left, the order the index pattern 0 1 2, 0 2 3
      // relies on.
      vertices_.push_back({c - r - u, {-1, -1}, colour});
      vertices_.push_back({c + r - u, {1, -1}, colour});
      vertices_.push_back({c + r + u, {1, 1}, colour});
      vertices_.push_back({c - r + u, {-1, 1}, colour});
    }
    // Must equal the number of particles walked above, since it decides how many indices are
    // drawn.
    const size_t quads = system->particleCount();
    if (quads > quadCapacity_) {  // one index list serves every system
      // At least doubled, so that a slowly growing system does not rebuild the list every frame:
      // 100 quads against a capacity of 64 give 128 quads, or 768 indices. Quad 1 uses vertices 4
      // 5 6, 4 6 7.
      quadCapacity_ = std::max(quads, quadCapacity_ * 2);
      std::vector<uint32_t> indices;
      indices.reserve(quadCapacity_ * 6);
      for (uint32_t q = 0; q < quadCapacity_; ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
      // Lands in ibo_ because vao_ is bound; with another vertex array bound it would fill that
      // one's index buffer.
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                   indices.data(), GL_STATIC_DRAW);
    }
    const size_t bytes = vertices_.size() * sizeof(QuadVertex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > vboCapacity_) {
      vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    // Additive particles brighten what is behind them; the others cover it by their alpha.
    if (system->Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++calls;
  }
  if (started) {
    // Clearing the depth buffer obeys this mask, so leaving it off would make the next depth clear
    // do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
  return calls;
}

}  // namespace lr::desktop
