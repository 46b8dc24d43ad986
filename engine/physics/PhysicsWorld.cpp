/*
 * Registered colliders are mirrored by proxies, table slots that hold a world-space shape, a role
 * and a place in one of two spatial hashes: triggers in one, solids and bodies in the other. Bind
 * settles the role and rigid body, Refresh rebuilds the shape, and Place files it. A step
 * refreshes moved proxies, simulates bodies, lists the body-trigger pairs that touch, merges that
 * list with the previous one into events, and delivers them. Proxies are referred to by index
 * because the table can grow, and a pair carries both generations, so raising a generation ends
 * its overlaps without an exit.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeQueries.h"

namespace gf {
namespace {

// Candidate lists are short (a body touches a few zones), where insertion
// sort beats std::sort; long ones fall back to it.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
  if (v.size() > 32) {
    std::sort(v.begin(), v.end(), less);
    return;
  }
  for (size_t i = 1; i < v.size(); ++i) {
    T item = v[i];
    size_t j = i;
    for (; j > 0 && less(item, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = item;
  }
}

constexpr float kGridMargin = 0.2f;

// Touching faces count as contained, so a proxy whose bounds just reach the edge of its filed box
// is not filed again.
bool Contains(const Aabb& outer, const Aabb& inner) {
  return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
         outer.max.x >= inner.max.x && outer.max.y >= inner.max.y && outer.max.z >= inner.max.z;
}

// Removes the first match and keeps the rest in order, which bodies_ and rigidBodies_ need to stay
// sorted by creation order. A missing value is no error; RemoveBody relies on that when Bind
// erases from an already emptied list.
template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

}  // namespace

PhysicsWorld::PhysicsWorld() = default;

// Colliders and rigid bodies can outlive the world, so their back pointers are cleared here.
// Otherwise a later disable or destructor would call into a dead world.
PhysicsWorld::~PhysicsWorld() {
  for (uint32_t index : live_) {
    Collider* c = proxies_[index].collider;
    c->physics_ = nullptr;
    c->proxy_ = Collider::kNoProxy;
  }
  for (RigidBody* body : rigidBodies_) {
    body->physics_ = nullptr;
    body->proxies_.clear();
  }
}

void PhysicsWorld::SetGroundPlane(float height) {
  // A non-finite height leaves the previous plane as it was, including whether there is one.
  if (!std::isfinite(height)) return;
  hasGroundPlane_ = true;
  groundPlaneHeight_ = height;
}

void PhysicsWorld::SetCellSize(float cellSize) {
  // Each filed proxy remembers the cell range it was inserted under and is erased by that range,
  // so the cell size must not change while proxies are filed.
  if (!live_.empty()) return;
  triggerGrid_.SetCellSize(cellSize);
  solidGrid_.SetCellSize(cellSize);
}

// Registration ------------------------------------------------------------------

PhysicsWorld::ShapeParams PhysicsWorld::ParamsOf(const Collider& c) {
  ShapeParams p;
  // A mover is a solid capsule whatever its shape and isTrigger fields say, so changing them at
  // run time has no effect on it.
  p.shape =
      c.isCharacterMover() ? static_cast<int>(Collider::Shape::Capsule) : static_cast<int>(c.shape);
  p.isTrigger = c.isTrigger && !c.isCharacterMover();
  p.center = c.center;
  p.size = c.size;
  p.radius = c.radius;
  p.height = c.height;
  return p;
}

WorldShape PhysicsWorld::PlaceShape(const ShapeParams& p, const Transform& t) {
  static constexpr WorldShape::Kind kKinds[] = {WorldShape::Kind::Box, WorldShape::Kind::Sphere,
                                                WorldShape::Kind::Capsule};
  // The shape number indexes kKinds, which must stay in the order of Collider::Shape. A number
  // outside 0 to 2 falls back to a box instead of reading past the table.
  const WorldShape::Kind kind =
      p.shape >= 0 && p.shape < 3 ? kKinds[p.shape] : WorldShape::Kind::Box;
  return WorldShape::Place(kind, p.center, p.size, p.radius, p.height, t);
}

// Climbs from the collider's own object to the root and takes the first body registered with this
// world. Unregistered bodies are passed over, so a collider can end up with one further up. A
// mover never belongs to a body.
RigidBody* PhysicsWorld::FindBody(const Collider& c) const {
  if (c.isCharacterMover()) return nullptr;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* body = dynamic_cast<RigidBody*>(component.get());
      if (body && body->physics_ == this) return body;
    }
  }
  return nullptr;
}

// The order of the tests matters: a trigger carried by a rigid body stays a trigger, while a plain
// collider becomes a body through either its rigid body or a registered mover on the same object.
PhysicsWorld::Role PhysicsWorld::RoleOf(const Collider& c, bool isTrigger,
                                        const RigidBody* body) const {
  if (c.isCharacterMover()) return Role::Body;
  if (isTrigger) return Role::Trigger;
  if (body) return Role::Body;
  for (const auto& component : c.gameObject().components()) {
    auto* mover = dynamic_cast<CharacterMover*>(component.get());
    if (mover && mover->physics_ == this) return Role::Body;
  }
  return Role::Solid;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.physics_ == this) return;
  if (c.physics_) c.physics_->Remove(c);
  uint32_t index;
  if (!freeProxies_.empty()) {
    index = freeProxies_.back();
    freeProxies_.pop_back();
  } else {
    index = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
  }
  // Taken only after the table has grown, since emplace_back may move the proxies and leave an
  // earlier reference dangling. The generation of a reused slot is not reset, so pairs that name
  // its former collider stay dead.
  Proxy& p = proxies_[index];
  p.collider = &c;
  p.transform = &c.transform();
  p.object = &c.gameObject();
  p.body = nullptr;
  p.order = c.creationOrder();
  p.role = Role::Solid;
  // Until Refresh has computed a shape, this keeps the Place call inside Bind from filing the
  // proxy under bounds left by an earlier user of the slot.
  p.valid = false;
  p.inGrid = false;
  p.stamp = 0;
  p.params = ParamsOf(c);
  p.livePosition = static_cast<uint32_t>(live_.size());
  live_.push_back(index);
  c.physics_ = this;
  c.proxy_ = index;
  ++stats_.colliders;
  Bind(index);
  Refresh(index, /*force=*/true);
  // Colliders beside a mover become bodies with it.
  if (c.isCharacterMover()) RebindObject(c.gameObject());
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.physics_ != this) return;
  // Forget must come before the rebind: RoleOf looks for a mover that is still registered, and
  // only once this one is gone can the colliders beside it turn back into solids.
  const bool mover = c.isCharacterMover();
  Forget(c);
  if (mover) RebindObject(c.gameObject());
}

