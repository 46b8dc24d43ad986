#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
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

// Lays out a job's route pile → `target` → bin once the hauler has taken
// its pile, target and bin, and sets off. A new job replaces any route check
// still running, so there is only ever one; the caller starts the new one.
// False, saying so, for a job missing its pile, its target or the hauler's
// stack: the job ends at once.
template <class Hauler, class Target>
bool StartRoute(Hauler& h, Target* target, const char* targetWord) {
  h.isWait = false;
  h.pointStart = 0;
  h.listMove.clear();
  h.disposable.Cancel();
  if (!h.storage || !target || !h.carrierController) {
    Log::Warning(h.gameObject().name() + ": a hauling job needs a pile, a " + targetWord +
                 " and a stack");
    return false;
  }
  h.listMove.push_back(StandPoint(h.storage->posWait, h.storage->transform()));
  h.listMove.push_back(StandPoint(target->posWait, target->transform()));
  // Without a bin the leftovers stay in hand: the job ends back at the target.
  h.listMove.push_back(h.recyle ? StandPoint(h.recyle->posWait, h.recyle->transform())
                                : h.listMove[1]);
  LeaveFor(h, 0);
  return true;
}

// What a hauler's object must carry and its editor values, for the loader.
template <class Hauler>
void ValidateHauler(const Hauler& h, std::vector<FieldProblem>& problems) {
  if (h.nameUpgrade.empty())
    problems.push_back({"nameUpgrade", "a hauler needs the name of its speed track"});
  if (!h.template GetComponent<CarrierController>())
    problems.push_back({"carrierController", "a hauler needs a CarrierController on its object"});
  if (!h.template GetComponent<NavAgent>())
    problems.push_back({"agent", "a hauler needs a NavAgent on its object"});
  if (!(h.speedBase > 0) || !std::isfinite(h.speedBase))
    problems.push_back({"speedBase", "must be a number above 0"});
  if (!(h.timeWait >= 0) || !std::isfinite(h.timeWait))
    problems.push_back({"timeWait", "must be a number of seconds, 0 or more"});
}

}  // namespace gf::staff
