/*
 * Moves a crowd of Detour agents over a navigation mesh, one Update per step. Agents live in a
 * fixed array of slots whose index is their handle; calls between steps mostly store a request or
 * mark something out of date, and the next Update acts on it. Its phases hand data on through the
 * slots: corridors give corners, corners a desired velocity (dvel), sampling a safer one (nvel),
 * and that moves npos, which is then pushed clear of other bodies and put back on the mesh.
 * Reordering the phases would make later ones read last step's values. Init has to succeed first.
 */
#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace gf {
namespace {

constexpr int kMaxPath = 256;  // polygons in a corridor
// Size of the query's node pool. A search that runs out of nodes returns a path toward the goal
// that stops short, which Plan treats as partial.
constexpr int kPathNodes = 4096;
constexpr float kTopologyInterval = 0.5f;  // seconds between a walker's topology passes
constexpr float kReplanDelay = 1.0f;       // seconds before a short partial path is planned again
// A partial path is planned again once fewer polygons than this are left of it.
constexpr int kReplanLookahead = 10;
// Corners found from one point still hold a little further on in the same
// polygon; past this they are found again, in case avoidance pushed the
// agent somewhere the old first corner is no longer the way.
constexpr float kCornerRefresh = 1.5f;
// Near a turn the string pulled from a step ago may already see past it.
constexpr float kCornerNear = 1.0f;
// A walker whose sampling keeps it dithering on one spot (a line of people
// standing across its way with gaps narrower than a body) walks its desired
// velocity for a while instead and shoulders through: collisions push the
// ones standing aside.
constexpr float kStallProgress = 0.5f;  // nearer its corner by this much in
constexpr float kStallSeconds = 3.0f;   // this long, or it is stalled
constexpr float kShoulderSeconds = 2.0f;
constexpr int kCollisionPasses = 4;
constexpr float kCollisionResolve = 0.7f;
// The lower bound keeps the cell size above zero, as BuildGrid and FindNeighbours divide by it.
constexpr float kMinCell = 0.5f;
constexpr float kMaxCell = 8.0f;

float Dist2DSqr(const float* a, const float* b) {
  const float dx = b[0] - a[0], dz = b[2] - a[2];
  return dx * dx + dz * dz;
}

// Detour's steering toward the first corner, bent toward the second so the
// turn starts before the corner.
void SmoothSteer(const dtCrowdAgent& ag, float* dir) {
  // Needs at least one corner, which Steer checks. With a single corner both pointers name it: the
  // subtraction below then just halves d0, and normalizing gives the straight direction.
  const float* p0 = &ag.cornerVerts[0];
  const float* p1 = &ag.cornerVerts[static_cast<ptrdiff_t>(std::min(1, ag.ncorners - 1)) * 3];
  float d0[3] = {p0[0] - ag.npos[0], 0, p0[2] - ag.npos[2]};
  float d1[3] = {p1[0] - ag.npos[0], 0, p1[2] - ag.npos[2]};
  const float len0 = dtVlen(d0);
  const float len1 = dtVlen(d1);
  if (len1 > 0.001f) dtVscale(d1, d1, 1.0f / len1);
  dir[0] = d0[0] - d1[0] * len0 * 0.5f;
  dir[1] = 0;
  dir[2] = d0[2] - d1[2] * len0 * 0.5f;
  dtVnormalize(dir);
}

void StraightSteer(const dtCrowdAgent& ag, float* dir) {
  dtVsub(dir, &ag.cornerVerts[0], ag.npos);
  // Flattened before normalizing, so a corner higher or lower on a slope does not shorten the
  // horizontal part.
  dir[1] = 0;
  dtVnormalize(dir);
}

// Also true while a request waits or after it failed. The old corridor is still there in both
// cases, so the agent goes on following it.
bool HasPathTarget(const dtCrowdAgent& ag) {
  return ag.targetState != DT_CROWDAGENT_TARGET_NONE &&
         ag.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

}  // namespace

NavCrowd::NavCrowd() = default;

NavCrowd::~NavCrowd() {
  if (query_) dtFreeNavMeshQuery(query_);
  if (avoidance_) dtFreeObstacleAvoidanceQuery(avoidance_);
}

bool NavCrowd::Init(int capacity, const dtNavMesh* mesh) {
  if (capacity <= 0 || !mesh) return false;
  agents_ = std::make_unique<dtCrowdAgent[]>(static_cast<size_t>(capacity));
  for (int i = 0; i < capacity; ++i) {
    agents_[static_cast<size_t>(i)].active = false;
    // Each slot gets its corridor buffer here, once; AddAgent merely resets it when the slot is
    // taken.
    if (!agents_[static_cast<size_t>(i)].corridor.init(kMaxPath)) return false;
  }
  extra_.assign(static_cast<size_t>(capacity), Extra{});
  active_.reserve(static_cast<size_t>(capacity));
  gridItems_.resize(static_cast<size_t>(capacity));
  itemCell_.resize(static_cast<size_t>(capacity));
  // As many cells as the grid ever holds for a full crowd.
  cellStart_.resize(4 * static_cast<size_t>(capacity) + 1024 + 1);
  pathScratch_.resize(kMaxPath);
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh, kPathNodes))) return false;
  avoidance_ = dtAllocObstacleAvoidanceQuery();
  if (!avoidance_ || !avoidance_->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 8)) return false;
  // Every type starts with the same weights; SetAvoidanceParams replaces them one type at a time.
  for (dtObstacleAvoidanceParams& p : avoidanceParams_) {
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 5;
  }
  // Set last, because the index checks of the other methods compare with it: a failed Init does
  // not open up slots that are only half prepared.
  capacity_ = capacity;
  return true;
}