// The collider's destructor comes here instead of to Remove, so this path must not touch the
// owning object or its other components.
void PhysicsWorld::Forget(Collider& c) {
  if (c.physics_ != this || c.proxy_ == Collider::kNoProxy) return;
  Release(c.proxy_);
}

void PhysicsWorld::Release(uint32_t index) {
  Proxy& p = proxies_[index];
  Unplace(index);
  if (p.role == Role::Body) EraseValue(bodies_, index);
  if (p.body) EraseValue(p.body->proxies_, index);
  // Swap-remove from the live list.
  const uint32_t last = live_.back();
  // With live_ holding 4, 7, 9, releasing 4 moves 9 into position 0 and sets its livePosition to
  // 0, leaving 9, 7. Releasing the last entry just overwrites it with itself.
  live_[p.livePosition] = last;
  proxies_[last].livePosition = p.livePosition;
  live_.pop_back();
  p.collider->physics_ = nullptr;
  p.collider->proxy_ = Collider::kNoProxy;
  p.collider = nullptr;
  p.body = nullptr;
  // Pairs that still name this slot stop being live, even after another collider takes it. Zero is
  // skipped on wrap-around because it is the generation of a default ProxyRef.
  if (++p.generation == 0) p.generation = 1;
  freeProxies_.push_back(index);
  --stats_.colliders;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.physics_ == this) return;
  if (body.physics_) body.physics_->RemoveBody(body);
  // Must be set before the Bind calls below, since FindBody accepts only bodies registered with
  // this world.
  body.physics_ = this;
  body.proxies_.clear();
  auto at = std::lower_bound(
      rigidBodies_.begin(), rigidBodies_.end(), &body,
      [](const RigidBody* a, const RigidBody* b) { return a->creationOrder_ < b->creationOrder_; });
  rigidBodies_.insert(at, &body);
  // Colliders below it that moved with nothing (or with a body further up)
  // now move with this one.
  for (size_t i = 0; i < live_.size(); ++i) {
    const uint32_t index = live_[i];
    // Bind searches afresh, so a collider with a nearer body keeps that one and its overlaps.
    if (proxies_[index].collider->transform().IsChildOf(body.transform())) Bind(index);
  }
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  if (body.physics_ != this) return;
  EraseValue(rigidBodies_, &body);
  // Cleared before rebinding so that FindBody passes this body over and finds the next one up, if
  // there is one.
  body.physics_ = nullptr;
  // Swapped through a scratch list so that both keep their room: a pooled
  // body is enabled and disabled again and again.
  std::vector<uint32_t>& attached = unbound_;
  // Bind erases from the list of the body a collider leaves. Emptying that list first keeps the
  // loop from walking a vector that shrinks under it.
  attached.swap(body.proxies_);
  body.proxies_.clear();
  for (uint32_t index : attached) Bind(index);
  attached.clear();
}

