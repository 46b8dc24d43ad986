#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace gf {
namespace {

// Low-poly on purpose: facets are the look, and a phone's vertex budget is
// spent on crowds, not on round tomatoes.
constexpr int kOctantSteps = 3;  // arc steps of a rounded corner, finest level
// Sizes on screen (pixels, of a part's thinnest side, which bounds how round
// it can be) below which rounded parts use fewer arc steps: facets that
// small are not seen.
constexpr float kMediumBelowPixels = 64;
constexpr float kLowBelowPixels = 24;
constexpr int kCylinderSides = 12;
constexpr int kThinCylinderSides = 6;
constexpr int kRingSides = 24;

// The rounding at which winding is judged: nothing is degenerate there.
const Vec3 kProbeRound(0.25f);

class Builder {
 public:
  explicit Builder(std::vector<MeshVertex>& out) : out_(out) {}

  // Adds a triangle facing `outward` (any vector on the outer side).
  void Triangle(MeshVertex a, MeshVertex b, MeshVertex c, const Vec3& outward) {
    const Vec3 pa = DeformVertex(a, kProbeRound), pb = DeformVertex(b, kProbeRound),
               pc = DeformVertex(c, kProbeRound);
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    out_.push_back(a);
    out_.push_back(b);
    out_.push_back(c);
  }
  // Outward judged from the origin: right for every convex shape.
  void Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const Vec3 centre = (DeformVertex(a, kProbeRound) + DeformVertex(b, kProbeRound) +
                         DeformVertex(c, kProbeRound)) /
                        3.0f;
    Triangle(a, b, c, centre);
  }
  void Quad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  void Quad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d,
            const Vec3& outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }

 private:
  std::vector<MeshVertex>& out_;
};

MeshVertex Plain(const Vec3& p) {
  return {p, Vec3(0)};
}

void BuildBox(Builder& b) {
  for (int axis = 0; axis < 3; ++axis)
    for (int side = -1; side <= 1; side += 2) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      MeshVertex q[4];
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int i = 0; i < 4; ++i) {
        Vec3 p(0);
        p[axis] = static_cast<float>(side);
        p[u] = us[i];
        p[v] = vs[i];
        q[i] = Plain(p);
      }
      b.Quad(q[0], q[1], q[2], q[3]);
    }
}

// A rounded box made of eight octant patches (the corners), twelve strips
// between them (the edges) and six quads (the flat faces). Every vertex of an
// octant takes that octant's signs as its base, so growing the rounding only
// moves the curved parts outward and shrinks the flat ones. `stripAxes`
// (bit per axis) picks the strips kept; faces are kept or not.
void BuildRounded(Builder& b, int n, int stripAxes = 7, bool faces = true) {
  auto direction = [n](int i, int j) {
    const int k = n - i - j;
    return glm::normalize(
        Vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)));
  };
  auto vertex = [&](const Vec3& signs, int i, int j) {
    return MeshVertex{signs, direction(i, j) * signs};
  };
  auto octant = [](int index) {
    return Vec3(index & 1 ? 1.f : -1.f, index & 2 ? 1.f : -1.f, index & 4 ? 1.f : -1.f);
  };
  // Corner patches: the octant triangle subdivided n times.
  for (int o = 0; o < 8; ++o) {
    const Vec3 s = octant(o);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n - i; ++j) {
        b.Triangle(vertex(s, i, j), vertex(s, i + 1, j), vertex(s, i, j + 1));
        if (j < n - i - 1)
          b.Triangle(vertex(s, i + 1, j), vertex(s, i + 1, j + 1), vertex(s, i, j + 1));
      }
  }
  // Edge strips: where the component along `axis` is zero, neighbouring
  // octants share directions but not bases.
  for (int axis = 0; axis < 3; ++axis)
    for (int o = 0; o < 8; ++o) {
      const Vec3 s = octant(o);
      if (s[axis] > 0 || !(stripAxes & (1 << axis))) continue;
      Vec3 t = s;
      t[axis] = 1;
      // Seam points: barycentric coordinate of `axis` is zero.
      for (int step = 0; step < n; ++step) {
        auto seam = [&](const Vec3& signs, int q) {
          int c[3];
          c[axis] = 0;
          c[(axis + 1) % 3] = q;
          c[(axis + 2) % 3] = n - q;
          return vertex(signs, c[0], c[1]);
        };
        b.Quad(seam(s, step), seam(s, step + 1), seam(t, step + 1), seam(t, step));
      }
    }
  // Flat faces: the four octants around each axis direction.
  for (int axis = 0; faces && axis < 3; ++axis)
    for (int side = -1; side <= 1; side += 2) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      Vec3 dir(0);
      dir[axis] = static_cast<float>(side);
      MeshVertex q[4];
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int i = 0; i < 4; ++i) {
        Vec3 s(0);
        s[axis] = static_cast<float>(side);
        s[u] = us[i];
        s[v] = vs[i];
        q[i] = {s, dir};
      }
      b.Quad(q[0], q[1], q[2], q[3]);
    }
}