// Takes the lowest free slot, or returns -1 when the crowd is full. The position is snapped to a
// polygon within two radii sideways and one and a half vertically: 0.8 and 0.6 units for a radius
// of 0.4. With no polygon there the agent still gets a slot, but in the invalid state, in which a
// step does not move it.
int NavCrowd::AddAgent(const float* pos, const dtCrowdAgentParams& params) {
  int index = -1;
  for (int i = 0; i < capacity_; ++i) {
    if (!agents_[static_cast<size_t>(i)].active) {
      index = i;
      break;
    }
  }
  if (index < 0) return -1;
  dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  const float r = std::max(params.radius, 0.05f);
  const float ext[3] = {r * 2.0f, r * 1.5f, r * 2.0f};
  float nearest[3];
  // findNearestPoly writes the point only when it finds a polygon, so it starts out as the
  // position passed in.
  dtVcopy(nearest, pos);
  dtPolyRef ref = 0;
  query_->findNearestPoly(pos, ext, &filter_, &ref, nearest);
  ag.corridor.reset(ref, nearest);
  ag.boundary.reset();
  ag.params = params;
  ag.topologyOptTime = 0;
  ag.targetReplanTime = 0;
  ag.nneis = 0;
  ag.ncorners = 0;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.disp, 0, 0, 0);
  dtVcopy(ag.npos, nearest);
  ag.desiredSpeed = 0;
  ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
  ag.targetState = DT_CROWDAGENT_TARGET_NONE;
  ag.targetRef = 0;
  ag.targetReplan = false;
  ag.partial = false;
  ag.active = true;
  // A reused slot must not inherit the stall timers or corner bookkeeping of its previous agent.
  extra_[static_cast<size_t>(index)] = Extra{};
  activeDirty_ = true;
  return index;
}

// Only marks the slot free. Neighbour lists may name it until the next step, which collects the
// active agents and finds the neighbours again before it reads them.
void NavCrowd::RemoveAgent(int index) {
  if (index < 0 || index >= capacity_) return;
  agents_[static_cast<size_t>(index)].active = false;
  activeDirty_ = true;
}

void NavCrowd::SetParams(int index, const dtCrowdAgentParams& params) {
  if (index < 0 || index >= capacity_) return;
  agents_[static_cast<size_t>(index)].params = params;
}

// Just records the goal; UpdatePaths plans it in a coming step, within its budget. Until then the
// agent keeps its old corridor, and a newer request simply replaces this one. A null polygon is
// refused and leaves the current target as it was.
bool NavCrowd::RequestMoveTarget(int index, dtPolyRef ref, const float* pos) {
  if (index < 0 || index >= capacity_ || !ref) return false;
  dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  ag.targetRef = ref;
  dtVcopy(ag.targetPos, pos);
  ag.targetReplan = false;
  ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
  return true;
}

void NavCrowd::ResetMoveTarget(int index) {
  if (index < 0 || index >= capacity_) return;
  dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  ag.targetRef = 0;
  dtVset(ag.targetPos, 0, 0, 0);
  ag.targetReplan = false;
  ag.targetState = DT_CROWDAGENT_TARGET_NONE;
}

