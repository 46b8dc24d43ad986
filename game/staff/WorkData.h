#pragma once

#include <vector>

namespace gf {

class BaseFarm;
class StorageField;

// One candidate job for a hauler: carry units of a pile's product to a
// target that wants them.
struct WorkData {
  StorageField* WorkFrom = nullptr;
  // A StallController in shop work, a MachineController in machine work; the
  // list a job sits in says which.
  BaseFarm* WorkTo = nullptr;
  // Lower is more urgent: the target's fill times the source's room, so an
  // empty target or a full source scores 0.
  float percentOfWork = 0;
  // The machine's material slot the source feeds; 0 for stall jobs.
  int numberMaterial = 0;
};

// Sorts jobs by score, lowest first; jobs of equal score keep their order.
// `scratch` is working room kept by the caller: once it has grown to the
// number of jobs, sorting allocates nothing (unlike std::stable_sort, which
// asks for a buffer on every call).
void SortWorkByScore(std::vector<WorkData>& jobs, std::vector<WorkData>& scratch);

}  // namespace gf