// Unlike RemoveBody, this never searches the hierarchy: attached colliders lose the body outright,
// and those that were bodies become solids. Triggers keep their role, but their overlaps end too.
void PhysicsWorld::ForgetBody(RigidBody& body) {
  if (body.physics_ != this) return;
  EraseValue(rigidBodies_, &body);
  body.physics_ = nullptr;
  for (uint32_t index : body.proxies_) {
    Proxy& p = proxies_[index];
    p.body = nullptr;
    if (p.role == Role::Body && !p.collider->isCharacterMover()) {
      EraseValue(bodies_, index);
      Unplace(index);
      p.role = Role::Solid;
      Place(index);
    }
    if (++p.generation == 0) p.generation = 1;
  }
  body.proxies_.clear();
}

RigidBody* PhysicsWorld::AttachedBodyOf(const Collider& c) const {
  if (c.physics_ != this || c.proxy_ == Collider::kNoProxy) return nullptr;
  return proxies_[c.proxy_].body;
}

// Covers only this object's own colliders, not its descendants, matching the reach of the mover
// test in RoleOf. Colliders whose role and body come out the same are left alone by Bind.
void PhysicsWorld::RebindObject(SceneObject& object) {
  for (const auto& component : object.components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (c && c->physics_ == this) Bind(c->proxy_);
  }
}

void PhysicsWorld::Bind(uint32_t index) {
  Proxy& p = proxies_[index];
  RigidBody* body = FindBody(*p.collider);
  const Role role = RoleOf(*p.collider, p.params.isTrigger, body);
  // Leaving here keeps the generation, so rebinding a collider that did not change does not break
  // its overlaps.
  if (role == p.role && body == p.body) return;
  if (p.body != body) {
    if (p.body) EraseValue(p.body->proxies_, index);
    if (body) body->proxies_.push_back(index);
    p.body = body;
  }
  if (role != p.role) {
    if (p.role == Role::Body) EraseValue(bodies_, index);
    if (role == Role::Body) {
      // FindOverlaps walks bodies_ in sequence and DiffPairs needs its pairs sorted, so a new body
      // goes in at its creation order rather than at the end.
      auto at = std::lower_bound(
          bodies_.begin(), bodies_.end(), p.order,
          [this](uint32_t i, uint64_t order) { return proxies_[i].order < order; });
      bodies_.insert(at, index);
    }
    Unplace(index);
    p.role = role;
    Place(index);
  }
  // Whatever it overlapped, it did so as something else.
  if (++p.generation == 0) p.generation = 1;
}

// Placement ---------------------------------------------------------------------------

void PhysicsWorld::Refresh(uint32_t index, bool force) {
  Proxy& p = proxies_[index];
  const Collider& c = *p.collider;
  const ShapeParams params = ParamsOf(c);
  if (!(params == p.params)) {
    const bool roleMayChange = params.isTrigger != p.params.isTrigger;
    // Stored before Bind, which reads isTrigger from the stored parameters and not from the
    // collider.
    p.params = params;
    if (roleMayChange) Bind(index);
    // A field can change while the transform's count stands still, so the early return below must
    // be bypassed.
    force = true;
  }
  const Transform& t = *p.transform;
  if (!force && t.changeCount() == p.transformCount) return;
  p.transformCount = t.changeCount();
  p.shape = PlaceShape(p.params, t);
  p.bounds = p.shape.bounds;
  // A non-finite shape is taken out of its grid by Place, yet the proxy stays registered and is
  // tried again once its transform or fields change.
  p.valid = p.shape.IsFinite();
  Place(index);
}