// Makes the next corner update search again, even if the agent is still in the same polygon and
// close to where the corners were found.
void NavCrowd::Moved(int index) {
  if (index >= 0 && index < capacity_) extra_[static_cast<size_t>(index)].cornersDirty = true;
}

void NavCrowd::SetAvoidanceParams(int type, const dtObstacleAvoidanceParams& params) {
  if (type >= 0 && type < kAvoidanceTypes) avoidanceParams_[static_cast<size_t>(type)] = params;
}

// ---------------------------------------------------------------------------
// The step

void NavCrowd::Update(float dt) {
  // The negated test turns away NaN as well as zero and negative steps.
  if (!query_ || !(dt > 0)) return;
  CollectActive();
  // 1. Paths: requests planned, short partial paths planned again.
  UpdatePaths(dt);
  // 2. One walker's corridor straightened through the polygons it crosses.
  OptimizeTopology(dt);
  // 3. Who is near whom.
  BuildGrid();
  // Has to follow BuildGrid, since the lookup reads its cells, and come before steering, sampling
  // and collisions, which all work from the neighbour lists made here.
  for (int i : active_) FindNeighbours(i);
  // 4. Corners to steer by, where the old ones no longer hold.
  for (int i : active_) UpdateCorners(i);
  // 5. Desired velocities, then safe ones from sampling where someone is near.
  for (int i : active_) {
    dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState == DT_CROWDAGENT_TARGET_NONE)
      continue;
    Steer(ag);
  }
  // A loop of its own, because sampling reads the neighbours' desired velocities: Steer must be
  // done with everyone first. Velocities change only in the loop after this one, so every agent
  // samples against the same state whatever its slot.
  for (int i : active_) {
    dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
    if ((ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) && ag.nneis > 0 &&
        extra_[static_cast<size_t>(i)].shoulderTime <= 0 && OnCollisionCourse(ag))
      SampleVelocity(ag);
    else
      dtVcopy(ag.nvel, ag.dvel);
  }
  // 6. Velocities within the acceleration, positions integrated.
  for (int i : active_) {
    dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
    // The change of velocity is capped, not the velocity. At an acceleration of 8 and a step of
    // 0.05 s it can change by 0.4 units per second, so braking from 3.5 takes nine steps.
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f)
      dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else
      dtVset(ag.vel, 0, 0, 0);
  }
  // 7. Bodies pushed apart, then everyone kept on the mesh.
  ResolveCollisions();
  for (int i : active_) MoveAlongMesh(i);
  for (int i : active_) WatchProgress(i, dt);
}

// Detects a walker that gets no nearer to its corner. The best distance is lowered only by a gain
// of more than 0.5, so slow but steady progress adds up: from a best of 5 the agent must get below
// 4.5 within 3 seconds. If it does not, shoulderTime is set to 2 seconds, during which Update
// skips sampling for it.
void NavCrowd::WatchProgress(int index, float dt) {
  const dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  Extra& ex = extra_[static_cast<size_t>(index)];
  if (ex.shoulderTime > 0) ex.shoulderTime -= dt;
  // Asks for more than half the top speed, so an agent slowing down at its goal is not taken for a
  // stalled one.
  const bool wantsOn = ag.state == DT_CROWDAGENT_STATE_WALKING && HasPathTarget(ag) &&
                       ag.ncorners > 0 && dtVlenSqr(ag.dvel) > dtSqr(0.5f * ag.params.maxSpeed);
  if (!wantsOn) {
    ex.stallTime = 0;
    ex.bestToCorner = -1;
    return;
  }
  // Progress is getting nearer the corner steered for; a new corner is
  // progress too.
  const float toCorner = std::sqrt(Dist2DSqr(ag.npos, ag.cornerVerts));
  // A negative best distance means nothing is being watched yet, so the first look at a corner
  // just sets the mark.
  if (ex.bestToCorner < 0 || Dist2DSqr(ag.cornerVerts, ex.watchedCorner) > 1e-4f ||
      toCorner < ex.bestToCorner - kStallProgress) {
    dtVcopy(ex.watchedCorner, ag.cornerVerts);
    ex.bestToCorner = toCorner;
    ex.stallTime = 0;
    return;
  }
  ex.stallTime += dt;
  if (ex.stallTime > kStallSeconds) {
    ex.shoulderTime = kShoulderSeconds;
    ex.stallTime = 0;
    ex.bestToCorner = toCorner;
  }
}

