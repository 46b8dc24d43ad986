#include "engine/nav/NavWorld.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"

namespace gf {

static_assert(std::is_same_v<dtPolyRef, unsigned int>,
              "NavWorld.h spells poly refs as unsigned int");

namespace {

// Search boxes (half extents) for snapping onto the mesh.
const Vec3 kPlaceExtents{2.0f, 2.0f, 2.0f};
const Vec3 kDestinationExtents{4.0f, 4.0f, 4.0f};
// An agent that stood on the old mesh looks further: a facility that appears
// on top of it may push it well out of its new footprint.
const Vec3 kReplaceExtents{12.0f, 4.0f, 12.0f};

constexpr float kPassTolerance = 0.15f;    // a step passing this close to the goal arrives
constexpr float kTeleportDistance = 1.0f;  // a transform moved this far by game code is a Warp
constexpr float kFollowEpsilon = 1e-3f;    // smaller differences are float noise
constexpr float kMaxSubstep = 0.1f;        // a long frame is stepped in pieces
constexpr int kMaxSubsteps = 4;
constexpr float kMinTurn = 0.05f;  // degrees; a written heading is never further off
constexpr int kInitialCapacity = 64;
constexpr float kSettleTime = 0.25f;  // seconds a moved footprint must keep still
constexpr int kQueryNodes = 2048;
constexpr unsigned char kBaseFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;

const float* F(const Vec3& v) {
  return &v.x;
}
Vec3 V(const float* p) {
  return {p[0], p[1], p[2]};
}

std::string Format(const Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Detour's velocity sampling keeps an agent its radius away from the mesh's
// edges, although the mesh is already shrunk by that radius, so a goal on an
// edge (any destination snapped onto the mesh) is never quite reached and the
// agent jitters in front of it. On the last stretch the agent walks straight
// at the goal instead; separation from the others stays on.
constexpr float kFinalApproach = 1.0f;

bool InFinalApproach(const dtCrowdAgent& ag) {
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0 ||
      !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    return false;
  float along = 0;
  Vec3 p = V(ag.npos);
  for (int i = 0; i < ag.ncorners; ++i) {
    const Vec3 c = V(&ag.cornerVerts[i * 3]);
    along += glm::distance(p, c);
    p = c;
  }
  return along < std::max(kFinalApproach, 2.0f * ag.params.radius);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  if (std::fabs(delta) <= maxDelta) return target;
  return current + (delta > 0 ? maxDelta : -maxDelta);
}

// FNV-1a over the settings' bits, mixed into the layout hash so a mesh built
// with other voxel sizes is never reused.
uint64_t HashSettings(const NavBuildSettings& s) {
  const float values[] = {s.cellSize,
                          s.cellHeight,
                          s.agentRadius,
                          s.agentHeight,
                          s.agentClimb,
                          s.maxEdgeLength,
                          s.minRegionArea,
                          static_cast<float>(s.partition),
                          static_cast<float>(s.maxGridCells)};
  uint64_t h = 0xcbf29ce484222325ULL;
  for (float v : values) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 0x100000001b3ULL;
    }
  }
  return h;
}

void Configure(NavCrowd& crowd) {
  // Velocity sampling per quality level (Low, Medium, Good, High): more
  // divisions, rings and refinement passes dodge better and cost more.
  const unsigned char divs[4] = {5, 5, 7, 7};
  const unsigned char rings[4] = {2, 2, 2, 3};
  const unsigned char depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = crowd.avoidanceParams(i);
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    crowd.SetAvoidanceParams(i, p);
  }
}

}  // namespace

// Crowd parameters from an agent's sanitised fields. The flags that change
// from step to step are SetStepFlags' business.
void NavWorld::FillParams(const NavAgent::Applied& ap, dtCrowdAgentParams& p) {
  p.radius = ap.radius;
  p.height = ap.height;
  p.maxAcceleration = ap.acceleration;
  p.maxSpeed = ap.stopped ? 0.0f : ap.speed;
  // Six radii see a neighbour 0.7 s ahead at a walking pace, enough to pass
  // clear of it; Detour's suggested eight costs a tenth more for no visible
  // gain, five leaves agents brushing shoulders.
  p.collisionQueryRange = std::max(1.0f, ap.radius * 6.0f);
  p.pathOptimizationRange = std::max(2.0f, ap.radius * 30.0f);
  p.separationWeight = 2.0f;
  p.updateFlags = kBaseFlags;
  p.obstacleAvoidanceType = 0;
}