Vec3 Around(int i, int sides, float y) {
  const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
  return Vec3(std::cos(a), y, std::sin(a));
}

// A flat end of a round shape, fanned from one rim vertex: n − 2 triangles
// instead of n around a centre, the same picture under flat shading.
void Cap(Builder& b, int n, float y) {
  for (int i = 1; i + 1 < n; ++i)
    b.Triangle(Plain(Around(0, n, y)), Plain(Around(i, n, y)), Plain(Around(i + 1, n, y)),
               Vec3(0, y, 0));
}

void BuildCylinder(Builder& b, int n) {
  for (int i = 0; i < n; ++i) {
    const Vec3 a0 = Around(i, n, -1), a1 = Around(i + 1, n, -1);
    const Vec3 t0 = Around(i, n, 1), t1 = Around(i + 1, n, 1);
    b.Quad(Plain(a0), Plain(a1), Plain(t1), Plain(t0));
  }
  Cap(b, n, 1);
  Cap(b, n, -1);
}

void BuildCone(Builder& b, int n) {
  for (int i = 0; i < n; ++i) {
    const Vec3 a0 = Around(i, n, -1), a1 = Around(i + 1, n, -1);
    b.Triangle(Plain(Vec3(0, 1, 0)), Plain(a0), Plain(a1));
  }
  Cap(b, n, -1);
}

void BuildPlane(Builder& b) {
  b.Quad(Plain(Vec3(-1, 0, -1)), Plain(Vec3(1, 0, -1)), Plain(Vec3(1, 0, 1)), Plain(Vec3(-1, 0, 1)),
         Vec3(0, 1, 0));
}

// A tube: the outer wall sits at the full size, the inner wall is pulled in
// by the per-instance wall width.
void BuildRing(Builder& b) {
  const int n = kRingSides;
  for (int i = 0; i < n; ++i) {
    const Vec3 d0 = Around(i, n, 0), d1 = Around(i + 1, n, 0);
    auto outer = [](const Vec3& d, float y) { return MeshVertex{Vec3(d.x, y, d.z), d}; };
    auto inner = [](const Vec3& d, float y) { return Plain(Vec3(d.x, y, d.z)); };
    const Vec3 radial = (d0 + d1) * 0.5f;
    b.Quad(outer(d0, -1), outer(d1, -1), outer(d1, 1), outer(d0, 1), radial);
    b.Quad(inner(d0, -1), inner(d1, -1), inner(d1, 1), inner(d0, 1), -radial);
    b.Quad(inner(d0, 1), inner(d1, 1), outer(d1, 1), outer(d0, 1), Vec3(0, 1, 0));
    b.Quad(inner(d0, -1), inner(d1, -1), outer(d1, -1), outer(d0, -1), Vec3(0, -1, 0));
  }
}

void BuildWedge(Builder& b) {
  const MeshVertex b0 = Plain(Vec3(-1, -1, -1)), b1 = Plain(Vec3(1, -1, -1)),
                   b2 = Plain(Vec3(1, -1, 1)), b3 = Plain(Vec3(-1, -1, 1)),
                   r0 = Plain(Vec3(-1, 1, 0)), r1 = Plain(Vec3(1, 1, 0));
  b.Quad(b0, b1, b2, b3, Vec3(0, -1, 0));
  b.Quad(b0, b1, r1, r0, Vec3(0, 1, -1));
  b.Quad(b3, b2, r1, r0, Vec3(0, 1, 1));
  b.Triangle(b0, b3, r0, Vec3(-1, 0, 0));
  b.Triangle(b1, b2, r1, Vec3(1, 0, 0));
}

}  // namespace

MeshKind MeshKindFor(MeshShape shape, const Vec3& round) {
  switch (shape) {
    case MeshShape::box:
      return MeshKind::box;
    case MeshShape::roundedBox:
    case MeshShape::sphere:
    case MeshShape::capsule:
      // Fully rounded sides have no area left for faces or side strips.
      if (round.x >= 0.5f && round.z >= 0.5f)
        return round.y >= 0.5f ? MeshKind::sphere : MeshKind::capsule;
      return MeshKind::rounded;
    case MeshShape::cylinder:
      return MeshKind::cylinder;
    case MeshShape::cone:
      return MeshKind::cone;
    case MeshShape::plane:
      return MeshKind::plane;
    case MeshShape::ring:
      return MeshKind::ring;
    case MeshShape::wedge:
      return MeshKind::wedge;
  }
  return MeshKind::box;
}

MeshKind DetailFor(MeshKind kind, float pixels) {
  if (kind == MeshKind::cylinder || kind == MeshKind::cone)
    return pixels < kLowBelowPixels ? static_cast<MeshKind>(static_cast<int>(kind) + 1) : kind;
  if (kind != MeshKind::rounded && kind != MeshKind::capsule && kind != MeshKind::sphere)
    return kind;
  const int step = pixels < kLowBelowPixels ? 2 : pixels < kMediumBelowPixels ? 1 : 0;
  return static_cast<MeshKind>(static_cast<int>(kind) + step);
}