// Rebuilds the list only after an add or a remove. It comes out in ascending slot order, which the
// cursor search in UpdatePaths and the stable order of the grid rely on.
void NavCrowd::CollectActive() {
  if (!activeDirty_) return;
  activeDirty_ = false;
  active_.clear();
  for (int i = 0; i < capacity_; ++i)
    if (agents_[static_cast<size_t>(i)].active) active_.push_back(i);
}

void NavCrowd::UpdatePaths(float dt) {
  for (int i : active_) {
    dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || !HasPathTarget(ag)) continue;
    // Counts the time since the last plan; Plan sets it back to zero, so a goal that stays out of
    // reach is tried about once a second, not every step.
    ag.targetReplanTime += dt;
    // The path ends short of the goal (unreachable, or longer than a
    // corridor holds) and that end is near: try again from here.
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.targetReplanTime > kReplanDelay &&
        ag.corridor.getPathCount() < kReplanLookahead &&
        ag.corridor.getLastPoly() != ag.targetRef) {
      ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
      ag.targetReplan = true;
    }
  }
  // Requests in slot order, starting where the last step's budget ran out.
  const int n = static_cast<int>(active_.size());
  if (n == 0) return;
  // The cursor is a slot number, not a place in the list, so it still means the same after agents
  // come or go. If no active slot is that high, start equals n and the modulo below wraps to the
  // first.
  int start = 0;
  while (start < n && active_[static_cast<size_t>(start)] < planCursor_) ++start;
  int planned = 0;
  for (int k = 0; k < n; ++k) {
    const int i = active_[static_cast<size_t>((start + k) % n)];
    dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.state != DT_CROWDAGENT_STATE_WALKING ||
        ag.targetState != DT_CROWDAGENT_TARGET_REQUESTING)
      continue;
    // With a budget of 2 and slots 0, 3 and 5 waiting, this step plans 0 and 3 and leaves the
    // cursor at 5. The next one begins there, so low slots that keep asking cannot starve the high
    // ones.
    if (planned == kPlansPerStep) {
      planCursor_ = i;
      return;
    }
    Plan(ag, extra_[static_cast<size_t>(i)]);
    ++planned;
  }
  planCursor_ = 0;
}

// Searches from the polygon the agent stands on to the target and replaces the corridor only on
// success. After a failure the old corridor stays, and the target is not tried again until a new
// request comes in.
void NavCrowd::Plan(dtCrowdAgent& ag, Extra& ex) {
  ex.cornersDirty = true;
  ag.targetReplanTime = 0;
  ag.targetReplan = false;
  const dtPolyRef start = ag.corridor.getFirstPoly();
  int count = 0;
  const dtStatus status =
      query_->findPath(start, ag.targetRef, ag.npos, ag.targetPos, &filter_, pathScratch_.data(),
                       &count, static_cast<int>(pathScratch_.size()));
  if (dtStatusFailed(status) || count == 0) {
    ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
    return;
  }
  float target[3];
  dtVcopy(target, ag.targetPos);
  // A path that ends in another polygon is partial; the corridor then leads to the point of that
  // last polygon nearest the goal. targetPos keeps the real goal, so a later plan aims at it
  // again.
  const bool partial = pathScratch_[static_cast<size_t>(count - 1)] != ag.targetRef;
  if (partial &&
      dtStatusFailed(query_->closestPointOnPoly(pathScratch_[static_cast<size_t>(count - 1)],
                                                ag.targetPos, target, nullptr))) {
    ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
    return;
  }
  ag.partial = partial;
  ag.corridor.setCorridor(target, pathScratch_.data(), count);
  ag.boundary.reset();
  ag.targetState = DT_CROWDAGENT_TARGET_VALID;
}

// Spends at most one corridor optimization per step on the whole crowd. Waiting times go on
// growing past the interval, so the walker passed over longest comes next.
void NavCrowd::OptimizeTopology(float dt) {
  dtCrowdAgent* due = nullptr;
  for (int i : active_) {
    dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    if (ag.state != DT_CROWDAGENT_STATE_WALKING || !HasPathTarget(ag) ||
        !(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO))
      continue;
    ag.topologyOptTime += dt;
    // The longest waiting one, the first of equals.
    if (ag.topologyOptTime >= kTopologyInterval &&
        (!due || ag.topologyOptTime > due->topologyOptTime))
      due = &ag;
  }
  if (!due) return;
  if (due->corridor.optimizePathTopology(query_, &filter_))
    extra_[static_cast<size_t>(due - agents_.get())].cornersDirty = true;
  // Reset even when nothing changed, or the same walker would stay the longest waiting and block
  // the others.
  due->topologyOptTime = 0;
}