void NavWorld::SetStepFlags(const NavAgent& a, dtCrowdAgent& ag) {
  unsigned char flags = kBaseFlags;
  if (a.shortcut_) flags |= DT_CROWD_OPTIMIZE_VIS;
  // Velocity sampling only pays for an agent on its way with someone to
  // dodge: the crowd samples only for an agent with a neighbour this step
  // (walls are the corridor's job). One standing (arrived, or waiting for its
  // path) stays put and is pushed aside on contact, as a queue stands.
  if (a.applied_.avoidance != NavAgent::Avoidance::None && !a.finalApproach_ &&
      ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
    flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    ag.params.obstacleAvoidanceType =
        static_cast<unsigned char>(static_cast<int>(a.applied_.avoidance) - 1);
  }
  // Straight into the crowd's copy: a parameter update per agent and step
  // would copy the whole block for one byte.
  ag.params.updateFlags = flags;
}

NavWorld::NavWorld() : settingsHash_(HashSettings(settings_)) {}

NavWorld::~NavWorld() {
  for (NavSurface* s : surfaces_) s->world_ = nullptr;
  for (NavObstacle* o : obstacles_) {
    o->world_ = nullptr;
    o->crowdIndex_ = -1;
  }
  for (NavAgent* a : agents_) {
    a->world_ = nullptr;
    a->crowdIndex_ = -1;
  }
  ReleaseDetour();
}

void NavWorld::SetBuildSettings(const NavBuildSettings& settings) {
  settings_ = settings.Sane();
  settingsHash_ = HashSettings(settings_);
  membershipChanged_ = true;
}

// ---------------------------------------------------------------------------
// Registration

void NavWorld::Add(NavSurface& surface) {
  if (surface.world_ == this) return;
  if (surface.world_) surface.world_->Remove(surface);
  surfaces_.push_back(&surface);
  surface.world_ = this;
  membershipChanged_ = true;
}

void NavWorld::Remove(NavSurface& surface) {
  if (surface.world_ != this) return;
  surfaces_.erase(std::find(surfaces_.begin(), surfaces_.end(), &surface));
  surface.world_ = nullptr;
  membershipChanged_ = true;
}

void NavWorld::Add(NavObstacle& obstacle) {
  if (obstacle.world_ == this) return;
  if (obstacle.world_) obstacle.world_->Remove(obstacle);
  obstacles_.push_back(&obstacle);
  obstacle.world_ = this;
  membershipChanged_ = true;
  obstacle.crowdIndex_ = -1;
}

void NavWorld::Remove(NavObstacle& obstacle) {
  if (obstacle.world_ != this) return;
  RemoveFromCrowd(obstacle);
  obstacles_.erase(std::find(obstacles_.begin(), obstacles_.end(), &obstacle));
  obstacle.world_ = nullptr;
  membershipChanged_ = true;
}

void NavWorld::Add(NavAgent& agent) {
  if (agent.world_ == this) return;
  if (agent.world_) agent.world_->Remove(agent);
  agents_.push_back(&agent);
  agent.world_ = this;
  agent.crowdIndex_ = -1;
  agent.placementFailed_ = false;
  agent.loggedOffMesh_ = false;
}

void NavWorld::Remove(NavAgent& agent) {
  if (agent.world_ != this) return;
  RemoveFromCrowd(agent);
  // Erase, not swap: the stepping order must stay the enabling order.
  agents_.erase(std::find(agents_.begin(), agents_.end(), &agent));
  agent.world_ = nullptr;
}

// ---------------------------------------------------------------------------
// The step

void NavWorld::Update(float dt) {
  ++stepCount_;
  // 1. The mesh, rebuilt at most once, before anything moves on it.
  RefreshMesh(std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f);

  // 2. Agents follow their transforms, fields and requests; obstacles that
  //    do not carve are pinned where their objects stand.
  if (crowd_) {
    int wanted = static_cast<int>(agents_.size());
    for (NavObstacle* o : obstacles_) wanted += o->carve ? 0 : 1;
    EnsureCapacity(wanted - crowdMembers_);
  }
  for (size_t i = 0; i < agents_.size(); ++i) SyncAgent(*agents_[i], i);
  SyncObstacles();

  // 3. The crowd moves.
  if (crowd_ && std::isfinite(dt) && dt > 0) {
    const int pieces = std::clamp(static_cast<int>(std::ceil(dt / kMaxSubstep)), 1, kMaxSubsteps);
    const float piece = dt / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) crowd_->Update(piece);
  }

  // 4. Results go back to the objects.
  for (NavAgent* a : agents_) FinishStep(*a, std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f);
}

