#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"

namespace gf {

class Input;
class SceneObject;
class UnlockItem;
class World;

// Plays the game through the pointer the way a person would: it looks at
// what the scene shows (piles, stalls, machines, cashiers, unlock pads and
// their prices), picks the most useful thing to do, and walks there by
// pressing and dragging the floating joystick. It never moves the character
// or calls game logic itself, so a recording of a bot run replays like any
// other input.
//
// Goals, most urgent first:
//   1. take money waiting at a cashier (or serve a customer waiting to pay)
//   2. hand carried goods to a stall or machine that wants them, the emptiest
//      first (a machine counts as empty as the stall its product is missing from)
//   3. stand on an unlock pad the balance can pay for
//   4. plant a free field or harvest a ripe one whose pile has room
//   5. pick up goods from a pile that some stall or machine wants (never from
//      a pile that feeds animals: one within kFeedReach of a pen's PosEat)
//   6. throw away goods nobody wants at the recycle bin
//   7. wait by a cashier
// Where to head on the way from `from` to `to` so as not to step on a pad
// (centres `pads`) other than the one at `goal`: `to` itself when the stretch
// keeps clear of every pad, else a point beside the first pad it would
// cross, on the side the stretch already passes.
Vec3 RouteRoundPads(const Vec3& from, const Vec3& to, const Vec3& goal,
                    const std::vector<Vec3>& pads);

class AutoplayBot {
 public:
  // World units from a pen's feeding spot within which a pile counts as feed.
  static constexpr float kFeedReach = 3.0f;

  explicit AutoplayBot(Input& input);

  // Once per frame, before the frame's input is applied.
  void Tick(World& world, double time);

  const std::string& goal() const { return goalName_; }

 private:
  struct Goal {
    std::string name;
    Vec3 target{0, 0, 0};
    float reach = 0.6f;  // close enough, world units
    bool stay = false;   // keep standing there while the goal holds
  };

  bool ChooseGoal(World& world, Goal& goal);
  void Steer(const Vec3& from, const Vec3& goal, float reach, double time);
  Vec3 NextWaypoint(const Vec3& from, const Vec3& to);
  Vec3 AroundPads(const Vec3& from, const Vec3& to, const Vec3& goal);
  void Release();

  Input& input_;
  Vec2 anchor_{0, 0};
  bool pressed_ = false;
  Goal goal_;
  const void* seenManager_ = nullptr;  // the scene's game manager last seen, to notice a new scene
  ObjectHandle buying_;                // the pad the bot set off to buy
  std::string goalName_;
  double nextChoice_ = 0;
  // Unstick: if the character makes no progress, step sideways for a moment.
  Vec3 lastPosition_{0, 0, 0};
  double lastProgress_ = 0;
  double sidestepUntil_ = 0;
  float sidestepSign_ = 1;
  // The walkable route to the goal, planned again every rethink.
  std::vector<Vec3> corners_;
  std::vector<UnlockItem*> zones_;  // the scene's pads, hidden ones too
  std::vector<Vec3> padCentres_;
  Vec3 waypoint_{0, 0, 0};
  double nextRoute_ = 0;
};

}  // namespace gf
