#pragma once

namespace gf {

class NavAgent;
class Transform;

// The steering every walking character of the game shares: while it follows
// a path with at least half a unit to go, its acceleration is the angle (in
// degrees) between where it faces and its next path corner, times its speed.
// A character heading straight on barely accelerates; one that has to turn
// picks up pace as it swings round, which keeps crowds from overshooting
// corners.
void SteerByTurningAngle(NavAgent* agent, const Transform& self);

// The angle in degrees, 0..180, between `self`'s flat forward direction and
// the flat direction to `point`; 0 when the point is straight above or below.
float TurningAngleTo(const Transform& self, float pointX, float pointZ);

}  // namespace gf