void PhysicsWorld::Place(uint32_t index) {
  Proxy& p = proxies_[index];
  const bool trigger = p.role == Role::Trigger;
  if (!p.valid) {
    Unplace(index);
    return;
  }
  SpatialHash& grid = trigger ? triggerGrid_ : solidGrid_;
  const bool sameGrid = p.inGrid && p.inTriggerGrid == trigger;
  // A box spanning 1 to 2 on x is filed as 0.8 to 2.2. Moved by 0.1 it spans 1.1 to 2.1, still
  // inside, and the grid is left alone.
  if (sameGrid && Contains(p.gridBounds, p.bounds)) return;
  // Filed with some room to spare, so that something walking about is
  // filed again only every few steps.
  p.gridBounds = p.bounds.Inflated(kGridMargin);
  const SpatialHash::CellRange range = grid.RangeOf(p.gridBounds);
  // The filed box moved but covers the same cells, so the entry's bounds are updated where it
  // stands, without an erase and insert.
  if (sameGrid && p.cells == range) {
    grid.Update(index, range, p.gridBounds);
    return;
  }
  // Must run before p.cells is overwritten, because the old range tells the grid where to erase.
  Unplace(index);
  grid.Insert(index, range, p.gridBounds);
  p.cells = range;
  p.inGrid = true;
  p.inTriggerGrid = trigger;
  ++stats_.gridUpdates;
}

// Picks the grid by where the proxy was filed, not by its role, and does nothing if it is not
// filed. That makes it harmless to call twice.
void PhysicsWorld::Unplace(uint32_t index) {
  Proxy& p = proxies_[index];
  if (!p.inGrid) return;
  (p.inTriggerGrid ? triggerGrid_ : solidGrid_).Erase(index, p.cells);
  p.inGrid = false;
}

// A grid query can report the same proxy from several cells; a fresh stamp lets the caller handle
// it once. When the counter wraps, old stamps are zeroed so that none can match a reused number.
uint32_t PhysicsWorld::NextStamp() {
  if (++stamp_ == 0) {
    for (Proxy& p : proxies_) p.stamp = 0;
    stamp_ = 1;
  }
  return stamp_;
}

// Keeps an object from triggering its own zones, including zones carried by the same rigid body.
// Two proxies without a body do not match on that account.
bool PhysicsWorld::SameOwner(const Proxy& a, const Proxy& b) const {
  return a.object == b.object || (a.body && a.body == b.body);
}

// The step ------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  // A nested step would overwrite events_ and the pair lists while Dispatch is still working
  // through them.
  GF_ASSERT(!stepping_, "PhysicsWorld::Step called from inside a step (a trigger callback?)");
  if (stepping_) return;
  stepping_ = true;
  ++stats_.steps;
  // 1. Re-place what moved or changed since the last step. Most colliders
  // did not, and the check is two reads in memory far apart: fetch them a
  // few colliders ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < live_.size(); ++i) {
    if (i + kAhead < live_.size()) {
      const Proxy& next = proxies_[live_[i + kAhead]];
      const char* collider = reinterpret_cast<const char*>(next.collider);
      const char* transform = reinterpret_cast<const char*>(next.transform);
      // Requests the first two 64-byte lines of each object. A prefetch is only a hint: it changes
      // no state and does not fault.
      __builtin_prefetch(collider);
      __builtin_prefetch(collider + 64);
      __builtin_prefetch(transform);
      __builtin_prefetch(transform + 64);
    }
    Refresh(live_[i], /*force=*/false);
  }
  // 2. Dynamic bodies.
  if (dt > 0 && std::isfinite(dt)) SimulateBodies(dt);
  // 3. Which bodies touch which triggers, and how that changed.
  FindOverlaps();
  DiffPairs();
  stats_.pairs = pairs_.size();
  // 4. Callbacks, over this step's snapshot of events.
  Dispatch();
  stepping_ = false;
}

void PhysicsWorld::SimulateBodies(float dt) {
  // Index loop: nothing here runs game code, but pushes between bodies may
  // touch others' transforms.
  for (size_t i = 0; i < rigidBodies_.size(); ++i) rigidBodies_[i]->Simulate(*this, dt);
  // Done after all bodies have moved, because a later body may push an earlier one. The overlap
  // pass then sees final positions.
  for (RigidBody* body : rigidBodies_) RefreshBody(*body);
}

