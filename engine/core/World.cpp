/*
 * Owns scene objects in a table of reusable slots and takes their components through Awake,
 * OnEnable, Start, the update hooks, OnDisable and OnDestroy. Objects made inside a BuildScope
 * stay asleep until the outermost scope commits. Enabling a component queues its Start, and
 * RunPendingStarts then puts it on the hook lists that the Run calls walk. Destroy only queues an
 * object; EndFrame removes it, loads a requested scene and closes the holes in the hook lists.
 * EndFrame frees objects and moves list entries, so it belongs between the Run calls, not inside a
 * hook.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace gf {
namespace {

// Hooks of dying objects may make or destroy more objects, which the next
// round takes. Real chains settle in a round or two; one still going after
// these many is a hook that feeds itself (an OnDestroy that makes an object
// that is destroyed at once, and so on).
constexpr int kTeardownRounds = 4;
constexpr int kDestroyRounds = 64;

}  // namespace

World::World() : id_(nextId_++) {}

World::~World() {
  Clear();
}

void World::Clear() {
  FlushDestroyQueue();
  for (int round = 0; round < kTeardownRounds && !roots_.empty(); ++round) {
    // A copy, because RemoveObjects edits roots_ while it works.
    std::vector<SceneObject*> all(roots_.begin(), roots_.end());
    RemoveObjects(all, /*runHooks=*/true);
    FlushDestroyQueue();
  }
  GF_ASSERT(roots_.empty(), "World::Clear gave up: teardown hooks keep making objects");
  if (!roots_.empty())
    Log::Error("world: teardown hooks were still making objects after " +
               std::to_string(kTeardownRounds) + " rounds; " + std::to_string(liveObjects_) +
               " objects go without OnDisable/OnDestroy");
}

// Objects ---------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, Transform* parent) {
  uint32_t index;
  // A freed slot is used again before the table grows. Release has raised its generation, so a
  // handle to the former object differs from the new one even though the index is the same.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object.reset(new SceneObject(this, std::move(name)));
  SceneObject* object = slot.object.get();
  object->handle_ = {index, slot.generation, id_};
  // With scene 2 active and 3 being built, a new object gets 3. One made by a hook while the old
  // scene is torn down gets 2, because LoadSceneNow lowers buildDepth_ for that time.
  object->sceneIndex_ = buildDepth_ > 0 && buildingScene_ >= 0 ? buildingScene_ : activeScene_;
  object->awakePending_ = buildDepth_ > 0;
  ++liveObjects_;

  // The links are written directly, without SetParent: a new transform starts with its world pose
  // marked stale, so there is nothing to invalidate, and no hooks are due before it has
  // components.
  if (parent) {
    object->transform_.parent_ = parent;
    parent->children_.push_back(&object->transform_);
    object->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(object);
    object->activeInHierarchy_ = true;
  }
  if (buildDepth_ > 0) built_.push_back(object);
  return object;
}

