#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace gf {

class NavAgent;

// A moving character as the checker sees it in one frame.
struct AgentSample {
  const void* id = nullptr;  // the same character from frame to frame
  Vec3 position{0, 0, 0};
  bool wantsToMove = false;         // it has somewhere to go and is not waiting by design
  const char* what = "agent";       // for the message: who it is and what it does
  const NavAgent* agent = nullptr;  // for the message: where it was going and how
};

// The figures of one frame that the invariants relate.
struct FrameFigures {
  // A scene of its own: unit and counter figures start afresh with each.
  const void* scene = nullptr;
  uint64_t sceneSerial = 0;  // and its load: a manager may be made where the last one was
  double balance = 0;
  // Units: what came into the game, what lies in it now, what left it.
  long unitsIn = 0;     // harvested + produced + picked
  long unitsStock = 0;  // in piles + on stalls + on machine tables + carried
  long unitsOut = 0;    // sold + recycled + consumed + delivered to trucks (customers carry theirs
                        // home as sold)
  // Money over the whole run, and at the counters of this scene. Collected
  // includes rewards; spent includes upgrade levels and skins.
  double collected = 0;
  double spent = 0;
  double paid = 0;        // what customers paid onto counters
  double taken = 0;       // what was taken off counters
  double atCounters = 0;  // what still lies on them
  // The pool: copies of the template with the most, and of all templates.
  size_t poolLargest = 0;
  size_t poolTotal = 0;
  // Resident memory in bytes; 0 when not read this frame.
  uint64_t residentBytes = 0;
  std::vector<AgentSample> agents;
};

// Checks the game's invariants frame after frame. The first second of a
// scene sets where its units and counters start (a save may bring stock
// along); from then on every frame must add up exactly.
class InvariantChecker {
 public:
  struct Limits {
    size_t poolCopiesPerTemplate = 2000;  // far above anything the game makes
    // Memory settles this long into the run, pools this long into a scene
    // (each map starts its pools empty).
    double warmUpSeconds = 600;
    // Growth allowed over the level at the end of the warm-up.
    uint64_t memoryMarginBytes = 64ull << 20;
    double memoryMarginRatio = 0.25;
    size_t poolMargin = 200;
    double poolMarginRatio = 0.5;
    double stuckSeconds = 60;
    float stuckDistance = 0.5f;  // moving less than this is standing still
    // A new scene's facilities register and read their saved stock over its
    // first frames: its starting points are taken again until then.
    double sceneSettleSeconds = 1;
  };

  InvariantChecker();
  explicit InvariantChecker(Limits limits);

  // False once an invariant is broken; `violation()` then names it, the frame
  // and the figures. Later frames are not checked.
  bool Check(uint64_t frame, double gameSeconds, const FrameFigures& figures);
  const std::string& violation() const { return violation_; }

  // The live game's figures (agents, pools, counters); memory is left to the caller.
  static void Gather(FrameFigures& out);
  // The process's resident size from /proc/self/statm; 0 when unreadable.
  static uint64_t ResidentBytes();

 private:
  struct Track {
    const void* id = nullptr;
    Vec3 anchor{0, 0, 0};
    double since = 0;
    bool seen = false;
  };
  bool Fail(uint64_t frame, double gameSeconds, const char* name, const std::string& detail);
  bool CheckAgents(uint64_t frame, double gameSeconds, const std::vector<AgentSample>& agents);

  Limits limits_;
  std::string violation_;
  bool started_ = false;
  double moneyStart_ = 0;
  const void* scene_ = nullptr;
  uint64_t sceneSerial_ = 0;
  double sceneSince_ = 0;
  long unitsBase_ = 0;
  double counterBase_ = 0;
  bool poolLevelTaken_ = false;  // this scene's pool level, once it has warmed up
  uint64_t memoryWarm_ = 0;
  size_t poolWarm_ = 0;
  std::vector<Track> tracks_;
};

}  // namespace gf