// Sorts the active agents into a uniform grid over their bounding box. Afterwards the items of
// cell c are gridItems_ from cellStart_[c] up to, but not including, cellStart_[c + 1], so the
// table has one entry more than there are cells.
void NavCrowd::BuildGrid() {
  const int n = static_cast<int>(active_.size());
  if (n == 0) return;
  float minX = FLT_MAX, minZ = FLT_MAX, maxX = -FLT_MAX, maxZ = -FLT_MAX;
  float range = kMinCell;
  for (int i : active_) {
    const dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    minX = std::min(minX, ag.npos[0]);
    maxX = std::max(maxX, ag.npos[0]);
    minZ = std::min(minZ, ag.npos[2]);
    maxZ = std::max(maxZ, ag.npos[2]);
    range = std::max(range, ag.params.collisionQueryRange);
  }
  // A cell spans the widest query, so most queries read four cells; the
  // grid never holds more cells than a few per agent.
  cellSize_ = std::min(range, kMaxCell);
  const size_t maxCells = 4 * static_cast<size_t>(n) + 1024;
  // Doubles the cell until the grid fits. Ten agents allow 1064 cells: spread over 100 by 100
  // units, cells of 2 would make 51 * 51 = 2601, cells of 4 make 26 * 26 = 676.
  for (;;) {
    gridWidth_ = static_cast<int>((maxX - minX) / cellSize_) + 1;
    gridDepth_ = static_cast<int>((maxZ - minZ) / cellSize_) + 1;
    if (static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridDepth_) <= maxCells) break;
    cellSize_ *= 2.0f;
  }
  gridMinX_ = minX;
  gridMinZ_ = minZ;
  const size_t cells = static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridDepth_);
  if (cellStart_.size() < cells + 1) cellStart_.resize(std::max(cells + 1, cellStart_.size() * 2));
  std::fill(cellStart_.begin(), cellStart_.begin() + static_cast<std::ptrdiff_t>(cells + 1), 0);
  // Counting sort by cell, stable in slot order.
  for (int k = 0; k < n; ++k) {
    const dtCrowdAgent& ag = agents_[static_cast<size_t>(active_[static_cast<size_t>(k)])];
    const int cx = std::min(static_cast<int>((ag.npos[0] - minX) / cellSize_), gridWidth_ - 1);
    const int cz = std::min(static_cast<int>((ag.npos[2] - minZ) / cellSize_), gridDepth_ - 1);
    const int cell = cz * gridWidth_ + cx;
    itemCell_[static_cast<size_t>(k)] = cell;
    ++cellStart_[static_cast<size_t>(cell) + 1];
  }
  // Turns counts into start positions. With agents in cells 0, 2 and 2 of three, the counts 0 1 0
  // 2 become 0 1 1 3; filling leaves 1 1 3 3, and the shift brings back 0 1 1 3.
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  for (int k = 0; k < n; ++k) {
    const int i = active_[static_cast<size_t>(k)];
    const dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
    int& slot = cellStart_[static_cast<size_t>(itemCell_[static_cast<size_t>(k)])];
    gridItems_[static_cast<size_t>(slot++)] = {ag.npos[0], ag.npos[1], ag.npos[2], ag.params.height,
                                               i};
  }
  // The fill advanced each start to the next cell's: shift back.
  for (size_t c = cells; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
  cellStart_[0] = 0;
}

