#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavWorld.h"
#include "tests/support/SimFixture.h"

namespace gf::navtest {

// A walkable rectangle of size (x, z) whose top is at center.y.
inline NavSurface& AddGround(SimFixture& sim, const Vec3& center, float sizeX, float sizeZ,
                             const std::string& name = "Ground") {
  SceneObject* o = sim.Create(name);
  o->transform().SetPosition(center);
  auto& s = o->AddComponent<NavSurface>();
  s.size = Vec3(sizeX, 0, sizeZ);
  return s;
}

inline NavObstacle& AddBox(SimFixture& sim, const Vec3& center, const Vec3& size,
                           const std::string& name = "Box") {
  SceneObject* o = sim.Create(name);
  o->transform().SetPosition(center);
  auto& b = o->AddComponent<NavObstacle>();
  b.shape = NavObstacle::Shape::Box;
  b.size = size;
  return b;
}

inline NavAgent& AddAgent(SimFixture& sim, const Vec3& at, const std::string& name = "Agent") {
  SceneObject* o = sim.Create(name);
  o->transform().SetPosition(at);
  return o->AddComponent<NavAgent>();
}

// How far the mesh keeps agents off walls and edges: the agent radius rounded
// up to whole voxels.
inline float Clearance(SimFixture& sim) {
  const NavBuildSettings& s = sim.engine().nav().buildSettings();
  return std::ceil(s.agentRadius / s.cellSize - 1e-3f) * s.cellSize;
}

inline Vec3 PositionOf(const NavAgent& agent) {
  return agent.transform().position();
}

inline float Flat(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Runs frames until `done` holds or `seconds` pass; returns whether it held.
// `each` runs after every frame.
inline bool RunUntil(SimFixture& sim, double seconds, const std::function<bool()>& done,
                     const std::function<void()>& each = {}) {
  const int frames = static_cast<int>(seconds * 60.0);
  for (int i = 0; i < frames; ++i) {
    sim.Frame();
    if (each) each();
    if (done()) return true;
  }
  return false;
}

}  // namespace gf::navtest
