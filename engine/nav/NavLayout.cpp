/*
 * Brings footprints to one canonical form, so that equal sets compare and hash alike, and supplies
 * the yaw and corner maths for turned rectangles. Canonicalize rounds every field before it sorts,
 * because the sort keys are the rounded values. Hash walks both lists in their present order, so
 * its result is independent of gathering order only after that call. Corners and YawDegrees share
 * one yaw convention and touch no layout state.
 */
#include "engine/nav/NavLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace gf {
namespace {

// NaN and infinity become 0: a NaN left in a key would break the strict ordering std::sort needs.
float RoundTo(float v, float step) {
  if (!std::isfinite(v)) return 0.0f;
  return std::round(v / step) * step;
}

float RoundLength(float v) {
  return RoundTo(v, 0.001f);
}

// Yaw in [0, 360) so that -90 and 270 hash alike.
float RoundYaw(float degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  d = RoundTo(d, 0.01f);
  // Rounding can reach the full turn again: 359.996 becomes 360, which has to count as 0.
  return d >= 360.0f ? 0.0f : d;
}

class Fnv {
 public:
  // Hashes a whole number of thousandths, 1.234 as 1234, so the last bits of the float do not
  // matter.
  void Add(float v) {
    // Canonical values are multiples of the rounding steps; +0 and -0 must agree.
    const int64_t q = static_cast<int64_t>(std::llround(static_cast<double>(v) * 1000.0));
    AddBytes(&q, sizeof q);
  }
  void Add(uint32_t v) { AddBytes(&v, sizeof v); }
  uint64_t value() const { return h_; }

 private:
  void AddBytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ULL;
    }
  }
  uint64_t h_ = 0xcbf29ce484222325ULL;
};

// The key holds every field, so footprints that tie are equal and their order cannot change the
// hash.
auto Key(const NavSurfaceFootprint& s) {
  return std::make_tuple(s.center.x, s.center.y, s.top, s.halfSize.x, s.halfSize.y, s.yawDegrees);
}

auto Key(const NavObstacleFootprint& o) {
  return std::make_tuple(static_cast<int>(o.shape), o.center.x, o.center.y, o.bottom, o.top,
                         o.halfSize.x, o.halfSize.y, o.yawDegrees, o.radius);
}

}  // namespace

void NavLayout::Canonicalize() {
  for (auto& s : surfaces) {
    s.center = {RoundLength(s.center.x), RoundLength(s.center.y)};
    s.halfSize = {RoundLength(std::fabs(s.halfSize.x)), RoundLength(std::fabs(s.halfSize.y))};
    s.yawDegrees = RoundYaw(s.yawDegrees);
    s.top = RoundLength(s.top);
  }
  for (auto& o : obstacles) {
    o.center = {RoundLength(o.center.x), RoundLength(o.center.y)};
    o.bottom = RoundLength(o.bottom);
    o.top = RoundLength(o.top);
    if (o.top < o.bottom) std::swap(o.top, o.bottom);
    // Fields the shape does not use are zeroed, or leftovers in them would make two equal
    // cylinders differ.
    if (o.shape == NavObstacleFootprint::Shape::Box) {
      o.halfSize = {RoundLength(std::fabs(o.halfSize.x)), RoundLength(std::fabs(o.halfSize.y))};
      o.yawDegrees = RoundYaw(o.yawDegrees);
      o.radius = 0;
    } else {
      o.radius = RoundLength(std::fabs(o.radius));
      o.halfSize = {0, 0};
      o.yawDegrees = 0;
    }
  }
  std::sort(surfaces.begin(), surfaces.end(),
            [](const auto& a, const auto& b) { return Key(a) < Key(b); });
  std::sort(obstacles.begin(), obstacles.end(),
            [](const auto& a, const auto& b) { return Key(a) < Key(b); });
}

uint64_t NavLayout::Hash() const {
  Fnv h;
  h.Add(static_cast<uint32_t>(surfaces.size()));
  for (const auto& s : surfaces) {
    h.Add(s.center.x);
    h.Add(s.center.y);
    h.Add(s.halfSize.x);
    h.Add(s.halfSize.y);
    h.Add(s.yawDegrees);
    h.Add(s.top);
  }
  h.Add(static_cast<uint32_t>(obstacles.size()));
  for (const auto& o : obstacles) {
    h.Add(static_cast<uint32_t>(o.shape));
    h.Add(o.center.x);
    h.Add(o.center.y);
    h.Add(o.halfSize.x);
    h.Add(o.halfSize.y);
    h.Add(o.yawDegrees);
    h.Add(o.radius);
    h.Add(o.bottom);
    h.Add(o.top);
  }
  return h.value();
}

void NavLayout::Corners(Vec2 center, Vec2 halfSize, float yawDegrees, Vec2 out[4]) {
  // A yaw turns local +z toward +x: local x maps to (cos, -sin), local z to (sin, cos).
  const float r = yawDegrees * kDegToRad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  const Vec2 ax = Vec2(c, -s) * halfSize.x;
  const Vec2 az = Vec2(s, c) * halfSize.y;
  // With yaw 90 and half size (2, 1), ax is (0, -2) and az is (1, 0), so the first corner is
  // center + (-1, 2).
  out[0] = center - ax - az;
  out[1] = center + ax - az;
  out[2] = center + ax + az;
  out[3] = center - ax + az;
}

float NavLayout::YawDegrees(const Quat& rotation) {
  const Vec3 f = rotation * Vec3(0, 0, 1);
  if (f.x * f.x + f.z * f.z < 1e-12f) {
    // Facing straight up or down: the heading is carried by the right axis.
    const Vec3 r = rotation * Vec3(1, 0, 0);
    // At yaw a the right axis has x = cos a and z = -sin a, hence the negated z.
    return std::atan2(-r.z, r.x) * kRadToDeg;
  }
  return std::atan2(f.x, f.z) * kRadToDeg;
}

}  // namespace gf