// Fills the agent's list with the nearest others in range, measured on the ground plane. The dist
// field holds the squared distance.
void NavCrowd::FindNeighbours(int index) {
  dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  ag.nneis = 0;
  if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
  const float range = ag.params.collisionQueryRange;
  const float range2 = range * range;
  // At 5 units from the grid's edge, with a range of 2 and cells of 2, the columns are 1 to 3. The
  // clamps keep a query at the border inside the table.
  const int x0 =
      std::max(0, static_cast<int>(std::floor((ag.npos[0] - range - gridMinX_) / cellSize_)));
  const int x1 = std::min(
      gridWidth_ - 1, static_cast<int>(std::floor((ag.npos[0] + range - gridMinX_) / cellSize_)));
  const int z0 =
      std::max(0, static_cast<int>(std::floor((ag.npos[2] - range - gridMinZ_) / cellSize_)));
  const int z1 = std::min(
      gridDepth_ - 1, static_cast<int>(std::floor((ag.npos[2] + range - gridMinZ_) / cellSize_)));
  dtCrowdNeighbour* neis = ag.neis;
  int count = 0;
  for (int z = z0; z <= z1; ++z) {
    const int row = z * gridWidth_;
    const int begin = cellStart_[static_cast<size_t>(row) + static_cast<size_t>(x0)];
    // Cells of a row lie next to each other in gridItems_, so one run from the start of x0 to the
    // end of x1 covers them.
    const int end = cellStart_[static_cast<size_t>(row) + static_cast<size_t>(x1) + 1];
    for (int k = begin; k < end; ++k) {
      const GridItem& it = gridItems_[static_cast<size_t>(k)];
      if (it.index == index) continue;
      const float dx = ag.npos[0] - it.x, dz = ag.npos[2] - it.z;
      const float d2 = dx * dx + dz * dz;
      if (d2 > range2) continue;
      // Skips agents above or below, such as on another floor: two agents 2 units tall ignore each
      // other from a height difference of 2.
      if (std::fabs(ag.npos[1] - it.y) >= (ag.params.height + it.height) * 0.5f) continue;
      // Keep the nearest few, sorted by distance then slot.
      if (count == DT_CROWDAGENT_MAX_NEIGHBOURS) {
        const dtCrowdNeighbour& last = neis[count - 1];
        // Equal distances are settled by slot, here and in the insertion below, so the result does
        // not depend on the order in which cells are read.
        if (d2 > last.dist || (d2 == last.dist && it.index > last.idx)) continue;
        --count;
      }
      int at = count;
      while (at > 0 &&
             (neis[at - 1].dist > d2 || (neis[at - 1].dist == d2 && neis[at - 1].idx > it.index))) {
        neis[at] = neis[at - 1];
        --at;
      }
      neis[at].idx = it.index;
      neis[at].dist = d2;
      ++count;
    }
  }
  ag.nneis = count;
}

void NavCrowd::UpdateCorners(int index) {
  dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  if (ag.state != DT_CROWDAGENT_STATE_WALKING || !HasPathTarget(ag)) return;
  Extra& ex = extra_[static_cast<size_t>(index)];
  bool stale = ex.cornersDirty || ag.corridor.getFirstPoly() != ex.cornersPoly ||
               Dist2DSqr(ag.npos, ex.cornersAt) > kCornerRefresh * kCornerRefresh;
  // The path's end is left out: nothing lies beyond it that a new search could reveal.
  if (!stale && ag.ncorners > 0 && !(ag.cornerFlags[0] & DT_STRAIGHTPATH_END) &&
      Dist2DSqr(ag.npos, ag.cornerVerts) < kCornerNear * kCornerNear)
    stale = true;
  if (stale) {
    ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys,
                                          DT_CROWDAGENT_MAX_CORNERS, query_, &filter_);
    ex.cornersPoly = ag.corridor.getFirstPoly();
    dtVcopy(ex.cornersAt, ag.npos);
    ex.cornersDirty = false;
    ++cornerSearches_;
  }
  // A look past the next corner: if the one after is in plain sight, the
  // corridor is cut short to it.
  if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0) {
    // optimizePathVisibility does not report whether it changed the corridor, so the length and
    // second polygon before and after are compared. Corners found above belong to the old
    // corridor; the flag has them searched again next step.
    const int before = ag.corridor.getPathCount();
    const dtPolyRef second = before > 1 ? ag.corridor.getPath()[1] : 0;
    const float* next = &ag.cornerVerts[static_cast<ptrdiff_t>(std::min(1, ag.ncorners - 1)) * 3];
    ag.corridor.optimizePathVisibility(next, ag.params.pathOptimizationRange, query_, &filter_);
    const int after = ag.corridor.getPathCount();
    if (after != before || (after > 1 && ag.corridor.getPath()[1] != second))
      ex.cornersDirty = true;
  }
}

