#pragma once

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class dtNavMesh;

namespace gf {

// The crowd NavWorld steps: Detour's agent record, corridor, local boundary
// and velocity sampling, driven by a step of our own that does less work per
// agent than dtCrowd::update for the same walk:
// - the corners to steer by are kept per agent and found again only when the
//   corridor's first polygon changed, the path was planned again or
//   shortened, the agent came within a unit of a turn (the string pulled
//   from further back may already see past it) or strayed a unit and a half
//   from where they were found;
// - neighbours come from a grid built over the agents each step, without a
//   cap on how many are looked at: the nearest six are kept, ties broken by
//   slot, so the result never depends on the order agents sit in a cell;
// - the local boundary is read only for agents that sample velocities this
//   step, and only after they moved a quarter of their query range;
// - velocities are sampled only for an agent that would come within a body
//   of a neighbour in the sampling's time horizon at its desired velocity
//   (otherwise sampling would keep close to that velocity anyway; walls are
//   the corridor's job);
// - an agent that stands still is not moved along the mesh;
// - a walker held on one spot for seconds by sampling walks straight on for
//   a while, pushing past whoever stands in its way.
// Paths are planned in full when asked for, up to kPlansPerStep a step (the
// rest wait, in slot order from where the last step stopped).
//
// Nothing is allocated while stepping; Init sizes everything for `capacity`
// agents. The mesh must stay unchanged while the crowd lives (NavWorld makes
// a new crowd for a new mesh), so polygon references never go stale.
class NavCrowd {
 public:
  static constexpr int kPlansPerStep = 32;
  static constexpr int kAvoidanceTypes = DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS;

  NavCrowd();
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // False when Detour's pieces could not be allocated.
  bool Init(int capacity, const dtNavMesh* mesh);
  int capacity() const { return capacity_; }

  // Adds an agent at `pos` (snapped to the nearest polygon close by); the
  // slot, or -1 when the crowd is full.
  int AddAgent(const float* pos, const dtCrowdAgentParams& params);
  void RemoveAgent(int index);
  const dtCrowdAgent* agent(int index) const { return &agents_[static_cast<size_t>(index)]; }
  dtCrowdAgent* editableAgent(int index) { return &agents_[static_cast<size_t>(index)]; }
  void SetParams(int index, const dtCrowdAgentParams& params);

  // A path to `pos` on polygon `ref`, planned at the next step.
  bool RequestMoveTarget(int index, dtPolyRef ref, const float* pos);
  void ResetMoveTarget(int index);
  // Game code moved the agent along the mesh: its corners are found again.
  void Moved(int index);

  // Velocity sampling of avoidance type `type` (the agent's
  // obstacleAvoidanceType). DT_CROWD_OBSTACLE_AVOIDANCE in an agent's flags
  // asks for sampling; it is done only when the agent has a neighbour.
  void SetAvoidanceParams(int type, const dtObstacleAvoidanceParams& params);
  const dtObstacleAvoidanceParams& avoidanceParams(int type) const {
    return avoidanceParams_[static_cast<size_t>(type)];
  }
  const dtQueryFilter& filter() const { return filter_; }

  // One step of `dt` seconds.
  void Update(float dt);

  // How many times corners were found, over the crowd's life (tests, bench).
  uint64_t cornerSearches() const { return cornerSearches_; }

 private:
  struct Extra {
    dtPolyRef cornersPoly = 0;  // first polygon when the corners were found
    float cornersAt[3] = {0, 0, 0};
    bool cornersDirty = true;
    float watchedCorner[3] = {0, 0, 0};  // the corner progress is judged by
    float bestToCorner = -1;             // the nearest it has come to it; < 0: none yet
    float stallTime = 0;                 // seconds wanting to walk on without getting nearer
    float shoulderTime = 0;              // > 0: walks its desired velocity, no sampling
  };
  struct GridItem {
    float x, y, z, height;
    int index;
  };

  void CollectActive();
  void UpdatePaths(float dt);
  void Plan(dtCrowdAgent& ag, Extra& ex);
  void OptimizeTopology(float dt);
  void BuildGrid();
  void FindNeighbours(int index);
  void UpdateCorners(int index);
  void Steer(dtCrowdAgent& ag);
  bool OnCollisionCourse(const dtCrowdAgent& ag) const;
  void SampleVelocity(dtCrowdAgent& ag);
  void ResolveCollisions();
  void MoveAlongMesh(int index);
  void WatchProgress(int index, float dt);

  int capacity_ = 0;
  std::unique_ptr<dtCrowdAgent[]> agents_;
  std::vector<Extra> extra_;
  std::vector<int> active_;  // slots in use, ascending
  bool activeDirty_ = true;
  int planCursor_ = 0;

  dtNavMeshQuery* query_ = nullptr;
  dtObstacleAvoidanceQuery* avoidance_ = nullptr;
  dtQueryFilter filter_;
  std::array<dtObstacleAvoidanceParams, kAvoidanceTypes> avoidanceParams_{};
  std::vector<dtPolyRef> pathScratch_;

  // The neighbour grid: items sorted by cell, cellStart_[c] .. cellStart_[c + 1].
  std::vector<GridItem> gridItems_;
  std::vector<int> cellStart_;
  std::vector<int> itemCell_;
  float cellSize_ = 1;
  float gridMinX_ = 0, gridMinZ_ = 0;
  int gridWidth_ = 0, gridDepth_ = 0;

  uint64_t cornerSearches_ = 0;
};

}  // namespace gf
