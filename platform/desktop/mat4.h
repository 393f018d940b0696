#pragma once
// Column-major 4x4 matrices for the renderer, in the engine's left-handed, Y-up, Z-forward
// space. The projection maps view-space z in [near, far] to GL's clip range [-1, 1].

#include "platform/engine/math.h"

namespace lr::desktop {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 translation(Vec3 t);
  static Mat4 rotation(Quat q);
  static Mat4 scaling(Vec3 s);
  // translation(t) * rotation(q) * scaling(s), made without the two products.
  static Mat4 trs(Vec3 t, Quat q, Vec3 s);
  // Vertical field of view in degrees; the camera looks along +z.
  static Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip);
  // A box of view space: x in [-halfWidth, halfWidth], y likewise, z in [near, far].
  static Mat4 orthographic(float halfWidth, float halfHeight, float nearClip, float farClip);
  // The view matrix of a camera at `position` turned by `rotation` (unit).
  static Mat4 view(Vec3 position, Quat rotation);

  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  // w = 1: the point's clip-space x, y, z divided by w.
  Vec3 transformPoint(Vec3 p) const;
};

}  // namespace lr::desktop
