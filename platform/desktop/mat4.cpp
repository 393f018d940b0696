/*
 * Builds the renderer's matrices and multiplies them for column vectors, so in a * b the
 * right-hand matrix acts first. The builders start from the identity that a new Mat4 holds and
 * overwrite just the entries they need.
 */
#include "platform/desktop/mat4.h"

#include <cmath>

namespace lr::desktop {

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  // The columns are the images of the basis vectors.
  const Vec3 cols[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = cols[c].x;
    r.at(1, c) = cols[c].y;
    r.at(2, c) = cols[c].z;
  }
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotation(q);
  const float scale[3] = {s.x, s.y, s.z};
  // Scaling the columns equals multiplying by the scale matrix on the right: a point is scaled
  // along its own axes before it is turned.
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) r.at(row, c) *= scale[c];
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
  Mat4 r;
  r.at(0, 0) = 1 / halfWidth;
  r.at(1, 1) = 1 / halfHeight;
  // With near 1 and far 3 the two entries are 1 and -2, so z = 1 gives -1 and z = 3 gives 1.
  r.at(2, 2) = 2 / (farClip - nearClip);
  r.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
  return r;
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(fovDegrees * 0.5f * kDeg2Rad);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
  // w becomes the view-space z, so the divide shrinks distant things; with near 1 and far 3, z = 3
  // gives (2 * 3 - 3) / 3 = 1.
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
  // The inverse of the camera's placement: its position is moved to the origin first, then its
  // turn is undone.
  return Mat4::rotation(rotation.inverse()) * Mat4::translation(-position);
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  float out[4];
  for (int row = 0; row < 4; ++row)
    out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  // Under a perspective matrix a point level with the camera has w = 0; it is returned undivided.
  const float w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

}  // namespace lr::desktop
