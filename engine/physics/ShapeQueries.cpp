#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>

namespace gf {
namespace {

constexpr float kTiny = 1e-12f;

// Squared distance from a point given in box-local coordinates to the box.
float LocalPointBoxDistanceSq(const float p[3], const float h[3]) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    const float excess = p[i] > h[i] ? p[i] - h[i] : (p[i] < -h[i] ? p[i] + h[i] : 0.0f);
    sum += excess * excess;
  }
  return sum;
}

// A unit vector to separate two cores that touch exactly; any choice works,
// but one across both segments moves them apart the least.
Vec3 FallbackNormal(const Vec3& dirA, const Vec3& dirB) {
  const Vec3 across = glm::cross(dirA, dirB);
  if (glm::length2(across) > kTiny) return glm::normalize(across);
  const Vec3 along = glm::length2(dirB) > kTiny ? dirB : dirA;
  if (glm::length2(along) > kTiny) {
    for (const Vec3& hint : {Vec3(0, 1, 0), Vec3(1, 0, 0)}) {
      const Vec3 perp = hint - along * (glm::dot(hint, along) / glm::length2(along));
      if (glm::length2(perp) > 1e-6f) return glm::normalize(perp);
    }
  }
  return Vec3(0, 1, 0);
}

// Projection radius of a box onto a unit axis.
float BoxRadiusOn(const WorldShape& box, const Vec3& axis) {
  return box.halfExtents.x * std::fabs(glm::dot(box.axes[0], axis)) +
         box.halfExtents.y * std::fabs(glm::dot(box.axes[1], axis)) +
         box.halfExtents.z * std::fabs(glm::dot(box.axes[2], axis));
}

// Separating-axis test of two oriented boxes over their 15 candidate axes.
// With `out`, also finds the axis of least overlap, pointing from b to a.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b, Penetration* out) {
  const Vec3 between = a.center - b.center;
  float bestDepth = INFINITY;
  Vec3 bestAxis(0, 1, 0);
  auto test = [&](Vec3 axis, float bias) {
    const float len2 = glm::length2(axis);
    if (len2 < 1e-10f) return true;  // parallel edges: a face axis covers it
    axis /= std::sqrt(len2);
    const float distance = glm::dot(between, axis);
    const float overlap = BoxRadiusOn(a, axis) + BoxRadiusOn(b, axis) - std::fabs(distance);
    if (overlap < 0) return false;
    // Face axes win ties with edge axes, so resting boxes push straight out.
    if (overlap + bias < bestDepth) {
      bestDepth = overlap + bias;
      bestAxis = distance < 0 ? -axis : axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axes[i], 0)) return false;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axes[i], 0)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(a.axes[i], b.axes[j]), 1e-4f)) return false;
  if (out) {
    out->normal = bestAxis;
    out->depth = bestDepth;
  }
  return true;
}

// Segment core (radius r) against a box: the normal points from box to segment.
bool RoundInBox(const WorldShape& round, const WorldShape& box, Penetration& out) {
  Vec3 onSegment, onBox;
  const float d2 =
      ClosestPointsOfSegmentAndBox(round.segmentA, round.segmentB, box, onSegment, onBox);
  if (d2 > round.radius * round.radius) return false;
  const float d = std::sqrt(d2);
  if (d > 1e-5f) {
    out.normal = (onSegment - onBox) / d;
    out.depth = round.radius - d;
    return true;
  }
  // The core reaches into the box: leave through the nearest face.
  float best = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const float s0 = glm::dot(round.segmentA - box.center, box.axes[i]);
    const float s1 = glm::dot(round.segmentB - box.center, box.axes[i]);
    const float h = box.halfExtents[i];
    const float up = h - std::min(s0, s1) + round.radius;
    const float down = std::max(s0, s1) + h + round.radius;
    if (up < best) {
      best = up;
      out.normal = box.axes[i];
    }
    if (down < best) {
      best = down;
      out.normal = -box.axes[i];
    }
  }
  out.depth = best;
  return true;
}

bool RoundInRound(const WorldShape& a, const WorldShape& b, Penetration& out) {
  Vec3 ca, cb;
  const float d2 = ClosestPointsOfSegments(a.segmentA, a.segmentB, b.segmentA, b.segmentB, ca, cb);
  const float reach = a.radius + b.radius;
  if (d2 > reach * reach) return false;
  const float d = std::sqrt(d2);
  out.normal =
      d > 1e-5f ? (ca - cb) / d : FallbackNormal(a.segmentB - a.segmentA, b.segmentB - b.segmentA);
  out.depth = reach - d;
  return true;
}

}  // namespace