void NavWorld::RefreshMesh(float dt) {
  // Every component is asked, so none keeps a stale change for later.
  bool changed = membershipChanged_ || !meshInstalled_;
  for (NavSurface* s : surfaces_) changed = s->TakeChange() || changed;
  for (NavObstacle* o : obstacles_) changed = o->TakeChange() || changed;
  if (!changed) {
    // Nothing moved since the last look: layout_ and its hash still hold.
    if (!settling_) return;
    settledFor_ += dt;
    if (settledFor_ < kSettleTime) return;
    settling_ = false;
    Rebuild(settlingHash_);
    return;
  }

  layout_.Clear();
  for (NavSurface* s : surfaces_) layout_.surfaces.push_back(s->Footprint());
  for (NavObstacle* o : obstacles_)
    if (o->carve) layout_.obstacles.push_back(o->Footprint());
  // Something enabled, disabled or switched to carving: rebuild now. Only
  // moved or resized: wait until it stands still (a scale tween on an
  // unlocked facility, an obstacle being carried) and rebuild once.
  const bool joinedOrLeft = membershipChanged_ || layout_.surfaces.size() != lastSurfaceCount_ ||
                            layout_.obstacles.size() != lastObstacleCount_;
  membershipChanged_ = false;
  lastSurfaceCount_ = layout_.surfaces.size();
  lastObstacleCount_ = layout_.obstacles.size();
  layout_.Canonicalize();
  const uint64_t hash = layout_.Hash() ^ settingsHash_;
  if (meshInstalled_ && hash == meshHash_) {
    settling_ = false;
    return;
  }
  if (meshInstalled_ && !joinedOrLeft) {
    if (!settling_ || hash != settlingHash_) {
      settling_ = true;
      settlingHash_ = hash;
      settledFor_ = 0;
      return;
    }
    settledFor_ += dt;
    if (settledFor_ < kSettleTime) return;
  }
  settling_ = false;
  Rebuild(hash);
}

void NavWorld::Rebuild(uint64_t hash) {
  std::shared_ptr<const NavMeshData> data = cache_.Find(hash, layout_);
  if (!data) {
    if (layout_.surfaces.empty()) {
      data = std::make_shared<NavMeshData>();
    } else {
      data = std::make_shared<NavMeshData>(NavMeshBuilder::Build(layout_, settings_));
      ++buildCount_;
    }
    cache_.Insert(hash, layout_, data);
  }
  InstallMesh(std::move(data), hash);
}

void NavWorld::InstallMesh(std::shared_ptr<const NavMeshData> data, uint64_t hash) {
  ReleaseDetour();
  meshData_ = std::move(data);
  meshHash_ = hash;
  meshInstalled_ = true;
  loggedNoMesh_ = false;

  if (!meshData_->empty()) {
    const int size = static_cast<int>(meshData_->tile.size());
    // Detour links the tile in place, so every mesh gets its own copy and the
    // cached bytes stay pristine.
    auto* bytes = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    bool ok = bytes && mesh_ && query_;
    if (ok) {
      std::memcpy(bytes, meshData_->tile.data(), meshData_->tile.size());
      ok = dtStatusSucceed(mesh_->init(bytes, size, DT_TILE_FREE_DATA));
      if (!ok) dtFree(bytes);
      bytes = nullptr;
    }
    if (ok) ok = dtStatusSucceed(query_->init(mesh_, kQueryNodes));
    if (!ok) {
      if (bytes) dtFree(bytes);
      ReleaseDetour();
      Log::Error(
          "Navigation: the mesh could not be loaded into Detour; agents stay where they are");
    } else {
      if (!meshData_->problem.empty()) Log::Warning("Navigation: " + meshData_->problem);
      CreateCrowd(std::max(kInitialCapacity, static_cast<int>(agents_.size()) + 8));
    }
  } else if (!layout_.surfaces.empty()) {
    Log::Warning("Navigation: no walkable area (" + meshData_->problem + "; " +
                 std::to_string(layout_.surfaces.size()) + " surfaces, " +
                 std::to_string(layout_.obstacles.size()) +
                 " obstacles); agents stay where they are");
    loggedNoMesh_ = true;
  }

  // Everyone is placed again on the new mesh at the next sync.
  for (NavAgent* a : agents_) {
    a->replaceWide_ = a->crowdIndex_ >= 0;
    a->crowdIndex_ = -1;
    a->placementFailed_ = false;
    if (a->hasDestination_ && !a->arrived_) a->requestDirty_ = true;
  }
  for (NavObstacle* o : obstacles_) o->crowdIndex_ = -1;
}

