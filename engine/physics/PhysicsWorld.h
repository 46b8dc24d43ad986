#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"
#include "engine/physics/SpatialHash.h"
#include "engine/physics/WorldShape.h"

namespace gf {

class Collider;
class Component;
class RigidBody;
class SceneObject;
class Transform;

// Trigger volumes and solid bodies of the running world, stepped once per
// fixed step by the frame loop. Each Step, in this order:
//   1. colliders whose transform or fields changed are placed again
//      (unchanged ones cost two comparisons and are not touched);
//   2. dynamic rigid bodies move under gravity and forces and are pushed out
//      of solids;
//   3. every body is tested against the trigger volumes near it;
//   4. trigger callbacks run.
//
// Trigger events, for each (trigger, body) pair whose shapes touch:
//   OnTriggerEnter on the first step of contact, OnTriggerStay on every later
//   step while they still touch, OnTriggerExit on the first step they do not.
// Each goes to every enabled component of the trigger's object (with the
// body's collider), then of the body's object (with the trigger's collider);
// a collider that moves with a rigid body on an ancestor also reports to that
// body's object. Events of a step are delivered in creation order of the
// body's collider, then of the trigger's.
//
// Deactivating, disabling or destroying either collider (or its rigid body)
// ends its overlaps silently: no exit, and a fresh enter if it comes back
// inside. Destruction counts when it happens, at the end of the frame. Callbacks may do any of
// that, to themselves too; events of pairs that ended earlier in the same step are not delivered. A
// collider whose world pose is not finite (NaN) is left out of a step: its pairs neither stay nor
// exit until its pose is valid again.
class PhysicsWorld {
 public:
  struct Stats {
    uint64_t steps = 0;
    uint64_t gridUpdates = 0;  // colliders filed into grid cells again
    size_t colliders = 0;
    size_t pairs = 0;  // trigger-body overlaps after the last step
  };

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Current() { return EngineContext::Current().physics; }

  // Called by Collider on enable / disable.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Called by RigidBody on enable / disable.
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);

  // One fixed step of `dt` seconds. Not re-entrant: a call from inside a
  // trigger callback is a bug (asserts in debug; ignored in release).
  void Step(float dt);

  // An infinite solid floor at this world height (none by default), so that
  // simple scenes need no ground object. It blocks movers and bodies and
  // never sets off triggers.
  void SetGroundPlane(float height);
  void ClearGroundPlane() { hasGroundPlane_ = false; }
  bool hasGroundPlane() const { return hasGroundPlane_; }
  float groundPlaneHeight() const { return groundPlaneHeight_; }

  void SetGravity(const Vec3& gravity) { gravity_ = gravity; }
  const Vec3& gravity() const { return gravity_; }

  // Grid cell edge of the broad phase, world units (default 4: about the
  // size of a facility's zone). Only takes effect while no collider is
  // registered.
  void SetCellSize(float cellSize);

  const Stats& stats() const { return stats_; }

  // Queries ----------------------------------------------------------------
  struct QueryFilter {
    const Transform* ignoreHierarchy = nullptr;  // skip colliders on it and its descendants
    const RigidBody* ignoreBody = nullptr;       // skip colliders moving with it
    bool includeDynamicBodies = true;            // non-kinematic rigid bodies
  };
  struct Obstacle {
    WorldShape shape;  // where it is now
    Collider* collider = nullptr;
    RigidBody* dynamicBody = nullptr;  // its rigid body when not kinematic
  };
  // Solid (non-trigger) colliders whose bounds touch `area`, with their
  // current shapes, in creation order. `out` is cleared first. The ground
  // plane is not included.
  void FindSolids(const Aabb& area, const QueryFilter& filter, std::vector<Obstacle>& out);
  // The enabled rigid body a registered collider moves with, or null.
  RigidBody* AttachedBodyOf(const Collider& collider) const;

 private:
  friend class Collider;
  friend class RigidBody;