float ClosestPointsOfSegments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2,
                              Vec3& onFirst, Vec3& onSecond) {
  const Vec3 d1 = q1 - p1;
  const Vec3 d2 = q2 - p2;
  const Vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
    s = t = 0;
  } else if (a <= kTiny) {
    t = Clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = Clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > 1e-9f * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  onFirst = p1 + d1 * s;
  onSecond = p2 + d2 * t;
  return glm::length2(onFirst - onSecond);
}

float ClosestPointsOfSegmentAndBox(const Vec3& a, const Vec3& b, const WorldShape& box,
                                   Vec3& onSegment, Vec3& onBox) {
  // In box coordinates the squared distance along the segment is a sum of
  // one quadratic per axis, each switching form where the segment crosses a
  // face plane. Between those crossings the sum is a single quadratic, so
  // its minimum on each piece is exact.
  const Vec3 rel = a - box.center;
  const Vec3 dir = b - a;
  float p[3], v[3];
  const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    p[i] = glm::dot(rel, box.axes[i]);
    v[i] = glm::dot(dir, box.axes[i]);
  }
  float breaks[8];
  int count = 0;
  breaks[count++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(v[i]) <= kTiny) continue;
    for (const float face : {-h[i], h[i]}) {
      const float t = (face - p[i]) / v[i];
      if (t > 0 && t < 1) breaks[count++] = t;
    }
  }
  // At most six crossings: an insertion sort.
  for (int i = 2; i < count; ++i)
    for (int j = i; j > 1 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
  breaks[count++] = 1;

  float bestT = 0;
  float best = INFINITY;
  for (int k = 0; k + 1 < count; ++k) {
    const float lo = breaks[k], hi = breaks[k + 1];
    const float mid = 0.5f * (lo + hi);
    float qa = 0, qb = 0;
    for (int i = 0; i < 3; ++i) {
      const float x = p[i] + mid * v[i];
      if (x > h[i] || x < -h[i]) {
        const float offset = p[i] - (x > h[i] ? h[i] : -h[i]);
        qa += v[i] * v[i];
        qb += 2 * v[i] * offset;
      }
    }
    const float t = qa > kTiny ? std::clamp(-qb / (2 * qa), lo, hi) : lo;
    const float local[3] = {p[0] + t * v[0], p[1] + t * v[1], p[2] + t * v[2]};
    const float d2 = LocalPointBoxDistanceSq(local, h);
    if (d2 < best) {
      best = d2;
      bestT = t;
    }
  }
  onSegment = a + dir * bestT;
  Vec3 clamped = box.center;
  for (int i = 0; i < 3; ++i) clamped += box.axes[i] * std::clamp(p[i] + bestT * v[i], -h[i], h[i]);
  onBox = clamped;
  return best;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  if (a.isBox() && b.isBox()) return BoxesOverlap(a, b, nullptr);
  Vec3 p, q;
  if (a.isBox()) {
    return ClosestPointsOfSegmentAndBox(b.segmentA, b.segmentB, a, p, q) <= b.radius * b.radius;
  }
  if (b.isBox()) {
    return ClosestPointsOfSegmentAndBox(a.segmentA, a.segmentB, b, p, q) <= a.radius * a.radius;
  }
  const float reach = a.radius + b.radius;
  return ClosestPointsOfSegments(a.segmentA, a.segmentB, b.segmentA, b.segmentB, p, q) <=
         reach * reach;
}

bool PenetrationOf(const WorldShape& a, const WorldShape& b, Penetration& out) {
  if (a.isBox() && b.isBox()) return BoxesOverlap(a, b, &out);
  if (a.isBox()) {
    if (!RoundInBox(b, a, out)) return false;
    out.normal = -out.normal;
    return true;
  }
  if (b.isBox()) return RoundInBox(a, b, out);
  return RoundInRound(a, b, out);
}

float SurfaceGap(const WorldShape& a, const WorldShape& b, Vec3& normal) {
  Vec3 onA, onB;
  float d2;
  float reach = a.radius;
  if (b.isBox()) {
    d2 = ClosestPointsOfSegmentAndBox(a.segmentA, a.segmentB, b, onA, onB);
  } else {
    d2 = ClosestPointsOfSegments(a.segmentA, a.segmentB, b.segmentA, b.segmentB, onA, onB);
    reach += b.radius;
  }
  const float d = std::sqrt(d2);
  if (d > 1e-5f) {
    normal = (onA - onB) / d;
  } else {
    Penetration p;
    normal = PenetrationOf(a, b, p) ? p.normal : Vec3(0, 1, 0);
  }
  return d - reach;
}

}  // namespace gf