void NavWorld::ReleaseDetour() {
  if (crowd_) cornerSearchesBefore_ += crowd_->cornerSearches();
  crowd_.reset();
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  crowdCapacity_ = 0;
  crowdMembers_ = 0;
}

void NavWorld::CreateCrowd(int capacity) {
  if (crowd_) cornerSearchesBefore_ += crowd_->cornerSearches();
  crowd_ = std::make_unique<NavCrowd>();
  crowdCapacity_ = 0;
  crowdMembers_ = 0;
  if (!crowd_->Init(capacity, mesh_)) {
    crowd_.reset();
    Log::Error("Navigation: the crowd of " + std::to_string(capacity) +
               " agents could not be created; agents stay where they are");
    return;
  }
  crowdCapacity_ = capacity;
  Configure(*crowd_);
}

void NavWorld::EnsureCapacity(int extra) {
  if (!crowd_ || crowdMembers_ + extra <= crowdCapacity_) return;
  int capacity = crowdCapacity_;
  while (capacity < crowdMembers_ + extra) capacity *= 2;
  // A new crowd keeps nobody: re-add the placed agents where they stand, in
  // stepping order, with their velocities and destinations.
  std::vector<NavAgent*> placed;
  for (NavAgent* a : agents_)
    if (a->crowdIndex_ >= 0) placed.push_back(a);
  CreateCrowd(capacity);
  for (NavObstacle* o : obstacles_) o->crowdIndex_ = -1;
  for (NavAgent* a : placed) {
    a->crowdIndex_ = -1;
    a->replaceWide_ = true;
    PlaceAgent(*a, a->lastWritten_);
  }
}

bool NavWorld::Nearest(const Vec3& point, const Vec3& halfExtents, Vec3& out,
                       unsigned int& ref) const {
  ref = 0;
  if (!query_ || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    return false;
  dtQueryFilter filter;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(F(point), F(halfExtents), &filter, &ref, nearest)) ||
      !ref)
    return false;
  out = V(nearest);
  return true;
}

// ---------------------------------------------------------------------------
// Agents

bool NavWorld::PlaceAgent(NavAgent& a, const Vec3& at) {
  a.placementTriedAt_ = at;
  a.placementFailed_ = true;
  a.hasPath_ = false;
  a.pathPending_ = false;
  if (!crowd_) {
    if (!loggedNoMesh_) {
      Log::Warning("Navigation: the scene has no navigation mesh; '" + a.gameObject().Path() +
                   "' and any other agents stay where they are");
      loggedNoMesh_ = true;
    }
    return false;
  }
  Vec3 snapped;
  unsigned int ref = 0;
  const bool wide = a.replaceWide_;
  a.replaceWide_ = false;
  if (!Nearest(at, wide ? kReplaceExtents : kPlaceExtents, snapped, ref)) {
    if (!a.loggedOffMesh_) {
      Log::Warning("NavAgent '" + a.gameObject().Path() + "': no walkable point within " +
                   (wide ? "12" : "2") + " units of " + Format(at) + "; it stays put");
      a.loggedOffMesh_ = true;
    }
    return false;
  }
  EnsureCapacity(1);
  if (!crowd_) return false;
  ApplyParameters(a, true);  // sanitises the fields before Detour sees them
  dtCrowdAgentParams params;
  std::memset(&params, 0, sizeof params);
  FillParams(a.applied_, params);
  params.userData = &a;
  const int index = crowd_->AddAgent(F(snapped), params);
  if (index < 0) return false;
  ++crowdMembers_;
  // Keeps its pace through a rebuild; a fresh or warped agent starts at rest.
  dtVcopy(crowd_->editableAgent(index)->vel, F(a.velocity_));
  a.crowdIndex_ = index;
  a.placementFailed_ = false;
  a.loggedOffMesh_ = false;
  const Vec3 placedAt = V(crowd_->agent(index)->npos);
  Transform& t = a.transform();
  if (glm::distance(placedAt, t.position()) > 1e-5f) t.SetPosition(placedAt);
  a.lastWritten_ = t.position();
  a.stepStart_ = placedAt;
  if (a.hasDestination_ && !a.arrived_) a.requestDirty_ = true;
  return true;
}

