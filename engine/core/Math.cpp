/*
 * Converts rotations to angles, builds them from directions, eases values toward a target and
 * rounds halves to even. The functions keep no state, so a SmoothDamp caller must hold velocity
 * between calls.
 */
#include "engine/core/Math.h"

#include <cfenv>
#include <cmath>

namespace gf {

Vec3 ToEulerDegrees(const Quat& q) {
  // Inverse of yaw * pitch * roll (y, x, z).
  const Mat4 m = glm::mat4_cast(glm::normalize(q));
  float x, y, z;
  // glm indexes by column, then row, so m[2] is the rotated z axis, whose y component is minus the
  // sine of pitch.
  const float sinX = -m[2][1];
  if (std::fabs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near 90 degrees of pitch, yaw and roll turn about the same axis. Roll is set to 0 and yaw
    // carries the combined turn.
    x = sinX > 0 ? kPi / 2 : -kPi / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    // fmod keeps the sign, so -90 becomes 270. Values just under 360 fold to 0.
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(x * kRadToDeg), wrap(y * kRadToDeg), wrap(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward;
  if (glm::length2(f) < 1e-12f) return Quat(1, 0, 0, 0);
  f = glm::normalize(f);
  Vec3 u = up;
  // An up vector parallel to forward would make the cross product vanish and its normalisation
  // yield NaN.
  if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = Vec3(0, 0, 1);
  const Vec3 r = glm::normalize(glm::cross(u, f));
  u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Closed-form critically damped spring (Game Programming Gems 4, 1.10).
  smoothTime = smoothTime < 1e-4f ? 1e-4f : smoothTime;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates e^-x. At zero deltaTime it is 1 and the result is current.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  change = change < -maxChange ? -maxChange : (change > maxChange ? maxChange : change);
  const float clampedTarget = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = clampedTarget + (change + temp) * exp;
  // Never overshoot the original target.
  if ((target - current > 0.0f) == (output > target)) {
    // Reached when output has passed the target, for example 10.2 on the way from 0 to 10.
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
  }
  return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
  // Axes are damped separately, so maxSpeed limits each axis, not the vector's length.
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

// 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v) {
  // nearbyint honours the rounding mode; we never change it from to-nearest-even,
  // but say so explicitly rather than depend on the caller's environment.
  const int previous = std::fegetround();
  if (previous != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  if (previous != FE_TONEAREST) std::fesetround(previous);
  return r;
}

}  // namespace gf