  enum class Role : uint8_t { Solid, Body, Trigger };
  struct ShapeParams {
    int shape = 0;
    bool isTrigger = false;
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};
    float radius = 0;
    float height = 0;
    friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
  };
  // The first cache line holds what the per-step checks and the trigger
  // pass read for every collider; the rest is read only for ones that moved
  // or touch.
  struct alignas(64) Proxy {
    Aabb bounds;         // copy of shape.bounds
    uint32_t stamp = 0;  // last query that saw it
    uint32_t transformCount = 0;
    const Transform* transform = nullptr;
    const SceneObject* object = nullptr;
    RigidBody* body = nullptr;     // rigid body it moves with
    uint64_t order = 0;            // the collider's creation order
    Collider* collider = nullptr;  // null: free slot
    uint32_t generation = 1;       // moves on whenever its overlaps must end
    uint32_t livePosition = 0;
    Role role = Role::Solid;
    bool valid = false;  // finite shape, in a grid
    bool inGrid = false;
    bool inTriggerGrid = false;
    ShapeParams params;
    Aabb gridBounds;  // bounds as filed in the grid, a little larger
    SpatialHash::CellRange cells;
    WorldShape shape;
  };
  struct ProxyRef {
    uint32_t index = 0;
    uint32_t generation = 0;
  };
  struct Pair {
    uint64_t bodyOrder = 0;
    uint64_t triggerOrder = 0;
    ProxyRef body, trigger;
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  static ShapeParams ParamsOf(const Collider& c);
  static WorldShape PlaceShape(const ShapeParams& p, const Transform& t);
  RigidBody* FindBody(const Collider& c) const;
  Role RoleOf(const Collider& c, bool isTrigger, const RigidBody* body) const;

  void Bind(uint32_t index);
  void Refresh(uint32_t index, bool force);
  void Place(uint32_t index);
  void Unplace(uint32_t index);
  void Release(uint32_t index);
  void RebindObject(SceneObject& object);
  void Forget(Collider& collider);
  void ForgetBody(RigidBody& body);
  uint32_t NextStamp();
  bool Live(const ProxyRef& ref) const {
    return ref.index < proxies_.size() && proxies_[ref.index].collider &&
           proxies_[ref.index].generation == ref.generation;
  }
  bool Live(const Pair& p) const { return Live(p.body) && Live(p.trigger); }
  bool SameOwner(const Proxy& a, const Proxy& b) const;
  static bool Before(const Pair& a, const Pair& b) {
    return a.bodyOrder != b.bodyOrder ? a.bodyOrder < b.bodyOrder : a.triggerOrder < b.triggerOrder;
  }

  void SimulateBodies(float dt);
  void FindOverlaps();
  void DiffPairs();
  void Dispatch();
  void Deliver(const Event& event, bool triggerSide);
  void DeliverTo(SceneObject& object, const Event& event, bool triggerSide);
  // Shapes of the solid colliders moving with a body, as placed now.
  void ShapesOf(const RigidBody& body, std::vector<WorldShape>& out);
  void RefreshBody(const RigidBody& body);

  std::vector<Proxy> proxies_;
  std::vector<uint32_t> freeProxies_;
  std::vector<uint32_t> live_;           // registered proxies, any order
  std::vector<uint32_t> bodies_;         // body proxies in creation order
  std::vector<RigidBody*> rigidBodies_;  // in creation order
  SpatialHash triggerGrid_;
  SpatialHash solidGrid_;  // solids and bodies
  std::vector<Pair> pairs_, newPairs_, merged_;
  std::vector<Event> events_;
  std::vector<uint32_t> candidates_;       // triggers touching one body
  std::vector<uint32_t> solidCandidates_;  // for FindSolids
  std::vector<uint32_t> unbound_;          // for RemoveBody
  uint32_t stamp_ = 0;
  Vec3 gravity_{0, -9.81f, 0};
  float groundPlaneHeight_ = 0;
  bool hasGroundPlane_ = false;
  bool stepping_ = false;
  Stats stats_;
};

}  // namespace gf