void NavWorld::RemoveFromCrowd(NavAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) {
    crowd_->RemoveAgent(a.crowdIndex_);
    --crowdMembers_;
  }
  a.crowdIndex_ = -1;
}

void NavWorld::ApplyParameters(NavAgent& a, bool force) {
  // Non-finite numbers would poison Detour's state for good: keep the last
  // good value and say so once.
  float* fields[6] = {&a.speed,  &a.angularSpeed, &a.acceleration, &a.stoppingDistance,
                      &a.radius, &a.height};
  static const char* const names[6] = {"speed",  "angularSpeed", "acceleration", "stoppingDistance",
                                       "radius", "height"};
  for (int i = 0; i < 6; ++i) {
    if (std::isfinite(*fields[i])) {
      a.lastGood_[i] = *fields[i];
      continue;
    }
    if (!a.loggedNumbers_) {
      Log::Warning("NavAgent '" + a.gameObject().Path() + "': " + names[i] +
                   " is not a finite number; keeping " + std::to_string(a.lastGood_[i]));
      a.loggedNumbers_ = true;
    }
    *fields[i] = a.lastGood_[i];
  }
  NavAgent::Applied want;
  want.speed = std::max(0.0f, a.speed);
  want.acceleration = std::max(0.0f, a.acceleration);
  want.radius = std::clamp(a.radius, 0.05f, 5.0f);
  want.height = std::clamp(a.height, 0.1f, 20.0f);
  want.avoidance = a.avoidance;
  if (static_cast<int>(want.avoidance) < 0 || static_cast<int>(want.avoidance) > 4)
    want.avoidance = NavAgent::Avoidance::Low;
  want.stopped = a.isStopped;
  if (!force && want == a.applied_) return;
  a.applied_ = want;
  if (!crowd_ || a.crowdIndex_ < 0) return;
  dtCrowdAgentParams params = crowd_->agent(a.crowdIndex_)->params;
  FillParams(want, params);
  crowd_->SetParams(a.crowdIndex_, params);
}

void NavWorld::SyncAgent(NavAgent& a, size_t ordinal) {
  // An object nobody touched since the last write-back is where we left it;
  // skipping the read saves recomposing its matrix every step.
  const Transform& t = a.transform();
  const Vec3 pos = a.crowdIndex_ >= 0 && UntouchedSinceWrite(a) ? a.lastWritten_ : t.position();
  if (a.crowdIndex_ < 0) {
    const bool movedSinceTry = glm::distance(pos, a.placementTriedAt_) > kFollowEpsilon;
    if (!a.placementFailed_ || movedSinceTry) PlaceAgent(a, pos);
    if (a.crowdIndex_ < 0) {
      ApplyParameters(a, false);
      if (a.requestDirty_) {
        // Nowhere to plan from: the request is answered, with no path.
        a.requestDirty_ = false;
        a.pathPending_ = false;
        a.hasPath_ = false;
      }
      return;
    }
  } else if (glm::distance(pos, a.lastWritten_) > kFollowEpsilon) {
    // Game code moved the object: follow it.
    if (glm::distance(pos, a.lastWritten_) >= kTeleportDistance) {
      RemoveFromCrowd(a);
      a.velocity_ = Vec3(0);
      if (!PlaceAgent(a, pos)) return;
    } else {
      dtCrowdAgent* ag = crowd_->editableAgent(a.crowdIndex_);
      ag->corridor.movePosition(F(pos), query_, &crowd_->filter());
      dtVcopy(ag->npos, ag->corridor.getPos());
      crowd_->Moved(a.crowdIndex_);
      a.lastWritten_ = pos;
    }
  }
  if (a.requestDirty_) IssueRequest(a);
  a.finalApproach_ = InFinalApproach(*crowd_->agent(a.crowdIndex_));
  // The look-ahead shortcut (a raycast along the path) runs for an eighth of
  // the agents each step, in turn: paths stay as straight at an eighth of
  // the price.
  a.shortcut_ = ((stepCount_ + ordinal) & 7) == 0;
  ApplyParameters(a, false);
  dtCrowdAgent* ag = crowd_->editableAgent(a.crowdIndex_);
  SetStepFlags(a, *ag);
  a.stepStart_ = V(ag->npos);
}