void PhysicsWorld::RefreshBody(const RigidBody& body) {
  for (uint32_t index : body.proxies_) Refresh(index, /*force=*/false);
}

void PhysicsWorld::ShapesOf(const RigidBody& body, std::vector<WorldShape>& out) {
  out.clear();
  for (uint32_t index : body.proxies_) {
    const Proxy& p = proxies_[index];
    if (p.role != Role::Body) continue;
    // Placed from the current transform instead of taken from p.shape, which may lag while bodies
    // are being moved within the step.
    WorldShape shape = PlaceShape(p.params, p.collider->transform());
    if (shape.IsFinite()) out.push_back(shape);
  }
}

// Bodies are visited in creation order and each one's triggers are sorted the same way, so
// newPairs_ comes out sorted as DiffPairs requires. The cheap tests, stamp, bounds and owner, run
// before the exact shape test.
void PhysicsWorld::FindOverlaps() {
  newPairs_.clear();
  for (uint32_t bodyIndex : bodies_) {
    const Proxy& body = proxies_[bodyIndex];
    if (!body.valid) continue;
    candidates_.clear();
    const uint32_t stamp = NextStamp();
    triggerGrid_.Query(body.bounds, [&](uint32_t triggerIndex) {
      Proxy& trigger = proxies_[triggerIndex];
      if (trigger.stamp == stamp) return;
      trigger.stamp = stamp;
      if (!trigger.bounds.Overlaps(body.bounds)) return;
      if (SameOwner(trigger, body)) return;
      if (!ShapesOverlap(trigger.shape, body.shape)) return;
      candidates_.push_back(triggerIndex);
    });
    InsertionSort(candidates_,
                  [this](uint32_t a, uint32_t b) { return proxies_[a].order < proxies_[b].order; });
    for (uint32_t triggerIndex : candidates_) {
      const Proxy& trigger = proxies_[triggerIndex];
      newPairs_.push_back(Pair{body.order,
                               trigger.order,
                               {bodyIndex, body.generation},
                               {triggerIndex, trigger.generation}});
    }
  }
}

// If the old pairs are (1,5), (2,3) and the new ones (1,5), (1,7), the merge gives Stay for (1,5),
// Enter for (1,7) and Exit for (2,3), and keeps (1,5), (1,7).
void PhysicsWorld::DiffPairs() {
  // Both lists are sorted by (body, trigger) creation order, so one merge
  // finds what began, what lasted and what ended.
  merged_.clear();
  events_.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < newPairs_.size()) {
    // If the same two colliders touch again under a new generation, their new pair now has no old
    // partner and yields a fresh Enter.
    if (i < pairs_.size() && !Live(pairs_[i])) {
      ++i;  // ended silently (disabled, destroyed, changed role)
      continue;
    }
    const bool takeOld =
        j >= newPairs_.size() || (i < pairs_.size() && Before(pairs_[i], newPairs_[j]));
    const bool takeNew =
        i >= pairs_.size() || (j < newPairs_.size() && Before(newPairs_[j], pairs_[i]));
    if (takeOld) {
      const Pair& old = pairs_[i++];
      // A pair with a non-finite side is carried over without an event, so contact found after the
      // pose recovers counts as Stay, not Enter.
      if (!proxies_[old.body.index].valid || !proxies_[old.trigger.index].valid)
        merged_.push_back(old);  // left out of this step
      else
        events_.push_back({EventKind::Exit, old});
    } else if (takeNew) {
      events_.push_back({EventKind::Enter, newPairs_[j]});
      merged_.push_back(newPairs_[j++]);
    } else {
      events_.push_back({EventKind::Stay, newPairs_[j]});
      merged_.push_back(newPairs_[j]);
      ++i;
      ++j;
    }
  }
  // The merged list was built in order, so it can serve as the sorted old list next time. Swapping
  // lets both vectors keep their storage.
  std::swap(pairs_, merged_);
}

void PhysicsWorld::Dispatch() {
  // Callbacks may add colliders (the proxy table may grow) or end pairs;
  // events are copied and every delivery re-checks its pair.
  for (size_t e = 0; e < events_.size(); ++e) {
    const Event event = events_[e];
    // The trigger's side hears first. If one of its callbacks ends the pair, the body's side is
    // told nothing.
    Deliver(event, /*triggerSide=*/true);
    Deliver(event, /*triggerSide=*/false);
  }
}

