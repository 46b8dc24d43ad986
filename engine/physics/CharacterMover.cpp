/*
 * Moves a character's capsule through the scene's solids without tunnelling, letting it slide
 * along what it meets. Move works on a copy of the capsule: it first pushes the copy out of
 * overlaps, then repeatedly sweeps the remaining motion, advances to the nearest contact and bends
 * the rest along the surface. The transform is written once at the end, together with the contact
 * flags and velocity. Both phases refill one shared obstacle list, so a query must be finished
 * with before the next begins.
 */
#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeQueries.h"

namespace gf {
namespace {

// Motion still left after the fifth contact is dropped, which bounds the cost of a Move in a tight
// corner.
constexpr int kMaxSlides = 5;
constexpr int kDepenetrationPasses = 4;

// Scratch for queries; movers move one at a time.
std::vector<PhysicsWorld::Obstacle> obstacles;

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

WorldShape Moved(const WorldShape& shape, const Vec3& delta) {
  WorldShape s = shape;
  s.Translate(delta);
  return s;
}

// A contact along a motion: the fraction of it travelled, from 0 to 1, and the surface normal
// pointing back towards the capsule.
struct Hit {
  float fraction = 1;
  Vec3 normal{0, 1, 0};
};

// First fraction of `motion` at which the capsule comes within `gap` of the
// obstacle. The gap between two convex shapes, one moving in a straight
// line, is a convex function of time, so a golden-section search finds its
// lowest point and a bisection the first crossing before it.
bool TimeOfImpact(const WorldShape& capsule, const Vec3& motion, const WorldShape& obstacle,
                  float gap, Hit& hit) {
  Vec3 normal;
  const float start = SurfaceGap(capsule, obstacle, normal);
  if (start <= gap) {
    // Already touching: only motion into it is stopped.
    if (glm::dot(motion, normal) >= -1e-7f) return false;
    // Fraction 0 means no travel, yet the caller still gets a normal to slide along.
    hit.fraction = 0;
    hit.normal = normal;
    return true;
  }
  // The gap cannot shrink by more than the distance travelled: starting 3 away and moving 2 leaves
  // at least 1.
  if (start - glm::length(motion) > gap) return false;  // out of reach
  auto gapAt = [&](float t) {
    Vec3 unused;
    return SurfaceGap(Moved(capsule, motion * t), obstacle, unused);
  };
  float hi = 1;
  // Being clear at the end does not rule out passing through on the way, so the closest moment is
  // searched for. If the end is already within the gap, it serves as the upper bound itself.
  if (gapAt(1) > gap) {
    constexpr float kGolden = 0.618033988749895f;
    float a = 0, b = 1;
    float x1 = b - kGolden * (b - a), x2 = a + kGolden * (b - a);
    float f1 = gapAt(x1), f2 = gapAt(x2);
    // Each round keeps about 0.618 of the interval and reuses one sample, so it costs one new gap
    // query. After 28 rounds about 1.4 millionths of the motion is left.
    for (int i = 0; i < 28; ++i) {
      if (f1 < f2) {
        b = x2;
        x2 = x1;
        f2 = f1;
        x1 = b - kGolden * (b - a);
        f1 = gapAt(x1);
      } else {
        a = x1;
        x1 = x2;
        f1 = f2;
        x2 = a + kGolden * (b - a);
        f2 = gapAt(x2);
      }
    }
    const float lowest = f1 < f2 ? x1 : x2;
    if (std::min(f1, f2) > gap) return false;
    hi = lowest;
  }
  float lo = 0;
  // Throughout, lo is outside the gap and hi within it. Stopping at lo leaves the capsule just
  // short of contact.
  for (int i = 0; i < 24; ++i) {
    const float mid = 0.5f * (lo + hi);
    if (gapAt(mid) <= gap)
      hi = mid;
    else
      lo = mid;
  }
  SurfaceGap(Moved(capsule, motion * lo), obstacle, normal);
  if (glm::dot(motion, normal) >= 0) return false;  // grazing past
  hit.fraction = lo;
  hit.normal = normal;
  return true;
}

bool Sweep(PhysicsWorld& world, const WorldShape& capsule, const Vec3& motion, float gap,
           const PhysicsWorld::QueryFilter& filter, Hit& best) {
  bool found = false;
  best.fraction = 1;
  // The box is widened by the gap because a solid can stop the capsule before their bounds touch.
  world.FindSolids(capsule.bounds.Swept(motion).Inflated(gap + 0.01f), filter, obstacles);
  for (const PhysicsWorld::Obstacle& o : obstacles) {
    Hit hit;
    if (TimeOfImpact(capsule, motion, o.shape, gap, hit) && hit.fraction < best.fraction) {
      best = hit;
      found = true;
    }
  }
  if (world.hasGroundPlane() && motion.y < 0) {
    const float above = capsule.LowestPoint() - world.groundPlaneHeight();
    // Lowest point 0.52 above the plane, gap 0.02 and a drop of 1 give 0.5. A capsule already
    // within the gap gets 0 rather than a negative fraction.
    const float t = above <= gap ? 0.0f : (above - gap) / -motion.y;
    if (t <= 1 && (!found || t < best.fraction)) {
      best.fraction = t;
      best.normal = Vec3(0, 1, 0);
      found = true;
    }
  }
  return found;
}

// Motion left after a contact, kept along the surface. Too-steep slopes
// stop horizontal motion as a wall would (so they cannot be walked up) and
// let downward motion slide down them.
Vec3 SlideAlong(const Vec3& motion, const Vec3& normal, float walkable) {
  const float into = glm::dot(motion, normal);
  if (into >= 0) return motion;
  const bool steep = normal.y > 0.01f && normal.y < walkable;
  if (!steep) return motion - normal * into;
  // With normal (0.8, 0.6, 0), walkable 0.707 and motion (-1, -1, 0), the push into the slope is
  // removed entirely and the fall becomes (0.48, -0.64, 0). Upward motion is discarded here.
  Vec3 wall = glm::normalize(Vec3(normal.x, 0, normal.z));
  Vec3 across(motion.x, 0, motion.z);
  const float push = glm::dot(across, wall);
  if (push < 0) across -= wall * push;
  Vec3 down(0, std::min(motion.y, 0.0f), 0);
  down -= normal * glm::dot(down, normal);
  return across + down;
}

}  // namespace

CharacterMover::CharacterMover() {
  isCharacterMover_ = true;
  shape = Shape::Capsule;
  radius = 0.5f;
  height = 2.0f;
  center = Vec3(0, 1, 0);
}

CharacterMover::CollisionFlags CharacterMover::Move(const Vec3& motion) {
  // A refused move leaves the position, flags and velocity of the previous one in place.
  if (!isActiveAndEnabled() || !Finite(motion)) return None;
  Transform& t = transform();
  const Vec3 start = t.position();
  PhysicsWorld* world = physicsWorld();
  const WorldShape placed =
      WorldShape::Place(WorldShape::Kind::Capsule, center, size, radius, height, t);
  // With nothing to collide against, or a capsule that cannot be tested, the full motion is
  // applied unchecked.
  if (!world || !placed.IsFinite()) {
    flags_ = None;
    t.SetPosition(start + motion);
    velocity_ = Time::deltaTime() > 0 ? motion / Time::deltaTime() : Vec3(0);
    return flags_;
  }

  const float gap = std::isfinite(skinWidth) ? std::clamp(skinWidth, 0.001f, 1.0f) : 0.02f;
  const float limit = std::isfinite(slopeLimit) ? std::clamp(slopeLimit, 0.0f, 89.0f) : 45.0f;
  // The least upward normal component that counts as floor: a 45 degree limit gives 0.707, so a 30
  // degree slope (0.866) is walkable and a 60 degree one (0.5) is not.
  const float walkable = std::max(0.01f, std::cos(limit * kDegToRad));
  PhysicsWorld::QueryFilter filter;
  filter.ignoreHierarchy = &t;
  filter.includeDynamicBodies = false;

  uint8_t flags = None;
  // Flags accumulate over both phases, so one Move can report several. Slopes too steep to walk
  // count as Sides.
  auto note = [&](const Vec3& normal) {
    if (normal.y >= walkable)
      flags |= Below;
    else if (normal.y < -0.5f)
      flags |= Above;
    else
      flags |= Sides;
  };

  WorldShape capsule = placed;
  // Includes the push-out as well as the slide, so both show up in the velocity.
  Vec3 moved(0);
  // 1. Step out of anything that moved into the capsule since last time.
  for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
    bool pushed = false;
    // Queried again each pass, since leaving one solid may press the capsule into another.
    world->FindSolids(capsule.bounds.Inflated(0.01f), filter, obstacles);
    for (const PhysicsWorld::Obstacle& o : obstacles) {
      Penetration p;
      if (!PenetrationOf(capsule, o.shape, p) || p.depth <= 1e-5f) continue;
      // Applied at once, so the next obstacle is tested against the corrected capsule.
      capsule.Translate(p.normal * p.depth);
      moved += p.normal * p.depth;
      note(p.normal);
      pushed = true;
    }
    if (world->hasGroundPlane()) {
      const float below = world->groundPlaneHeight() - capsule.LowestPoint();
      if (below > 1e-5f) {
        capsule.Translate(Vec3(0, below, 0));
        moved.y += below;
        note(Vec3(0, 1, 0));
        pushed = true;
      }
    }
    if (!pushed) break;
  }

