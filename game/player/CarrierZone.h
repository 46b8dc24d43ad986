#pragma once

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/player/CarrierController.h"

namespace gf {

// The carrier protocol's zone list, shared by every facility that exchanges
// units: the carriers standing in the zone, in order of arrival, each with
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

// The player's carrier when `other` is the player's body; zones react to the
// player by trigger, while workers join and leave by themselves.
inline CarrierController* PlayerCarrier(Collider& other) {
  return other.CompareTag("MainPlayer") ? other.gameObject().GetComponent<CarrierController>()
                                        : nullptr;
}

}  // namespace gf