void NavWorld::IssueRequest(NavAgent& a) {
  a.requestDirty_ = false;
  a.arrived_ = false;
  a.routeStamp_ = 0;
  Vec3 snapped;
  unsigned int ref = 0;
  if (!Nearest(a.destination_, kDestinationExtents, snapped, ref)) {
    LogDestination(a, "is not within 4 units of the navigation mesh; the agent stays put");
    StopAgent(a, false);
    a.resolvedDestination_ = a.destination_;
    return;
  }
  if (!crowd_->RequestMoveTarget(a.crowdIndex_, ref, F(snapped))) {
    StopAgent(a, false);
    return;
  }
  a.resolvedDestination_ = snapped;
  a.pathPending_ = true;
}

void NavWorld::StopAgent(NavAgent& a, bool arrived) {
  a.hasPath_ = false;
  a.pathPending_ = false;
  a.arrived_ = arrived;
  a.routeStamp_ = 0;
  if (!crowd_ || a.crowdIndex_ < 0) return;
  crowd_->ResetMoveTarget(a.crowdIndex_);
  dtCrowdAgent* ag = crowd_->editableAgent(a.crowdIndex_);
  dtVset(ag->dvel, 0, 0, 0);
  if (arrived) {
    // Standing still at the goal beats drifting past it at a low
    // acceleration and walking back.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    a.velocity_ = Vec3(0);
  }
}

bool NavWorld::ShouldLogDestination(const NavAgent& a) const {
  return !a.loggedDestination_ || glm::distance(a.loggedDestinationAt_, a.destination_) >= 1.0f;
}

void NavWorld::LogDestination(NavAgent& a, const std::string& what) {
  if (!ShouldLogDestination(a)) return;
  a.loggedDestination_ = true;
  a.loggedDestinationAt_ = a.destination_;
  Log::Warning("NavAgent '" + a.gameObject().Path() + "': destination " + Format(a.destination_) +
               " " + what);
}

void NavWorld::FinishStep(NavAgent& a, float dt) {
  if (!crowd_ || a.crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd_->editableAgent(a.crowdIndex_);
  const Vec3 pos = V(ag->npos);

  switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_VALID: {
      a.hasPath_ = true;
      a.pathPending_ = false;
      a.resolvedDestination_ = V(ag->corridor.getTarget());
      if (ag->corridor.getLastPoly() != ag->targetRef && ShouldLogDestination(a))
        LogDestination(a, "cannot be reached; walking to the nearest reachable point " +
                              Format(a.resolvedDestination_));
      break;
    }
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      a.hasPath_ = ag->corridor.getPathCount() > 0;
      a.pathPending_ = true;
      break;
    case DT_CROWDAGENT_TARGET_FAILED:
      LogDestination(a, "has no path from the agent; it stays put");
      StopAgent(a, false);
      break;
    default:
      a.hasPath_ = false;
      a.pathPending_ = false;
      break;
  }

  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
      (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    const float threshold = std::max(a.stoppingDistance, NavAgent::kArrivalTolerance);
    float along = 0;
    Vec3 p = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
      const Vec3 c = V(&ag->cornerVerts[i * 3]);
      along += glm::distance(p, c);
      p = c;
    }
    bool arrived = along <= threshold;
    if (!arrived && ag->ncorners == 1) {
      // Went past the goal this step (a low acceleration brakes late).
      const Vec3 goal = V(ag->cornerVerts);
      arrived = glm::dot(goal - pos, pos - a.stepStart_) <= 0 &&
                DistanceToSegment(goal, a.stepStart_, pos) <= kPassTolerance;
    }
    if (arrived) StopAgent(a, true);
  }

  a.velocity_ = V(ag->vel);
  a.routeStamp_ = 0;

  Transform& t = a.transform();
  const bool untouched = UntouchedSinceWrite(a);
  const bool move = glm::distance(pos, a.lastWritten_) > 1e-6f || !untouched;
  float yaw = untouched ? a.writtenYaw_ : NavLayout::YawDegrees(t.rotation());
  bool turn = false;
  if (a.updateRotation && dt > 0) {
    const Vec2 flat(a.velocity_.x, a.velocity_.z);
    if (glm::dot(flat, flat) > 1e-4f) {
      const float target = std::atan2(flat.x, flat.y) * kRadToDeg;
      const float next = MoveTowardsAngle(yaw, target, std::max(0.0f, a.angularSpeed) * dt);
      // Smaller turns wait until they add up: walking straight then leaves
      // the rotation, and everything computed from it, untouched.
      if (std::fabs(next - yaw) > kMinTurn) {
        turn = true;
        yaw = next;
      }
    }
  }
  if (move) t.SetPosition(pos);
  if (turn) t.SetRotation(glm::angleAxis(yaw * kDegToRad, Vec3(0, 1, 0)));
  // Under a parent the stored value differs by rounding; read it back so the
  // next step does not take that for a move by game code.
  a.lastWritten_ = t.parent() ? t.position() : pos;
  a.writtenYaw_ = yaw;
  a.writtenChange_ = t.changeCount();
  a.writtenValid_ = true;
}

