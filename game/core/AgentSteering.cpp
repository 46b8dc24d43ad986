#include "game/core/AgentSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"

namespace gf {

float TurningAngleTo(const Transform& self, float pointX, float pointZ) {
  const Vec3 at = self.position();
  const Vec3 to(pointX - at.x, 0, pointZ - at.z);
  const Vec3 forward = self.forward();
  const Vec3 flatForward(forward.x, 0, forward.z);
  if (glm::length2(to) <= 1e-8f || glm::length2(flatForward) <= 1e-8f) return 0;
  const float cosine = glm::dot(glm::normalize(flatForward), glm::normalize(to));
  return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kRadToDeg;
}

void SteerByTurningAngle(NavAgent* agent, const Transform& self) {
  if (!agent || !agent->hasPath()) return;
  // The crowd's own corners settle it without a corridor query, unless the
  // corners seen fall short of half a unit and do not reach the end.
  Vec3 corner;
  float along = 0;
  bool toEnd = false;
  if (agent->CornersAhead(corner, along, toEnd) && (along >= 0.5f || toEnd)) {
    if (along < 0.5f) return;
  } else {
    if (agent->remainingDistance() < 0.5f) return;
    corner = agent->steeringTarget();
  }
  agent->acceleration = TurningAngleTo(self, corner.x, corner.z) * agent->speed;
}

}  // namespace gf
