#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

class NavWorld;

// A character that walks the navigation mesh as one agent of the crowd.
//
// The agent owns its object's position: every navigation step (after Update)
// it writes its position on the mesh into the transform (y from the mesh) and,
// with `updateRotation`, turns the transform toward its velocity. Game code
// that moves the transform itself is followed: a small move shifts the agent
// along the mesh, a jump of a unit or more is a Warp.
//
// Field changes (speed, acceleration, ...) take effect at the next step, so a
// value set in Update applies in the same frame. Distances in world units,
// speeds in units per second, angles in degrees.
//
// The agent walks until it is at its destination (within `stoppingDistance`,
// or 0.05 when that is smaller) and then stays there: it drops its path and
// stops, and is not pulled back if others push it a little. Whether that is
// "arrived" for the game is the game's own straight-line test.
//
// The mesh is built for one agent size (NavBuildSettings: radius 0.4, height
// 2); an agent's own `radius` and `height` shape how it keeps apart from the
// others. Agents dodge each other with the crowd's local avoidance and
// separation, and are pushed apart on contact.
//
// Bad input never stops the frame: an agent off the mesh is snapped to the
// nearest walkable point within 2 units on each axis (else it stays put with
// no path); a destination off the mesh is snapped within 4 units (else the
// agent stays put); an unreachable one is replaced by the nearest reachable
// point. Each case logs one line, not one per frame. Non-finite numbers are
// refused with a logged line and the last good value kept.
class NavAgent : public Component {
  GF_COMPONENT(NavAgent)

 public:
  // How hard the agent works at dodging others: the number of velocities
  // sampled each step (None: steers straight, only pushed apart on contact).
  // Low dodges as early as the higher levels in open ground and keeps a crowd
  // of 1000 near 1.3 ms a step (BM_CrowdStep). Sampling runs only for an
  // agent a neighbour would come close to, so the level matters in a throng.
  enum class Avoidance { None, Low, Medium, Good, High };

  // Distance to the goal at which an agent with a smaller stopping distance
  // counts as there.
  static constexpr float kArrivalTolerance = 0.05f;

  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;    // units per second², also used to brake
  float stoppingDistance = 0.0f;
  float radius = 0.4f;
  float height = 2.0f;
  bool updateRotation = true;
  Avoidance avoidance = Avoidance::Low;
  // Keeps the path but brakes to a stand (at `acceleration`) while true.
  bool isStopped = false;

  ~NavAgent() override;

  // Asks for a path to `target`; planned at the next step, so `pathPending` is
  // true until then. Setting the destination it already walks to changes
  // nothing; an agent resting at that destination walks back only when pushed
  // further than its stopping distance plus a tenth of a unit from it. On a
  // disabled agent (or one of an object not active) it is refused and logged.
  void SetDestination(const Vec3& target);
  // Forgets the destination: the agent brakes and stays.
  void ResetPath();
  // Moves the agent (and its transform) at once to the nearest walkable point
  // within 2 units of `position`; the destination, if any, is planned again
  // from there. Returns false, leaving the transform at `position` and the
  // agent off the mesh, when nothing walkable is that close.
  bool Warp(const Vec3& position);

  // The point last passed to SetDestination (zero when none).
  const Vec3& destination() const { return destination_; }
  // True while the agent follows a path (also while a new one is planned);
  // false with no destination, once arrived, or off the mesh.
  bool hasPath() const { return hasPath_; }
  // True from SetDestination until its path has been planned in full.
  bool pathPending() const { return pathPending_; }
  // Length of the rest of the path: the corridor's corners from the agent to
  // its (snapped, or nearest reachable) destination, or the straight line while
  // the path is pending or after arrival; 0 with no destination.
  float remainingDistance() const;
  // What steering needs, from the corners the crowd found this step (no
  // corridor query): the next corner, the length through the corners seen
  // (a lower bound of the rest of the way), and whether the last of them is
  // the path's end (then that length is the rest). False while no such
  // corners are known (pending, off the mesh, arrived).
  bool CornersAhead(Vec3& next, float& along, bool& toEnd) const;
  // The next corner of the path, the point the agent is heading for; its own
  // position when it has no path.
  Vec3 steeringTarget() const;
  // Velocity after the last step.
  const Vec3& velocity() const { return velocity_; }
  // True while the agent stands on the navigation mesh (as one of the crowd).
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;

  // The crowd parameters last handed to Detour, to notice field changes.
  struct Applied {
    float speed = -1, acceleration = -1, radius = -1, height = -1;
    Avoidance avoidance = Avoidance::None;
    bool stopped = false;
    bool operator==(const Applied&) const = default;
  };

  void ClearRoute();

  NavWorld* world_ = nullptr;
  int crowdIndex_ = -1;           // slot in the crowd; -1 while off the mesh
  bool placementFailed_ = false;  // tried at placementTriedAt_, nothing walkable near
  bool replaceWide_ = false;      // was on the mesh before a rebuild: search further
  Vec3 placementTriedAt_{0, 0, 0};
  Vec3 lastWritten_{0, 0, 0};   // the transform position the agent last wrote
  float writtenYaw_ = 0;        // and the heading, degrees
  uint32_t writtenChange_ = 0;  // the transform's change count right after
  bool writtenValid_ = false;
  Vec3 stepStart_{0, 0, 0};  // position before the current crowd step

  bool hasDestination_ = false;
  bool requestDirty_ = false;  // SetDestination since the last step
  bool arrived_ = false;
  bool finalApproach_ = false;  // last stretch: straight at the goal, no velocity sampling
  bool shortcut_ = false;       // this step's turn to straighten its path ahead
  Vec3 destination_{0, 0, 0};
  Vec3 resolvedDestination_{0, 0, 0};  // on the mesh: snapped or nearest reachable

  bool hasPath_ = false;
  bool pathPending_ = false;
  Vec3 velocity_{0, 0, 0};
  Applied applied_;
  // Last good values of the numeric fields, restored when one turns non-finite.
  std::array<float, 6> lastGood_{3.5f, 120.0f, 8.0f, 0.0f, 0.4f, 2.0f};

  // One line per fault, not per frame.
  bool loggedNumbers_ = false;
  bool loggedOffMesh_ = false;
  bool loggedDestination_ = false;
  Vec3 loggedDestinationAt_{0, 0, 0};

  // remainingDistance and steeringTarget share one corridor query per step.
  mutable uint64_t routeStamp_ = 0;
  mutable float remaining_ = 0;
  mutable Vec3 steering_{0, 0, 0};
};

template <>
struct EnumNames<NavAgent::Avoidance> {
  static constexpr std::array<const char*, 5> names{"None", "Low", "Medium", "Good", "High"};
};

}  // namespace gf