// The object stays usable until the queue is flushed, so a hook may destroy its own object. The
// flag makes a second call do nothing, which keeps the object from being queued twice.
void World::Destroy(SceneObject* object) {
  if (!object || object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.push_back(object);
}

void World::KeepAcrossLoads(SceneObject* object) {
  if (!object) return;
  SceneObject* root = object;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  // The whole tree is marked from its root because LoadSceneNow looks at the flag of roots alone.
  std::vector<SceneObject*> subtree;
  CollectSubtree(*root, subtree);
  for (SceneObject* o : subtree) o->keptAcrossLoads_ = true;
}

SceneObject* World::Find(std::string_view path) const {
  while (!path.empty() && (path.front() == '/' || path.front() == '#')) path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  // For "/HUD/Panel" the root name is "HUD" and the rest "Panel". Roots may share a name, so a
  // root without the rest of the path does not end the search. An empty rest yields the root
  // itself.
  for (SceneObject* root : roots_) {
    if (root->destroyRequested_ || root->name() != rootName) continue;
    if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
  }
  return nullptr;
}

// Searches in slot order, which is not creation order once slots have been reused, and passes over
// inactive objects.
SceneObject* World::FindWithTag(std::string_view tag) const {
  for (const Slot& s : slots_)
    if (s.object && !s.object->destroyRequested_ && s.object->activeInHierarchy_ &&
        s.object->CompareTag(tag))
      return s.object.get();
  return nullptr;
}

void World::AttachRoot(SceneObject& object) {
  roots_.push_back(&object);
}

void World::DetachRoot(SceneObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (it != roots_.end()) roots_.erase(it);
}

// Lifecycle -------------------------------------------------------------------

void World::Wake(SceneObject& object) {
  // Cleared before the hooks run, so that an activation made by one of them takes the full path
  // through BecameActive instead of only setting flags.
  object.awakePending_ = false;
  if (object.activeInHierarchy_) {
    // Index loops: Awake may add components or children.
    for (size_t i = 0; i < object.components_.size(); ++i) {
      Component& c = *object.components_[i];
      if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
      }
      // Awake or OnEnable may deactivate the object. The components not reached yet are then left
      // for BecameActive, which wakes them when the object is next activated.
      if (!object.activeInHierarchy_) break;
      if (c.enabled_ && !c.live_) Enable(c);
      if (!object.activeInHierarchy_) break;
    }
  }
  // Children are visited even below an inactive object: their awakePending_ must be cleared too,
  // or a later BecameActive would set their flags and run no hooks.
  for (size_t i = 0; i < object.transform_.children_.size(); ++i)
    Wake(object.transform_.children_[i]->gameObject());
}

void World::BecameActive(SceneObject& object) {
  object.activeInHierarchy_ = true;
  // Still being built: only the flags go down the tree, and Wake runs the hooks when the build
  // commits.
  if (object.awakePending_) {
    for (Transform* child : object.transform_.children_)
      if (child->gameObject().activeSelf_) BecameActive(child->gameObject());
    return;
  }
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    if (!object.activeInHierarchy_) return;
    if (c.enabled_ && !c.live_) Enable(c);
    if (!object.activeInHierarchy_) return;
  }
  for (size_t i = 0; i < object.transform_.children_.size(); ++i) {
    SceneObject& child = object.transform_.children_[i]->gameObject();
    // A hook above may have activated this child already; the second test keeps it from being gone
    // through again.
    if (child.activeSelf_ && !child.activeInHierarchy_) BecameActive(child);
  }
}

void World::BecameInactive(SceneObject& object) {
  // Set before the hooks, so that OnDisable sees the object as inactive. activeSelf_ of the
  // children is left alone, which lets BecameActive bring back just those that were on.
  object.activeInHierarchy_ = false;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.live_) Disable(c);
  }
  for (size_t i = 0; i < object.transform_.children_.size(); ++i) {
    SceneObject& child = object.transform_.children_[i]->gameObject();
    if (child.activeInHierarchy_) BecameInactive(child);
  }
}

void World::Enable(Component& c) {
  // OnEnable registers with the current engine's services (physics, nav,
  // UI): another engine's would keep a component that is not theirs.
  GF_ASSERT(Current() == this, "a component was enabled in a world whose engine is not current");
  // Set before OnEnable, so that a hook which switches its own component off is seen as a change.
  // live_ is then false again afterwards, and the component is not scheduled.
  c.live_ = true;
  c.OnEnable();
  if (c.live_) Schedule(c);
}

void World::Disable(Component& c) {
  c.live_ = false;
  RemoveFromLists(c);
  c.OnDisable();
}