// Computes the desired velocity: toward the corners for a path, or the given vector for a velocity
// target, whose targetPos holds a velocity and not a point. Separation from neighbours is added on
// top.
void NavCrowd::Steer(dtCrowdAgent& ag) {
  float dvel[3] = {0, 0, 0};
  if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
    dtVcopy(dvel, ag.targetPos);
    ag.desiredSpeed = dtVlen(ag.targetPos);
  } else if (ag.ncorners > 0) {
    if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)
      SmoothSteer(ag, dvel);
    else
      StraightSteer(ag, dvel);
    // Slows down over the last two radii.
    const float slowDown = ag.params.radius * 2.0f;
    // Stays at the full slowDown unless the last known corner is the path's end, so intermediate
    // corners do not brake. With a radius of 0.4 the agent slows from 0.8 units out; at 0.2 it
    // wants a quarter of its top speed.
    float toGoal = slowDown;
    if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) {
      const float* goal = &ag.cornerVerts[static_cast<ptrdiff_t>(ag.ncorners - 1) * 3];
      toGoal = std::min(std::sqrt(Dist2DSqr(ag.npos, goal)), slowDown);
    }
    ag.desiredSpeed = ag.params.maxSpeed;
    dtVscale(dvel, dvel, ag.desiredSpeed * toGoal / slowDown);
  } else {
    ag.desiredSpeed = ag.params.maxSpeed;
  }

  // Adds the average push away from the neighbours. It fades with the square of the distance: in a
  // range of 4, a neighbour 2 units away pushes with 1 - 0.25 = 0.75 of separationWeight.
  if ((ag.params.updateFlags & DT_CROWD_SEPARATION) && ag.nneis > 0) {
    const float dist = ag.params.collisionQueryRange;
    const float invDist = 1.0f / dist;
    float w = 0;
    float disp[3] = {0, 0, 0};
    for (int j = 0; j < ag.nneis; ++j) {
      const dtCrowdAgent& nei = agents_[static_cast<size_t>(ag.neis[j].idx)];
      float diff[3] = {ag.npos[0] - nei.npos[0], 0, ag.npos[2] - nei.npos[2]};
      const float d2 = dtVlenSqr(diff);
      // Agents almost on one spot give no usable direction and would blow up the division by d;
      // ResolveCollisions handles that case.
      if (d2 < 0.00001f || d2 > dist * dist) continue;
      const float d = std::sqrt(d2);
      const float weight = ag.params.separationWeight * (1.0f - dtSqr(d * invDist));
      dtVmad(disp, disp, diff, weight / d);
      w += 1.0f;
    }
    if (w > 0.0001f) {
      dtVmad(dvel, dvel, disp, 1.0f / w);
      const float speed2 = dtVlenSqr(dvel);
      const float desired2 = dtSqr(ag.desiredSpeed);
      if (speed2 > desired2) dtVscale(dvel, dvel, desired2 / speed2);
    }
  }
  dtVcopy(ag.dvel, dvel);
}

// Decides whether sampling, the costly part, is worth it for this agent.
bool NavCrowd::OnCollisionCourse(const dtCrowdAgent& ag) const {
  const float horizon = avoidanceParams_[static_cast<size_t>(std::clamp(
                                             static_cast<int>(ag.params.obstacleAvoidanceType), 0,
                                             kAvoidanceTypes - 1))]
                            .horizTime;
  for (int j = 0; j < ag.nneis; ++j) {
    const dtCrowdAgent& nei = agents_[static_cast<size_t>(ag.neis[j].idx)];
    // Closest approach of the two centres over the horizon, the neighbour
    // keeping its velocity and this agent walking its desired one; a body's
    // width to spare counts as a near miss worth dodging.
    const float reach = 2.0f * ag.params.radius + nei.params.radius;
    const float px = nei.npos[0] - ag.npos[0], pz = nei.npos[2] - ag.npos[2];
    const float vx = ag.dvel[0] - nei.vel[0], vz = ag.dvel[2] - nei.vel[2];
    const float vv = vx * vx + vz * vz;
    // Two agents of radius 0.4 have a reach of 1.2. Walking at 2 toward one standing 4 ahead and 1
    // aside, t is 8 / 4 = 2 seconds and the miss 1, so it counts; at 1.5 aside it would not. Equal
    // velocities leave vv near zero, and the present distance decides.
    float t = vv > 1e-8f ? (px * vx + pz * vz) / vv : 0.0f;
    t = std::clamp(t, 0.0f, horizon);
    const float dx = px - vx * t, dz = pz - vz * t;
    if (dx * dx + dz * dz < reach * reach) return true;
  }
  return false;
}

