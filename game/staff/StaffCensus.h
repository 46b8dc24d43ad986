#pragma once

#include <array>

namespace gf {

class GameManager;

// Who of the hired staff is working: a head count by kind, for the report.
// A farm worker or hauler is busy while it has a job; a tree worker while it
// is not simply waiting by its tree with nothing to deliver.
struct StaffCensus {
  enum Kind { kFarm = 0, kShop = 1, kMachine = 2, kTree = 3, kKinds = 4 };
  static constexpr std::array<const char*, kKinds> kNames{"farm", "shop", "machine", "tree"};

  struct Count {
    int hired = 0;
    int busy = 0;
  };
  std::array<Count, kKinds> now{};

  // Counts the workers of the scene that are active (hired).
  void Take(const GameManager& gm);
};

// Busy shares over a run: one census per sampled frame.
class StaffUsage {
 public:
  void Sample(const StaffCensus& census);
  // Worker-frames busy over worker-frames hired, 0 when none was hired.
  double BusyShare(StaffCensus::Kind kind) const;

 private:
  std::array<long long, StaffCensus::kKinds> hiredFrames_{};
  std::array<long long, StaffCensus::kKinds> busyFrames_{};
};

}  // namespace gf
