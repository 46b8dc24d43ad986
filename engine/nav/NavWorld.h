#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLayout.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"

struct dtCrowdAgent;
struct dtCrowdAgentParams;
class dtNavMesh;
class dtNavMeshQuery;

namespace gf {

class NavCrowd;
class NavObstacle;
class NavSurface;

// The navigation mesh of the running scene and the crowd of agents on it.
// The frame loop owns one and calls Update once per frame, after Update,
// timers and tweens and before LateUpdate. Components register themselves
// from OnEnable / OnDisable; nothing here is owned by the components or the
// other way round, and a NavWorld that goes first unhooks whatever is left.
//
// The mesh follows the scene: on a step where a NavSurface or NavObstacle
// was enabled, disabled, changed a field or had its transform moved, the
// footprints of the enabled surfaces and carving obstacles are read and
// hashed; on other steps nothing is read. A surface or obstacle enabled or disabled (a
// facility appearing mid-scene, a scene loaded) rebuilds at the next step; one
// that only moved or changed size rebuilds once it has kept still for a
// quarter of a second, so a scale tween or a carried obstacle costs one
// rebuild, not one per frame. At most one build per step, before the crowd
// moves; a layout seen before (the same scene loaded again, an unlock undone)
// comes from a cache without a rebuild. After a mesh change every agent is put back on the new mesh
// at the nearest point (looked for up to 12 units away, as a new facility may cover it) and its
// destination planned again.
//
// Deterministic: agents are stepped in the order they were enabled, and the
// crowd is only ever driven by the same calls in the same order.
class NavWorld {
 public:
  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  static NavWorld* Current() { return EngineContext::Current().nav; }

  // One navigation step of `dt` game seconds: 1. rebuild the mesh if the
  // layout changed, 2. bring agents in line with their transforms, fields and
  // requests, 3. step the crowd (not when dt is 0, e.g. while paused),
  // 4. write positions and rotations back to the transforms.
  void Update(float dt);

  // Voxel sizes and agent dimensions the mesh is built for; a change rebuilds
  // at the next step.
  void SetBuildSettings(const NavBuildSettings& settings);
  const NavBuildSettings& buildSettings() const { return settings_; }

  // Queries on the current mesh ---------------------------------------------
  bool hasMesh() const { return mesh_ != nullptr; }
  int polyCount() const;
  // The nearest walkable point within `maxDistance` of `point`; false (and
  // `hit` untouched) when there is none or no mesh.
  bool SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const;
  // Length of the shortest walkable path between two points on the mesh
  // (each snapped within 2 units); negative when there is none.
  float PathLength(const Vec3& from, const Vec3& to) const;
  // The corners of the walkable path from `from` to `to` (each snapped within
  // 2 units), both ends included; false (and empty) when there is none.
  bool FindCorners(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  // Statistics, for tests and benchmarks: meshes built with Recast, layouts
  // served from the cache, agents registered.
  int buildCount() const { return buildCount_; }
  int cacheHits() const { return cache_.hits(); }
  size_t agentCount() const { return agents_.size(); }
  // Times the crowd found an agent's corners afresh (the rest of the steps
  // reuse the last ones).
  uint64_t cornerSearches() const;

  // Registration, from the components' OnEnable / OnDisable.
  void Add(NavSurface& surface);
  void Remove(NavSurface& surface);
  void Add(NavObstacle& obstacle);
  void Remove(NavObstacle& obstacle);
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);

 private:
  friend class NavAgent;

  void RefreshMesh(float dt);
  // Installs the mesh of layout_ (canonical, hashed to `hash`), from the
  // cache or built.
  void Rebuild(uint64_t hash);
  void InstallMesh(std::shared_ptr<const NavMeshData> data, uint64_t hash);
  void ReleaseDetour();
  void CreateCrowd(int capacity);
  // Makes room for `extra` more crowd members, re-creating the crowd larger.
  void EnsureCapacity(int extra);
  bool Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& out, unsigned int& ref) const;

  bool PlaceAgent(NavAgent& agent, const Vec3& at);
  void RemoveFromCrowd(NavAgent& agent);
  void SyncAgent(NavAgent& agent, size_t ordinal);
  void ApplyParameters(NavAgent& agent, bool force);
  static void FillParams(const NavAgent::Applied& applied, dtCrowdAgentParams& params);
  static void SetStepFlags(const NavAgent& agent, dtCrowdAgent& crowdAgent);
  void IssueRequest(NavAgent& agent);
  void FinishStep(NavAgent& agent, float dt);
  void StopAgent(NavAgent& agent, bool arrived);
  static bool UntouchedSinceWrite(const NavAgent& agent);
  bool ShouldLogDestination(const NavAgent& agent) const;
  void LogDestination(NavAgent& agent, const std::string& what);
  void SyncObstacles();
  void RemoveFromCrowd(NavObstacle& obstacle);

  // For NavAgent's read-outs.
  void ComputeRoute(const NavAgent& agent) const;
  bool CrowdCorners(const NavAgent& agent, Vec3& next, float& along, bool& toEnd) const;
  bool WarpAgent(NavAgent& agent, const Vec3& position);
  void AgentChangedRequest(NavAgent& agent);

  NavBuildSettings settings_;
  uint64_t settingsHash_ = 0;

  std::vector<NavSurface*> surfaces_;
  std::vector<NavObstacle*> obstacles_;
  std::vector<NavAgent*> agents_;

  NavLayout layout_;  // scratch, gathered every step
  bool membershipChanged_ = false;
  size_t lastSurfaceCount_ = 0;
  size_t lastObstacleCount_ = 0;
  bool settling_ = false;  // a moved footprint is waiting to keep still
  uint64_t settlingHash_ = 0;
  float settledFor_ = 0;
  NavMeshCache cache_;
  int buildCount_ = 0;

  std::shared_ptr<const NavMeshData> meshData_;
  uint64_t meshHash_ = 0;
  bool meshInstalled_ = false;
  bool loggedNoMesh_ = false;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<NavCrowd> crowd_;
  int crowdCapacity_ = 0;
  int crowdMembers_ = 0;
  uint64_t cornerSearchesBefore_ = 0;  // by crowds since replaced

  uint64_t stepCount_ = 1;
  mutable std::array<float, 3 * 32> straight_{};
  mutable std::array<unsigned int, 256> pathScratch_{};
};

}  // namespace gf