void PhysicsWorld::Deliver(const Event& event, bool triggerSide) {
  if (!Live(event.pair)) return;
  const ProxyRef self = triggerSide ? event.pair.trigger : event.pair.body;
  SceneObject& object = proxies_[self.index].collider->gameObject();
  DeliverTo(object, event, triggerSide);
  if (!Live(event.pair)) return;
  // Read through the index again, since a callback may have made the proxy table move. A body on
  // the collider's own object is skipped below, as its components have already been told.
  RigidBody* body = proxies_[self.index].body;
  if (body && &body->gameObject() != &object) DeliverTo(body->gameObject(), event, triggerSide);
}

void PhysicsWorld::DeliverTo(SceneObject& object, const Event& event, bool triggerSide) {
  // Indexed by EventKind, so the entries must stay in the order Enter, Stay, Exit.
  static constexpr uint8_t kWants[] = {Component::kWantsTriggerEnter, Component::kWantsTriggerStay,
                                       Component::kWantsTriggerExit};
  const uint8_t wants = kWants[static_cast<size_t>(event.kind)];
  // Index loop: a callback may add components to the object.
  for (size_t k = 0; k < object.components().size(); ++k) {
    // Checked before each component because the previous callback may have disabled or destroyed
    // either collider, and the lookup below needs both still registered.
    if (!Live(event.pair)) return;
    Component& component = *object.components()[k];
    if (!(component.hooks_ & wants) || !component.isActiveAndEnabled()) continue;
    const ProxyRef other = triggerSide ? event.pair.body : event.pair.trigger;
    Collider& otherCollider = *proxies_[other.index].collider;
    switch (event.kind) {
      case EventKind::Enter:
        component.OnTriggerEnter(otherCollider);
        break;
      case EventKind::Stay:
        component.OnTriggerStay(otherCollider);
        break;
      case EventKind::Exit:
        component.OnTriggerExit(otherCollider);
        break;
    }
  }
}

// Queries ------------------------------------------------------------------------------------

void PhysicsWorld::FindSolids(const Aabb& area, const QueryFilter& filter,
                              std::vector<Obstacle>& out) {
  out.clear();
  solidCandidates_.clear();
  const uint32_t stamp = NextStamp();
  // The grid holds bounds as of the last step; the margin catches things
  // that moved a little since (agents walk a few centimetres a frame).
  constexpr float kMovedMargin = 0.5f;
  solidGrid_.Query(area.Inflated(kMovedMargin), [&](uint32_t index) {
    Proxy& p = proxies_[index];
    if (p.stamp == stamp) return;
    p.stamp = stamp;
    solidCandidates_.push_back(index);
  });
  // Sorting before the filters makes the result follow creation order whatever order the grid
  // reports.
  InsertionSort(solidCandidates_,
                [this](uint32_t a, uint32_t b) { return proxies_[a].order < proxies_[b].order; });
  for (uint32_t index : solidCandidates_) {
    const Proxy& p = proxies_[index];
    // The null test matters: without it, a filter with no ignoreBody would match and skip every
    // collider that has no rigid body.
    if (filter.ignoreBody && p.body == filter.ignoreBody) continue;
    // A kinematic body's colliders stay in the result even when dynamic bodies are excluded, and
    // are reported with a null dynamicBody.
    const bool dynamic = p.body && !p.body->isKinematic;
    if (dynamic && !filter.includeDynamicBodies) continue;
    if (filter.ignoreHierarchy && p.collider->transform().IsChildOf(*filter.ignoreHierarchy))
      continue;
    // Things moved or resized since the step began (agents, tweens) are
    // taken as they are now; the cells they are filed under lag until the
    // next step.
    const Transform& t = p.collider->transform();
    const ShapeParams params = ParamsOf(*p.collider);
    Obstacle o;
    // The stored shape is reused only when neither the transform nor the fields have changed since
    // Refresh; otherwise a new one is built and the proxy is left untouched.
    o.shape =
        t.changeCount() == p.transformCount && params == p.params ? p.shape : PlaceShape(params, t);
    // Tests against the area as asked for, without the margin: a solid 0.3 outside it may be a
    // candidate but is dropped here.
    if (!o.shape.IsFinite() || !o.shape.bounds.Overlaps(area)) continue;
    o.collider = p.collider;
    o.dynamicBody = dynamic ? p.body : nullptr;
    out.push_back(o);
  }
}

}  // namespace gf
