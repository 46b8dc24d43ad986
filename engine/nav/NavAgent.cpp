/*
 * Takes what game code asks of an agent, checks it and keeps it as points and flags for the
 * NavWorld, which does the planning and moving. OnEnable clears the old route and offers the agent
 * to the current world; OnDisable and the destructor take it out again. In between, SetDestination
 * only marks a request for the next step, while Warp and the route queries go straight to the
 * world. While world_ is null a new destination is refused, and the other calls fall back to the
 * transform or a plain answer.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavWorld.h"

namespace gf {
namespace {

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

NavAgent::~NavAgent() {
  // An agent still registered when it dies must leave first, or the world could be left with a
  // pointer to freed memory.
  if (world_) world_->Remove(*this);
}

void NavAgent::SetDestination(const Vec3& target) {
  if (!Finite(target)) {
    Log::Warning("NavAgent '" + gameObject().Path() +
                 "': SetDestination with a non-finite point is ignored");
    return;
  }
  if (!world_) {
    // Enabling clears the route, so a destination given now would be lost.
    Log::Warning("NavAgent '" + gameObject().Path() +
                 "': SetDestination on an agent that is not enabled in a running scene is ignored");
    return;
  }
  // Compares with the point asked for, not the snapped one, so a target off the mesh is still
  // recognised when it is repeated.
  if (hasDestination_ && glm::distance(target, destination_) <= 1e-3f) {
    // Same point again (the game often sets it every frame). A walking agent
    // keeps its path; a resting one walks back only if pushed well away.
    if (!arrived_) return;
    // With stoppingDistance 0 this is 0.05 + 0.1 = 0.15 units; with 2 it is 2.1.
    const float slack = std::max(stoppingDistance, kArrivalTolerance) + 0.1f;
    if (glm::distance(transform().position(), resolvedDestination_) <= slack) return;
  }
  hasDestination_ = true;
  destination_ = target;
  resolvedDestination_ = target;
  arrived_ = false;
  requestDirty_ = true;
  pathPending_ = true;
  routeStamp_ = 0;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  requestDirty_ = false;
  arrived_ = false;
  destination_ = Vec3(0);
  resolvedDestination_ = Vec3(0);
  if (world_) {
    world_->AgentChangedRequest(*this);
  } else {
    hasPath_ = false;
    pathPending_ = false;
  }
}

bool NavAgent::Warp(const Vec3& position) {
  if (!Finite(position)) {
    Log::Warning("NavAgent '" + gameObject().Path() + "': Warp to a non-finite point is ignored");
    return false;
  }
  if (!world_) {
    transform().SetPosition(position);
    // Read back rather than copied from the argument, so lastWritten_ holds what the transform
    // itself reports.
    lastWritten_ = transform().position();
    return false;
  }
  return world_->WarpAgent(*this, position);
}

float NavAgent::remainingDistance() const {
  if (world_) {
    world_->ComputeRoute(*this);
    return remaining_;
  }
  return hasDestination_ ? glm::distance(transform().position(), destination_) : 0.0f;
}

bool NavAgent::CornersAhead(Vec3& next, float& along, bool& toEnd) const {
  return world_ && world_->CrowdCorners(*this, next, along, toEnd);
}

Vec3 NavAgent::steeringTarget() const {
  if (world_) {
    world_->ComputeRoute(*this);
    return steering_;
  }
  return transform().position();
}

void NavAgent::ClearRoute() {
  hasDestination_ = false;
  requestDirty_ = false;
  arrived_ = false;
  finalApproach_ = false;
  hasPath_ = false;
  pathPending_ = false;
  destination_ = Vec3(0);
  resolvedDestination_ = Vec3(0);
  velocity_ = Vec3(0);
  routeStamp_ = 0;
  loggedDestination_ = false;
}

void NavAgent::OnEnable() {
  // A re-enabled agent starts afresh where its object now stands.
  ClearRoute();
  if (NavWorld* nav = NavWorld::Current()) nav->Add(*this);
}

void NavAgent::OnDisable() {
  // ClearRoute does not touch world_ or crowdIndex_; leaving the crowd is up to Remove.
  if (world_) world_->Remove(*this);
  ClearRoute();
}

void NavAgent::Reflect(Reflector& r) {
  GF_FIELD(r, speed);
  GF_FIELD(r, angularSpeed);
  GF_FIELD(r, acceleration);
  GF_FIELD(r, stoppingDistance);
  GF_FIELD(r, radius);
  GF_FIELD(r, height);
  GF_FIELD(r, updateRotation);
  GF_FIELD(r, avoidance);
}

void NavAgent::Validate(std::vector<FieldProblem>& problems) const {
  // Written as negations so that NaN, which fails every ordered comparison, is reported too.
  if (!(speed >= 0)) problems.push_back({"speed", "must be at least 0"});
  if (!(angularSpeed >= 0)) problems.push_back({"angularSpeed", "must be at least 0"});
  if (!(acceleration >= 0)) problems.push_back({"acceleration", "must be at least 0"});
  if (!(stoppingDistance >= 0)) problems.push_back({"stoppingDistance", "must be at least 0"});
  if (!(radius > 0)) problems.push_back({"radius", "must be greater than 0"});
  if (!(height > 0)) problems.push_back({"height", "must be greater than 0"});
}

GF_REGISTER_COMPONENT(NavAgent);

}  // namespace gf
