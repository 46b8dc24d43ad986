#pragma once

#include <string>
#include <vector>

#include "game/production/MachineController.h"
#include "game/staff/TreeStaffController.h"
#include "tests/game/support/TreeFixture.h"

namespace gf {

// A tree worker's round: a tree at (0, 0, 8), a stall selling product 2 at
// (8, 0, -6), a machine at (-8, 0, -6) whose recipe takes product 0 and then
// product 2 (each slot holds up to 10, the size of its output pile), and the
// recycle bin at (0, 0, -14). Each target has a standing point 2 units in
// front of it.
class TreeStaffFixture : public TreeFixture {
 public:
  // `treePoints` spawn points on the tree (0: it never bears fruit).
  TreeStaffFixture(int stallCapacity, int treePoints, float harvestTime = 18);

  // The worker, `capacity` units of stack, standing by the tree.
  TreeStaffController& MakeWorker(int capacity, const Vec3& at = {0, 0, 5});
  // Puts units straight into the stall and into the machine's fruit slot.
  void StockStall(int units);
  void StockMachine(int fruitUnits);

  FruitTreeController* tree = nullptr;
  StallController* stall = nullptr;
  MachineController* machine = nullptr;
  StorageField* machineOutput = nullptr;
  RecyleController* bin = nullptr;
};

}  // namespace gf