bool NavWorld::UntouchedSinceWrite(const NavAgent& a) {
  return a.writtenValid_ && a.transform().changeCount() == a.writtenChange_;
}

bool NavWorld::WarpAgent(NavAgent& a, const Vec3& position) {
  RemoveFromCrowd(a);
  a.transform().SetPosition(position);
  a.lastWritten_ = a.transform().position();
  a.velocity_ = Vec3(0);
  a.placementFailed_ = false;
  a.routeStamp_ = 0;
  if (a.hasDestination_) {
    a.arrived_ = false;
    a.requestDirty_ = true;
    a.pathPending_ = true;
  }
  if (!crowd_) {
    a.placementTriedAt_ = position;
    a.placementFailed_ = true;
    return false;
  }
  return PlaceAgent(a, position);
}

void NavWorld::AgentChangedRequest(NavAgent& a) {
  a.routeStamp_ = 0;
  if (!a.hasDestination_) {
    StopAgent(a, false);
    a.requestDirty_ = false;
  }
}

bool NavWorld::CrowdCorners(const NavAgent& a, Vec3& next, float& along, bool& toEnd) const {
  if (!crowd_ || a.crowdIndex_ < 0 || !a.hasPath_ || a.pathPending_) return false;
  const dtCrowdAgent* ag = crowd_->agent(a.crowdIndex_);
  if (ag->ncorners <= 0) return false;
  Vec3 prev = V(ag->npos);
  next = V(ag->cornerVerts);
  along = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 p = V(&ag->cornerVerts[i * 3]);
    along += glm::distance(prev, p);
    prev = p;
  }
  toEnd = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  return true;
}

void NavWorld::ComputeRoute(const NavAgent& a) const {
  if (a.routeStamp_ == stepCount_) return;
  a.routeStamp_ = stepCount_;
  const Vec3 pos = a.crowdIndex_ >= 0 && crowd_ ? V(crowd_->agent(a.crowdIndex_)->npos)
                                                : a.transform().position();
  a.steering_ = pos;
  if (!a.hasDestination_) {
    a.remaining_ = 0;
    return;
  }
  if (!a.hasPath_ || a.pathPending_ || !crowd_ || a.crowdIndex_ < 0) {
    const Vec3 goal = a.crowdIndex_ >= 0 ? a.resolvedDestination_ : a.destination_;
    a.remaining_ = glm::distance(pos, goal);
    if (a.hasPath_ && crowd_ && a.crowdIndex_ >= 0) {
      const dtCrowdAgent* ag = crowd_->agent(a.crowdIndex_);
      if (ag->ncorners > 0) a.steering_ = V(ag->cornerVerts);
    }
    return;
  }
  const dtCrowdAgent* ag = crowd_->agent(a.crowdIndex_);
  const Vec3 target = V(ag->corridor.getTarget());
  int count = 0;
  unsigned char flags[32];
  const int maxPoints = static_cast<int>(straight_.size() / 3);
  const dtStatus status = query_->findStraightPath(F(pos), F(target), ag->corridor.getPath(),
                                                   ag->corridor.getPathCount(), straight_.data(),
                                                   flags, nullptr, &count, maxPoints, 0);
  if (dtStatusFailed(status) || count == 0) {
    a.remaining_ = glm::distance(pos, target);
    a.steering_ = target;
    return;
  }
  float length = 0;
  Vec3 prev = pos;
  for (int i = 0; i < count; ++i) {
    const Vec3 p = V(&straight_[i * 3]);
    length += glm::distance(prev, p);
    prev = p;
  }
  if (!(flags[count - 1] & DT_STRAIGHTPATH_END)) length += glm::distance(prev, target);
  a.remaining_ = length;
  // The first point is the agent's own position.
  a.steering_ = count > 1 ? V(&straight_[3]) : target;
}