// Start runs once in a component's life: one that has started goes straight back on the lists,
// another waits for RunPendingStarts. startQueued_ keeps a component switched off and on before
// its Start from being queued twice.
void World::Schedule(Component& c) {
  if (c.started_) {
    AddToLists(c);
  } else if (!c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
}

// A slot of -1 means not on that list, so calling this again for a listed component adds no second
// entry.
void World::AddToLists(Component& c) {
  if ((c.hooks_ & Component::kWantsUpdate) && c.updateSlot_ < 0)
    Add(update_, c, &Component::updateSlot_);
  if ((c.hooks_ & Component::kWantsLateUpdate) && c.lateSlot_ < 0)
    Add(lateUpdate_, c, &Component::lateSlot_);
  if ((c.hooks_ & Component::kWantsFixedUpdate) && c.fixedSlot_ < 0)
    Add(fixedUpdate_, c, &Component::fixedSlot_);
}

void World::RemoveFromLists(Component& c) {
  Remove(update_, c, &Component::updateSlot_);
  Remove(lateUpdate_, c, &Component::lateSlot_);
  Remove(fixedUpdate_, c, &Component::fixedSlot_);
}

void World::Add(HookList& list, Component& c, int32_t Component::*slot) {
  c.*slot = static_cast<int32_t>(list.items.size());
  list.items.push_back(&c);
}

// Leaves a hole instead of erasing, because Run may be walking this list by index. Erasing entry 1
// of three would move entry 2 into its place, and the walk would skip it.
void World::Remove(HookList& list, Component& c, int32_t Component::*slot) {
  if (c.*slot < 0) return;
  list.items[static_cast<size_t>(c.*slot)] = nullptr;
  c.*slot = -1;
  ++list.tombstones;
}

// Closes the holes in place and keeps the order: [A, null, C] becomes [A, C] and the slot of C
// goes from 2 to 1. Writing never overtakes reading, as out grows only for entries kept.
void World::Compact(HookList& list, int32_t Component::*slot) {
  if (list.tombstones == 0) return;
  size_t out = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    c->*slot = static_cast<int32_t>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.tombstones = 0;
}

void World::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Starts may activate more objects; those wait for the next call.
  startBatch_.swap(pendingStarts_);
  for (Component* c : startBatch_) {
    c->startQueued_ = false;
    // Switched off since it was queued. With startQueued_ cleared above, the next Enable can queue
    // it again.
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->Start();
    // Start may have disabled its own component, which then must stay off the lists.
    if (c->live_) AddToLists(*c);
  }
  startBatch_.clear();
}

template <uint8_t Bit, class Call>
void World::Run(HookList& list, int32_t Component::*slot, Call call) {
  // Entries added while running join next frame; removed ones leave holes.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    call(*c);
    // Drops a component that no longer has this hook's bit after the call. The slot test skips one
    // that left the list during the call, whose hole is already counted.
    if (!(c->hooks_ & Bit) && c->*slot >= 0) Remove(list, *c, slot);
  }
}