void NavCrowd::SampleVelocity(dtCrowdAgent& ag) {
  // Walls are collected again only after the agent has moved a quarter of its query range.
  // AddAgent and Plan reset the boundary, which puts its centre far away and forces an update
  // here.
  const float refresh = ag.params.collisionQueryRange * 0.25f;
  if (Dist2DSqr(ag.npos, ag.boundary.getCenter()) > refresh * refresh)
    ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, ag.params.collisionQueryRange, query_,
                       &filter_);
  avoidance_->reset();
  for (int j = 0; j < ag.nneis; ++j) {
    const dtCrowdAgent& nei = agents_[static_cast<size_t>(ag.neis[j].idx)];
    avoidance_->addCircle(nei.npos, nei.params.radius, nei.vel, nei.dvel);
  }
  for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
    const float* s = ag.boundary.getSegment(j);
    // Leaves out wall segments that face away from the agent.
    if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
    avoidance_->addSegment(s, s + 3);
  }
  const int type =
      std::clamp(static_cast<int>(ag.params.obstacleAvoidanceType), 0, kAvoidanceTypes - 1);
  avoidance_->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel,
                                     ag.nvel, &avoidanceParams_[static_cast<size_t>(type)],
                                     nullptr);
}

// Moves overlapping bodies apart in several passes, since clearing one overlap can create another.
// Each pass computes all pushes before applying them, so the outcome does not depend on who is
// moved first. Neighbours are not looked up again between passes.
void NavCrowd::ResolveCollisions() {
  for (int pass = 0; pass < kCollisionPasses; ++pass) {
    for (int i : active_) {
      dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
      dtVset(ag.disp, 0, 0, 0);
      if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
      float w = 0;
      for (int j = 0; j < ag.nneis; ++j) {
        const int other = ag.neis[j].idx;
        const dtCrowdAgent& nei = agents_[static_cast<size_t>(other)];
        float diff[3] = {ag.npos[0] - nei.npos[0], 0, ag.npos[2] - nei.npos[2]};
        const float reach = ag.params.radius + nei.params.radius;
        const float d2 = dtVlenSqr(diff);
        if (d2 > reach * reach) continue;
        const float d = std::sqrt(d2);
        float push;
        if (d < 0.0001f) {
          // On top of each other: the two go opposite ways across their heading.
          if (i > other)
            dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
          else
            dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
          push = 0.01f;
        } else {
          // Each of the two takes half the overlap, damped. At radii 0.4 and a distance of 0.6 the
          // overlap is 0.2, so each moves 0.1 * 0.7 = 0.07 and 0.06 is left for the next pass.
          // Dividing by d makes diff a unit vector.
          push = (1.0f / d) * ((reach - d) * 0.5f) * kCollisionResolve;
        }
        dtVmad(ag.disp, ag.disp, diff, push);
        w += 1.0f;
      }
      // Averaged over the overlaps, so an agent in a tight group is not thrown out by the sum of
      // the pushes.
      if (w > 0.0001f) dtVscale(ag.disp, ag.disp, 1.0f / w);
    }
    for (int i : active_) {
      dtCrowdAgent& ag = agents_[static_cast<size_t>(i)];
      if (ag.state == DT_CROWDAGENT_STATE_WALKING) dtVadd(ag.npos, ag.npos, ag.disp);
    }
  }
}

// Until here npos moved freely, through walls if need be. The corridor now walks from its old
// position toward it along the mesh, stops at the edges and drops polygons left behind; npos takes
// the result, height included.
void NavCrowd::MoveAlongMesh(int index) {
  dtCrowdAgent& ag = agents_[static_cast<size_t>(index)];
  if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
  // Standing still (a queue, an agent at rest): nothing to move.
  const float* at = ag.corridor.getPos();
  // An exact comparison works because npos was copied from the corridor at the end of its last
  // move.
  if (ag.npos[0] != at[0] || ag.npos[1] != at[1] || ag.npos[2] != at[2]) {
    ag.corridor.movePosition(ag.npos, query_, &filter_);
    dtVcopy(ag.npos, ag.corridor.getPos());
  }
  // Without a path the corridor would gather polygons as others push the agent about, so it is cut
  // back to the one underfoot.
  if (!HasPathTarget(ag) && ag.corridor.getPathCount() > 1)
    ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
}

}  // namespace gf
