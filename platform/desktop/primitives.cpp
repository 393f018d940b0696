/*
 * Builds each shape from three helpers that append to one mesh: flat quads, surfaces turned about
 * the y axis from a list of rings, and round caps. Each helper offsets its indices by the vertices
 * already present, so parts can be added in turn. All of them wind triangles so that (b - a) x (c
 * - a) points outwards, which the scene renderer's back-face culling depends on.
 */
#include "platform/desktop/primitives.h"

#include <cmath>

namespace lr::desktop {

namespace {

constexpr int kSegments = 24;  // around the vertical axis
// Keep this even: hemisphere uses half of it as a whole number of steps.
constexpr int kRings = 12;     // pole to pole on spheres

// The corners must go round the quad in order, with (b - a) x (c - a) along n; the reverse order
// would turn the face away from its own normal.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Faces share no vertices, since a corner needs a different normal on each of its three faces: 24
// vertices and 36 indices.
MeshData box() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

// Rings of a surface of revolution: each ring is (radius, y, normal's radial part, normal's y).
struct Ring {
  // The normal is given apart from the radius, so a straight wall (nr 1, ny 0) and a sphere use
  // the same code.
  float radius, y, nr, ny;
};

// Rings must be listed from top to bottom. Each gets 25 vertices for 24 segments, the last
// repeating the first one's place to close the surface.
void addRevolution(MeshData& m, const std::vector<Ring>& rings) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const Ring& r : rings)
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / kSegments;
      const float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({{r.radius * c, r.y, r.radius * sn}, {r.nr * c, r.ny, r.nr * sn}});
    }
  const uint32_t stride = kSegments + 1;
  for (uint32_t i = 0; i + 1 < rings.size(); ++i)
    for (uint32_t s = 0; s < kSegments; ++s) {
      // With base 0, ring 1 and segment 2, a is 27 and b, straight below it on the next ring, is
      // 52.
      const uint32_t a = base + i * stride + s, b = a + stride;
      // Rings run downwards: this winding faces outwards.
      for (uint32_t v : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(v);
    }
}

// The rim has vertices of its own, because those of the wall carry sideways normals. The radius is
// fixed at 0.5 to meet the cylinder's wall.
void addCap(MeshData& m, float y, float ny) {
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / kSegments;
    m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0}});
  }
  // Wound to face along its normal: up for a top cap, down for a bottom one.
  for (uint32_t s = 0; s < kSegments; ++s) {
    const uint32_t a = centre + 1 + s, b = centre + 2 + s;
    for (uint32_t v : {centre, ny > 0 ? b : a, ny > 0 ? a : b}) m.indices.push_back(v);
  }
}

// Half sphere rings from the pole (top = true: +y) to the equator, lifted by `offset`.
std::vector<Ring> hemisphere(bool top, float offset) {
  std::vector<Ring> rings;
  for (int i = 0; i <= kRings / 2; ++i) {
    const float phi = kPi * 0.5f * static_cast<float>(i) / (kRings / 2);  // 0 at the pole
    // Only the height and the normal's y change sign for the bottom half; the radius grows from
    // the pole to the equator in both.
    const float ny = std::cos(phi) * (top ? 1.0f : -1.0f);
    rings.push_back({0.5f * std::sin(phi), offset + 0.5f * ny, std::sin(phi), ny});
  }
  return rings;
}

MeshData sphere() {
  MeshData m;
  std::vector<Ring> rings;
  // Thirteen rings for twelve bands. The pole rings shrink to a point, so one triangle of each
  // quad there has practically no area.
  for (int i = 0; i <= kRings; ++i) {
    const float phi = kPi * static_cast<float>(i) / kRings;
    rings.push_back({0.5f * std::sin(phi), 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
  }
  addRevolution(m, rings);
  return m;
}

MeshData cylinder() {
  MeshData m;
  addRevolution(m, {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}});
  addCap(m, 1, 1);
  addCap(m, -1, -1);
  return m;
}

MeshData capsule() {
  MeshData m;
  std::vector<Ring> rings = hemisphere(true, 0.5f);
  std::vector<Ring> bottom = hemisphere(false, -0.5f);
  // The bottom half comes pole first, so it is reversed to keep the rings running downwards. The
  // two equators, at y 0.5 and -0.5, then lie next to each other and the band between them is the
  // straight wall.
  rings.insert(rings.end(), bottom.rbegin(), bottom.rend());
  addRevolution(m, rings);
  return m;
}

MeshData plane() {
  MeshData m;
  addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
  return m;
}

}  // namespace

MeshData buildPrimitive(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box:
      return box();
    case PrimitiveShape::Sphere:
      return sphere();
    case PrimitiveShape::Cylinder:
      return cylinder();
    case PrimitiveShape::Capsule:
      return capsule();
    case PrimitiveShape::Plane:
      return plane();
  }
  // Reached only by a value outside the enum, such as one cast from an integer: it gets a box
  // rather than an empty mesh.
  return box();
}

}  // namespace lr::desktop