// ---------------------------------------------------------------------------
// Obstacles that do not carve

void NavWorld::SyncObstacles() {
  if (!crowd_) return;
  for (NavObstacle* o : obstacles_) {
    if (o->carve) {
      RemoveFromCrowd(*o);
      continue;
    }
    const float r = std::clamp(o->AvoidanceRadius(), 0.05f, 10.0f);
    const Vec3 c = o->transform().TransformPoint(o->center);
    if (o->crowdIndex_ >= 0) {
      const dtCrowdAgent* ag = crowd_->agent(o->crowdIndex_);
      if (glm::distance(c, o->pinnedAt_) <= kFollowEpsilon &&
          std::fabs(ag->params.radius - r) < 1e-4f)
        continue;
      RemoveFromCrowd(*o);
    }
    Vec3 snapped;
    unsigned int ref = 0;
    const NavObstacleFootprint f = o->Footprint();
    const float h = std::max(0.1f, f.top - f.bottom);
    if (!Nearest(c, Vec3(r + 1.0f, h + settings_.agentHeight, r + 1.0f), snapped, ref)) continue;
    EnsureCapacity(1);
    if (!crowd_) return;
    dtCrowdAgentParams params;
    std::memset(&params, 0, sizeof params);
    params.radius = r;
    params.height = std::max(h, settings_.agentHeight);
    // Never moves, steers or feels others: only the agents around it react.
    params.collisionQueryRange = 0.01f;
    params.pathOptimizationRange = 0.01f;
    params.userData = o;
    const int index = crowd_->AddAgent(F(snapped), params);
    if (index < 0) continue;
    ++crowdMembers_;
    o->crowdIndex_ = index;
    o->pinnedAt_ = c;
  }
}

void NavWorld::RemoveFromCrowd(NavObstacle& o) {
  if (crowd_ && o.crowdIndex_ >= 0) {
    crowd_->RemoveAgent(o.crowdIndex_);
    --crowdMembers_;
  }
  o.crowdIndex_ = -1;
}

// ---------------------------------------------------------------------------
// Queries

uint64_t NavWorld::cornerSearches() const {
  return cornerSearchesBefore_ + (crowd_ ? crowd_->cornerSearches() : 0);
}

int NavWorld::polyCount() const {
  return mesh_ && meshData_ ? meshData_->polyCount : 0;
}

bool NavWorld::SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const {
  if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
  Vec3 out;
  unsigned int ref = 0;
  if (!Nearest(point, Vec3(maxDistance), out, ref)) return false;
  if (glm::distance(out, point) > maxDistance + 1e-4f) return false;
  hit = out;
  return true;
}

bool NavWorld::FindCorners(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  Vec3 a, b;
  unsigned int ra = 0, rb = 0;
  if (!Nearest(from, kPlaceExtents, a, ra) || !Nearest(to, kPlaceExtents, b, rb)) return false;
  dtQueryFilter filter;
  int n = 0;
  if (dtStatusFailed(query_->findPath(ra, rb, F(a), F(b), &filter, pathScratch_.data(), &n,
                                      static_cast<int>(pathScratch_.size()))) ||
      n == 0 || pathScratch_[n - 1] != rb)
    return false;
  constexpr int kMaxCorners = 256;
  float points[3 * kMaxCorners];
  int count = 0;
  if (dtStatusFailed(query_->findStraightPath(F(a), F(b), pathScratch_.data(), n, points, nullptr,
                                              nullptr, &count, kMaxCorners, 0)))
    return false;
  corners.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) corners.push_back(V(&points[i * 3]));
  return true;
}

float NavWorld::PathLength(const Vec3& from, const Vec3& to) const {
  std::vector<Vec3> corners;
  if (!FindCorners(from, to, corners)) return -1;
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

}  // namespace gf
