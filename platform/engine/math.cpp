/*
 * Implements the maths declared in the header as pure functions that share no state; the spring
 * velocity in smoothDamp belongs to the caller. Angles enter and leave in degrees and become
 * radians only around the trigonometric calls. Larger operations build on smaller ones:
 * rotateTowards measures with angle and then steps with slerp, and smoothDampAngle unwraps its
 * target with deltaAngle before handing over to smoothDamp.
 */
#include "platform/engine/math.h"

#include <algorithm>

namespace lr {

float angle(Vec3 from, Vec3 to) {
  const float denom = std::sqrt(from.sqrLength() * to.sqrLength());
  if (denom < 1e-12f) return 0;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
  return std::acos(std::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 delta = target - current;
  const float dist = delta.length();
  // The zero test still matters when maxDistanceDelta is negative: the first test then fails and
  // the division below would be by zero.
  if (dist <= maxDistanceDelta || dist == 0) return target;
  return current + delta / dist * maxDistanceDelta;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  const Vec3 n = axis.normalized();
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  // Applied Z first, then X, then Y: q = qy * qx * qz.
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
         angleAxis(d.z, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): rotation matrix entries of q = qy * qx * qz.
  const Quat q = normalized();
  const float sinX = 2 * (q.w * q.x - q.y * q.z);
  Vec3 e;
  // Within about 0.26 degrees of straight up or down, Y and Z turn about the same axis, so only
  // their combination can be recovered: euler(90, 30, 10) comes back as (90, 20, 0). The branch
  // also keeps asin within its domain.
  if (std::abs(sinX) > 0.99999f) {
    // Gimbal lock: put the whole remaining rotation into Y.
    e.x = std::copysign(90.0f, sinX);
    e.y = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * kRad2Deg;
    e.z = 0;
  } else {
    e.x = std::asin(sinX) * kRad2Deg;
    e.y = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y)) * kRad2Deg;
    e.z = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z)) * kRad2Deg;
  }
  auto wrap = [](float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360, which would break the [0, 360) range.
    return r >= 360.0f ? 0.0f : r;
  };
  return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

Quat Quat::normalized() const {
  const float len = std::sqrt(dot(*this, *this));
  if (len < 1e-12f) return identity();
  return {x / len, y / len, z / len, w / len};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.normalized();
  if (f.sqrLength() == 0) return identity();
  Vec3 r = cross(up, f);
  // An up parallel to forward gives no right vector, so another axis stands in, chosen so that it
  // is not itself parallel to f.
  if (r.sqrLength() < 1e-12f) r = cross(std::abs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f);
  r = r.normalized();
  const Vec3 u = cross(f, r);
  // Columns r, u, f form the rotation matrix; convert to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times a component known to be large. A half turn about Y has trace
  // -1 and m11 = 1, so the third branch gets s = 4 and y = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value.
  const float d = std::min(std::abs(dot(a.normalized(), b.normalized())), 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  // Flipping one sign takes the shorter arc. Both inputs must be unit length, since d is used as a
  // cosine.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero below.
  if (d > 0.9995f) {
    const Quat q{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)};
    return q.normalized();
  }
  const float theta = std::acos(d);
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return Quat{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
      .normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  const float a = angle(from, to);
  if (a == 0) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return slerp(from, to, std::min(1.0f, maxDegreesDelta / a));
}

Color lerp(Color a, Color b, float t) {
  t = clamp01(t);
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

float deltaAngle(float current, float target) {
  // From 350 to 10 the difference is -340, which becomes 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  if (!(deltaTime > 0)) return current;
  // The usual rational approximation of exp(-omega * dt) for a critically damped spring.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  // Must read the old velocity before the next line replaces it.
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never pass the target: a step that would overshoot lands on it and stops.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime) {
  // From 350 to 10 this chases 370, so the result may lie outside 0 to 360.
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime,
                    deltaTime);
}

}  // namespace lr
