#pragma once

#include <cstddef>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "game/core/AnimatorParams.h"
#include "game/player/CarrierController.h"
#include "game/production/StorageField.h"

// The route both kinds of hauler walk: the source pile (point 0), the target
// (1), the recycle bin (2). Shared as templates because the two haulers are
// one design with different targets and their own fields.
namespace gf::staff {

inline constexpr float kArrival = 1.0f;  // straight-line distance, world units

// Where a hauler stands at a facility: its waiting point, or the facility
// itself when it has none.
inline Vec3 StandPoint(const Transform* posWait, const Transform& facility) {
  return posWait ? posWait->position() : facility.position();
}

template <class Hauler>
void LeaveFor(Hauler& h, int point) {
  h.pointStart = point;
  if (h.anim) h.anim->SetFloat(anim_param::kVelocity, 1);
  if (h.agent) h.agent->SetDestination(h.listMove[static_cast<size_t>(point)]);
}

// Marks the arrival at the current route point once.
template <class Hauler>
void Arrive(Hauler& h, double now) {
  if (h.isWait) return;
  h.isWait = true;
  h.timeTemp = now;
}

// One frame of a job's route check. Loading and unloading are the
// facilities' own ticks; the hauler only joins and leaves their carriers
// (the path every carrier takes). Returns true once the job is over: pile
// and stack both empty at the pile, the stack emptied at the target, or the
// bin reached. A stack still holding units leaves the pile or the target
// after more than `timeWait` seconds there.
template <class Hauler, class Target>
bool RouteCheck(Hauler& h, Target& target) {
  const Vec3& point = h.listMove[static_cast<size_t>(h.pointStart)];
  if (glm::distance(h.transform().position(), point) >= kArrival) return false;
  if (h.anim) h.anim->SetFloat(anim_param::kVelocity, 0);
  CarrierController* carrier = h.carrierController;
  const double now = Time::time();
  switch (h.pointStart) {
    case 0: {
      StorageField& pile = *h.storage;
      Arrive(h, now);
      pile.AddCarrier(carrier);
      if (carrier->Count() >= carrier->MaxProduct) {
        pile.RemoveCarrier(carrier);
        h.isWait = false;
        LeaveFor(h, 1);
        return false;
      }
      if (pile.totalCurrent > 0) return false;
      if (carrier->Count() > 0) {
        // The pile may still produce something while the hauler waits.
        if (now - h.timeTemp > h.timeWait) {
          h.isWait = false;
          LeaveFor(h, 1);
          pile.RemoveCarrier(carrier);
        }
        return false;
      }
      pile.RemoveCarrier(carrier);
      return true;
    }
    case 1:
      Arrive(h, now);
      target.AddCarrier(carrier);
      if (carrier->Count() > 0) {
        if (now - h.timeTemp > h.timeWait) {
          h.isWait = false;
          target.RemoveCarrier(carrier);
          LeaveFor(h, 2);
        }
        return false;
      }
      target.RemoveCarrier(carrier);
      return true;
    default:
      // The bin empties the stack as the body walks into it.
      return true;
  }
}

}  // namespace gf::staff
