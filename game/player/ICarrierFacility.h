#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace gf {

class CarrierController;
class Transform;

// The facility side of every hand-over between a carried stack and a pile,
// stall, machine (and later the truck). A facility keeps one or more lanes
// (a machine has one per recipe material, everything else has lane 0); each
// lane holds units of one product, shown one display slot per unit, bottom
// slot first. The carried stack only ever goes through these calls, so a
// facility's own arrays stay its own business and every carrier (player,
// workers, truck) takes the same path.
//
// "Give" and "take" are seen from the facility: GiveOne hands a unit out to a
// carrier, TakeOne takes a unit in from one.
class ICarrierFacility {
 public:
  // Facilities are scene components owned by their objects: never deleted
  // through this interface.
  ICarrierFacility() = default;
  ICarrierFacility(const ICarrierFacility&) = delete;
  ICarrierFacility& operator=(const ICarrierFacility&) = delete;

  // The zone list: appends the carrier unless listed and sets its
  // back-reference to this facility / removes it if listed and clears that.
  virtual void AddCarrier(CarrierController* carrier) = 0;
  virtual void RemoveCarrier(CarrierController* carrier) = 0;

  // The product a lane holds; -1 for a lane the facility does not have.
  virtual int LaneProduct(int lane) const = 0;
  // Units a lane holds now.
  virtual int UnitsIn(int lane) const = 0;
  // Room left in a lane; 0 for a lane the facility does not have.
  virtual int CapacityLeft(int lane) const = 0;
  // One unit leaves the lane for a carrier; false (nothing changes) when empty.
  virtual bool GiveOne(int lane) = 0;
  // One unit from a carrier joins the lane; false (nothing changes) when full.
  virtual bool TakeOne(int lane) = 0;
  // The display slot of a lane a flight starts from or lands on; null when
  // the lane has no such slot.
  virtual const Transform* SlotTransform(int lane, int index) const = 0;

  // The transfer tick gate shared by every facility: with carriers listed, a
  // tick is due once more than `timeDelay` has passed since `timeTemp`, and
  // it moves `timeTemp` to now whether or not a unit then moves.
  static bool TickDue(const std::vector<CarrierController*>& carriers, double& timeTemp,
                      float timeDelay) {
    if (carriers.empty()) return false;
    const double now = Time::time();
    if (now - timeTemp <= timeDelay) return false;
    timeTemp = now;
    return true;
  }

 protected:
  ~ICarrierFacility() = default;
};

// The zone list every facility keeps: carriers in order of arrival, each with
// its back-reference (storage, stall or machine) kept in step.
template <class Facility>
void JoinZone(std::vector<CarrierController*>& carriers, CarrierController* carrier,
              Facility* CarrierController::*backRef, Facility* facility) {
  if (!carrier) return;
  if (std::find(carriers.begin(), carriers.end(), carrier) == carriers.end())
    carriers.push_back(carrier);
  carrier->*backRef = facility;
}

template <class Facility>
void LeaveZone(std::vector<CarrierController*>& carriers, CarrierController* carrier,
               Facility* CarrierController::*backRef) {
  auto it = std::find(carriers.begin(), carriers.end(), carrier);
  if (it == carriers.end()) return;
  carriers.erase(it);
  carrier->*backRef = nullptr;
}

// The floor mat of a stall or machine swells while the player stands on it.
inline void SwellCarpet(Transform* carpet, const Vec3& originScale, bool playerOn) {
  if (carpet) tween::Scale(*carpet, playerOn ? originScale * 1.2f : originScale, 0.3f);
}

}  // namespace gf