  // 2. Collide and slide.
  Vec3 remaining = motion;
  Vec3 lastNormal(0);
  for (int slide = 0; slide < kMaxSlides; ++slide) {
    if (glm::length2(remaining) < 1e-12f) break;
    Hit hit;
    if (!Sweep(*world, capsule, remaining, gap, filter, hit)) {
      capsule.Translate(remaining);
      moved += remaining;
      break;
    }
    const Vec3 step = remaining * hit.fraction;
    capsule.Translate(step);
    moved += step;
    note(hit.normal);
    Vec3 rest = SlideAlong(remaining - step, hit.normal, walkable);
    // In a crease between two surfaces, follow the crease rather than bounce
    // between them.
    if (slide > 0 && glm::dot(rest, lastNormal) < -1e-6f) {
      // The cross product runs along both surfaces. For walls facing (1, 0, 0) and (0, 0, 1) it is
      // vertical, so horizontal motion ends there while a fall continues. Nearly parallel normals
      // give no usable direction, and the motion stops.
      const Vec3 crease = glm::cross(lastNormal, hit.normal);
      rest = glm::length2(crease) > 1e-8f
                 ? glm::normalize(crease) * glm::dot(rest, glm::normalize(crease))
                 : Vec3(0);
    }
    lastNormal = hit.normal;
    remaining = rest;
  }

  t.SetPosition(start + moved);
  flags_ = static_cast<CollisionFlags>(flags);
  // Measured from the distance really covered, so a blocked character reads zero however much was
  // asked. A zero time step also gives zero instead of dividing by it.
  velocity_ = Time::deltaTime() > 0 ? moved / Time::deltaTime() : Vec3(0);
  return flags_;
}

// The shape field is left out, as Move places a capsule whatever it holds.
void CharacterMover::Reflect(Reflector& r) {
  GF_FIELD(r, center);
  GF_FIELD(r, radius);
  GF_FIELD(r, height);
  GF_FIELD(r, skinWidth);
  GF_FIELD(r, slopeLimit);
}

GF_REGISTER_COMPONENT(CharacterMover);

}  // namespace gf
