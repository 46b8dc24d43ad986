/*
 * Counts hired and busy staff by kind and turns repeated counts into busy shares. Take makes a
 * fresh head count, which Sample adds to running totals for BusyShare to divide.
 */
#include "game/staff/StaffCensus.h"

#include "engine/core/SceneObject.h"
#include "game/player/CarrierController.h"
#include "game/staff/FarmStaffController.h"
#include "game/staff/MachineStaffController.h"
#include "game/staff/MiniMartStaffController.h"
#include "game/staff/TreeStaffController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

template <class Worker>
void CountList(const std::vector<Worker*>& workers, StaffCensus::Count& count) {
  for (const Worker* w : workers) {
    if (!w || !w->gameObject().activeInHierarchy()) continue;
    ++count.hired;
    if (w->isWorking) ++count.busy;
  }
}

}  // namespace

void StaffCensus::Take(const GameManager& gm) {
  // Reset first, because the counting below only increments.
  now = {};
  CountList(gm.ListFarmStaff, now[kFarm]);
  CountList(gm.ListMiniMartStaff, now[kShop]);
  CountList(gm.ListMachineStaff, now[kMachine]);
  // Tree workers have fixed targets and no registry: find them by their stacks.
  for (const CarrierController* carrier : CarrierController::All()) {
    if (carrier->typeCarrier != TypeCarrier::StaffTree) continue;
    if (!carrier->gameObject().activeInHierarchy()) continue;
    const auto* worker = carrier->gameObject().GetComponent<TreeStaffController>();
    if (!worker) continue;
    ++now[kTree].hired;
    // A worker in the harvest action with an empty stack is waiting; with two units in hand, or in
    // another action, it is busy.
    const bool waiting = worker->action == TypeActionTreeStaff::harvest && carrier->Count() == 0;
    if (!waiting) ++now[kTree].busy;
  }
}

void StaffUsage::Sample(const StaffCensus& census) {
  for (size_t k = 0; k < StaffCensus::kKinds; ++k) {
    hiredFrames_[k] += census.now[k].hired;
    busyFrames_[k] += census.now[k].busy;
  }
}

// Frames weigh by head count: 1 busy of 2, then 4 of 4, gives 5/6, not the mean of the two shares,
// 0.75.
double StaffUsage::BusyShare(StaffCensus::Kind kind) const {
  const auto k = static_cast<size_t>(kind);
  return hiredFrames_[k] > 0
             ? static_cast<double>(busyFrames_[k]) / static_cast<double>(hiredFrames_[k])
             : 0.0;
}

}  // namespace gf