int DetailSteps(MeshKind kind, float steps[2]) {
  if (kind == MeshKind::cylinder || kind == MeshKind::cone) {
    steps[0] = kLowBelowPixels;
    return 1;
  }
  if (kind != MeshKind::rounded && kind != MeshKind::capsule && kind != MeshKind::sphere) return 0;
  steps[0] = kLowBelowPixels;
  steps[1] = kMediumBelowPixels;
  return 2;
}

Vec3 RoundAmount(MeshShape shape, const Vec3& size, float radius) {
  const Vec3 s = glm::max(size, Vec3(1e-6f));
  switch (shape) {
    case MeshShape::sphere:
      return Vec3(0.5f);
    case MeshShape::roundedBox: {
      const float r = std::clamp(radius, 0.0f, std::min({s.x, s.y, s.z}) * 0.5f);
      return Vec3(r) / s;
    }
    case MeshShape::capsule: {
      const float r = std::min(s.x, s.z) * 0.5f;
      return glm::min(Vec3(r) / s, Vec3(0.5f));
    }
    case MeshShape::ring: {
      const float limit = std::min(s.x, s.z) * 0.5f;
      const float w = std::clamp(radius > 0 ? radius : limit * 0.3f, 0.0f, limit);
      return Vec3(w / s.x, 0, w / s.z);
    }
    default:
      return Vec3(0);
  }
}

bool LitPerFace(MeshKind kind) {
  switch (kind) {
    case MeshKind::box:
    case MeshKind::plane:
    case MeshKind::wedge:
    case MeshKind::cylinder:
    case MeshKind::cylinderLow:
    case MeshKind::cone:
    case MeshKind::coneLow:
      return true;
    default:
      return false;
  }
}

std::vector<MeshVertex> WithFaceNormals(std::vector<MeshVertex> triangles) {
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const Vec3 a = triangles[i].base, b = triangles[i + 1].base, c = triangles[i + 2].base;
    const Vec3 cross = glm::cross(b - a, c - a);
    const float length = glm::length(cross);
    const Vec3 n = length > 0 ? cross / length : Vec3(0);
    for (size_t k = 0; k < 3; ++k) triangles[i + k].roundDirection = n;
  }
  return triangles;
}

void IndexMesh(const std::vector<MeshVertex>& triangles, std::vector<MeshVertex>& vertices,
               std::vector<uint32_t>& indices) {
  struct Key {
    std::array<float, 6> v;
    bool operator==(const Key& o) const { return v == o.v; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = 1469598103934665603ull;
      for (float f : k.v) h = (h ^ std::hash<float>{}(f)) * 1099511628211ull;
      return h;
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen;
  for (const MeshVertex& t : triangles) {
    // -0 and 0 are one place.
    Key k{{t.base.x + 0.0f, t.base.y + 0.0f, t.base.z + 0.0f, t.roundDirection.x + 0.0f,
           t.roundDirection.y + 0.0f, t.roundDirection.z + 0.0f}};
    auto [it, fresh] = seen.emplace(k, static_cast<uint32_t>(vertices.size()));
    if (fresh) vertices.push_back(t);
    indices.push_back(it->second);
  }
}

std::vector<MeshVertex> BuildMesh(MeshKind kind) {
  std::vector<MeshVertex> out;
  Builder b(out);
  switch (kind) {
    case MeshKind::box:
      BuildBox(b);
      break;
    case MeshKind::rounded:
      BuildRounded(b, kOctantSteps);
      break;
    case MeshKind::roundedMedium:
      BuildRounded(b, 2);
      break;
    case MeshKind::roundedLow:
      BuildRounded(b, 1);
      break;
    // Only the strips between octants above and below each other (y) remain.
    case MeshKind::capsule:
      BuildRounded(b, kOctantSteps, 2, false);
      break;
    case MeshKind::capsuleMedium:
      BuildRounded(b, 2, 2, false);
      break;
    case MeshKind::capsuleLow:
      BuildRounded(b, 1, 2, false);
      break;
    case MeshKind::sphere:
      BuildRounded(b, kOctantSteps, 0, false);
      break;
    case MeshKind::sphereMedium:
      BuildRounded(b, 2, 0, false);
      break;
    case MeshKind::sphereLow:
      BuildRounded(b, 1, 0, false);
      break;
    case MeshKind::cylinder:
      BuildCylinder(b, kCylinderSides);
      break;
    case MeshKind::cylinderLow:
      BuildCylinder(b, kThinCylinderSides);
      break;
    case MeshKind::cone:
      BuildCone(b, kCylinderSides);
      break;
    case MeshKind::coneLow:
      BuildCone(b, kThinCylinderSides);
      break;
    case MeshKind::plane:
      BuildPlane(b);
      break;
    case MeshKind::ring:
      BuildRing(b);
      break;
    case MeshKind::wedge:
      BuildWedge(b);
      break;
    case MeshKind::count:
      break;
  }
  return out;
}

}  // namespace gf