void World::RunFixedUpdate() {
  Run<Component::kWantsFixedUpdate>(fixedUpdate_, &Component::fixedSlot_,
                                    [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
  Run<Component::kWantsUpdate>(update_, &Component::updateSlot_, [](Component& c) { c.Update(); });
}

void World::RunLateUpdate() {
  Run<Component::kWantsLateUpdate>(lateUpdate_, &Component::lateSlot_,
                                   [](Component& c) { c.LateUpdate(); });
}

// Building and destroying ----------------------------------------------------------

World::BuildScope::BuildScope(World& world) : world_(world), firstBuilt_(world.built_.size()) {
  ++world_.buildDepth_;
}

World::BuildScope::~BuildScope() {
  // Commit has already lowered the depth and taken charge of the objects.
  if (done_) return;
  --world_.buildDepth_;
  // Discard: remove everything made in this scope, deepest first, no hooks.
  std::vector<SceneObject*> made(world_.built_.begin() + static_cast<long>(firstBuilt_),
                                 world_.built_.end());
  world_.built_.resize(firstBuilt_);
  // Sorted once so each parent lookup is a binary search: a discarded build
  // of thousands of objects stays linear-logarithmic.
  std::vector<const SceneObject*> sorted(made.begin(), made.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<SceneObject*> tops;
  for (SceneObject* o : made) {
    const Transform* p = o->transform().parent();
    const bool parentMadeHere =
        p && std::binary_search(sorted.begin(), sorted.end(), &p->gameObject());
    // RemoveObjects collects whole subtrees, so a child passed along with its parent would be
    // released twice.
    if (!parentMadeHere) tops.push_back(o);
  }
  world_.RemoveObjects(tops, /*runHooks=*/false);
}

void World::BuildScope::Commit() {
  if (done_) return;
  done_ = true;
  // An inner scope's objects stay in built_, so an outer scope that is discarded later removes
  // them as well.
  if (--world_.buildDepth_ > 0) return;  // the outermost scope wakes everything
  std::vector<SceneObject*> made;
  // Taken out first, because Awake hooks may open build scopes of their own, which fill built_
  // anew.
  made.swap(world_.built_);
  for (SceneObject* o : made) {
    if (!o->awakePending_) continue;  // woken as part of an earlier subtree
    const Transform* p = o->transform().parent();
    // The parent's Wake reaches this one, so parents wake before their children.
    if (p && p->gameObject().awakePending_) continue;
    world_.Wake(*o);
  }
}

// Lists a parent before its children; RemoveObjects relies on this when it frees in reverse.
void World::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform_.children_) CollectSubtree(child->gameObject(), out);
}

// No entry may lie below another. The hooks run in two passes, OnDisable for all and then
// OnDestroy, so that each OnDestroy finds the whole set disabled but not yet freed.
void World::RemoveObjects(const std::vector<SceneObject*>& objects, bool runHooks) {
  std::vector<SceneObject*> all;
  for (SceneObject* o : objects) CollectSubtree(*o, all);
  if (runHooks) {
    for (SceneObject* o : all) {
      o->destroyRequested_ = true;
      for (auto& c : o->components_)
        if (c->live_) Disable(*c);
      o->activeInHierarchy_ = false;
    }
    for (SceneObject* o : all)
      for (auto& c : o->components_)
        if (c->awoken_) c->OnDestroy();
  }
  // Done after the hooks, since one of them may have put a component back on a list or in the
  // start queue.
  for (SceneObject* o : all) {
    for (auto& c : o->components_) {
      c->dying_ = true;
      RemoveFromLists(*c);
    }
  }
  auto dying = [](Component* c) { return c->dying_; };
  pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), dying),
                       pendingStarts_.end());
  // A queued destroy of an object that goes now (discarded build, teardown,
  // a flush that gave up) must not outlive it.
  for (SceneObject* o : all) o->removed_ = true;
  std::erase_if(destroyQueue_, [](const SceneObject* o) { return o->removed_; });
  // Detach the tops from their parents (if those survive), then free. Each
  // sibling list and the root list is swept once, not searched per object, so
  // removing many children of one parent (or many roots) stays linear.
  bool rootsGo = false;
  std::vector<Transform*> parents;
  for (SceneObject* o : objects) {
    Transform* parent = o->transform_.parent_;
    if (!parent) {
      rootsGo = true;
      continue;
    }
    if (!parent->gameObject().removed_) parents.push_back(parent);
    o->transform_.parent_ = nullptr;
  }
  std::sort(parents.begin(), parents.end());
  // Ten removed children of one parent add it ten times; one entry is enough for the sweep.
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Transform* parent : parents)
    std::erase_if(parent->children_, [](const Transform* t) { return t->gameObject().removed_; });
  if (rootsGo) std::erase_if(roots_, [](const SceneObject* r) { return r->removed_; });
  for (auto it = all.rbegin(); it != all.rend(); ++it) Release(**it);
}

void World::Release(SceneObject& object) {
  const uint32_t index = object.handle_.index;
  Slot& slot = slots_[index];
  // Outdates the handles given out for this object. A count that wraps to 0 goes on to 1, so a
  // released slot never carries generation 0.
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  freeSlots_.push_back(index);
  --liveObjects_;
  slot.object.reset();
}

