#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/production/FieldController.h"
#include "game/staff/FarmStaffController.h"
#include "game/staff/MachineStaffController.h"
#include "game/staff/MiniMartStaffController.h"
#include "game/ui/CameraOverview.h"
#include "tests/game/support/HandOverFixture.h"

namespace gf {

// The hand-over fixture plus what hired workers need: upgrade targets
// "FarmStaff", "ShopStaff" and "MachineStaff" (Speed 1 then 1.5, Stack 4
// then 6), a recycle bin far off at (20, 0, 20) with its waiting point, a
// camera overview, and builders for the three kinds of worker and for crop
// fields. Workers' animators use a controller that only declares the
// parameters, so a trigger stays set until a test reads it.
//
// The game manager's repeating assignment ticks are stopped once started
// (at 3 s): tests run a tick when they want one.
class StaffFixture : public HandOverFixture {
 public:
  StaffFixture();

  FarmStaffController& FarmWorker(const Vec3& position);
  MiniMartStaffController& ShopHauler(const Vec3& position, int capacity = 4);
  MachineStaffController& MachineHauler(const Vec3& position, int capacity = 4);
  // A free field whose cells stand at `cells` (world positions), each a
  // 0.8-wide trigger, with a pile of `pileSlots` slots 3 units beside the
  // first cell.
  FieldController& Field(const std::vector<Vec3>& cells, int pileSlots = 8);

  // The triggers fired on a worker's animator since the last call, in order
  // (read once per frame: a trigger stays set until read).
  std::vector<std::string> FiredTriggers(Animator& anim);
  // Frames until `done` holds or `seconds` pass; false on time out.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  RecyleController* bin = nullptr;
  CameraOverview* overview = nullptr;

 private:
  SceneObject* Body(const std::string& name, const std::string& tag, const Vec3& position);
  CarrierController& Stack(SceneObject& body, int capacity);
  AnimatorController controller_;
};

}  // namespace gf