void World::FlushDestroyQueue() {
  for (int round = 0; !destroyQueue_.empty(); ++round) {
    GF_ASSERT(round < kDestroyRounds, "World::EndFrame gave up: OnDestroy hooks keep destroying");
    if (round == kDestroyRounds) {
      // Kept queued, not lost: the next end of frame goes on with them.
      Log::Error("world: destroy hooks were still destroying objects after " +
                 std::to_string(kDestroyRounds) + " rounds; " +
                 std::to_string(destroyQueue_.size()) + " wait for the next frame");
      return;
    }
    std::vector<SceneObject*> batch;
    // Swapped out, so that a Destroy called by a hook lands in the next round's queue and not in
    // the list being walked.
    batch.swap(destroyQueue_);
    // Drop entries whose ancestor is in the batch too: the subtree covers them.
    std::vector<SceneObject*> tops;
    for (SceneObject* o : batch) {
      bool covered = false;
      for (const Transform* p = o->transform().parent(); p && !covered; p = p->parent())
        covered = std::find(batch.begin(), batch.end(), &p->gameObject()) != batch.end();
      if (!covered) tops.push_back(o);
    }
    RemoveObjects(tops, /*runHooks=*/true);
  }
}

// Scenes ----------------------------------------------------------------------------

bool World::LoadSceneNow(int buildIndex, std::string& error) {
  if (!sceneSource_) {
    error = "no scene source is set";
    return false;
  }
  if (building()) {
    error = "a scene cannot be loaded while objects are being built";
    return false;
  }
  // Objects already queued get their hooks and go before the new scene is built beside them.
  FlushDestroyQueue();

  // Build first, silently, so a scene that fails leaves the current one intact.
  buildingScene_ = buildIndex;
  BuildScope scope(*this);
  if (!sceneSource_(buildIndex, *this, error)) {
    buildingScene_ = -1;
    return false;  // the scope discards what was made
  }

  // Tear down the old scene outside the build, so that anything its hooks
  // create belongs to the old scene and goes with it.
  --buildDepth_;
  std::vector<SceneObject*> old;
  // One pass more than there are removals: the last only collects what is left, for the check and
  // the message below. Roots still waiting to wake belong to the new scene and are passed over.
  for (int round = 0; round <= kTeardownRounds; ++round) {
    old.clear();
    for (SceneObject* root : roots_)
      if (!root->keptAcrossLoads_ && !root->awakePending_) old.push_back(root);
    if (old.empty() || round == kTeardownRounds) break;
    RemoveObjects(old, /*runHooks=*/true);
    FlushDestroyQueue();
  }
  // Raised again to match the decrement in Commit.
  ++buildDepth_;
  GF_ASSERT(old.empty(), "World::LoadSceneNow gave up: old scene's hooks keep making objects");
  if (!old.empty())
    Log::Error("scene " + std::to_string(buildIndex) +
               ": the old scene's hooks were still making " + "objects after " +
               std::to_string(kTeardownRounds) + " rounds; " + std::to_string(old.size()) +
               " of its objects stay");

  // Set before the commit, so that objects made by the new scene's Awake hooks are counted as part
  // of it.
  activeScene_ = buildIndex;
  ++scenesLoaded_;
  buildingScene_ = -1;
  scope.Commit();
  if (onSceneLoaded) onSceneLoaded(buildIndex);
  return true;
}

void World::EndFrame() {
  FlushDestroyQueue();
  if (pendingScene_ >= 0) {
    const int index = pendingScene_;
    // Cleared before loading: a scene requested by a hook during the load is kept for the next
    // EndFrame, and a failed load is not tried again each frame.
    pendingScene_ = -1;
    std::string error;
    if (!LoadSceneNow(index, error)) {
      Log::Error("scene " + std::to_string(index) + ": " + error);
      if (onSceneLoadFailed) onSceneLoadFailed(index);
    }
  }
  // Last, to take in the holes left by the removals above.
  Compact(update_, &Component::updateSlot_);
  Compact(lateUpdate_, &Component::lateSlot_);
  Compact(fixedUpdate_, &Component::fixedSlot_);
}

}  // namespace gf
