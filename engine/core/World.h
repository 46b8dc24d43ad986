#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/SceneObject.h"

namespace gf {

// Owns every scene object and runs the component lifecycle. One world per
// engine. Scene objects refer to it directly; code without an object at hand
// reaches the current engine's through World::Current().
class World {
 public:
  // Builds the objects of the scene with a build index into the world, inside a
  // BuildScope it commits on success. Returns false with a one-line error when
  // the scene cannot be built; it must then leave nothing behind (an
  // uncommitted scope discards what it made).
  using SceneSource = std::function<bool(int buildIndex, World& world, std::string& error)>;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current() { return EngineContext::Current().world; }
  // Unique in the process run: no two worlds, alive or gone, share an id.
  uint32_t id() const { return id_; }

  // Objects ----------------------------------------------------------------
  // A new active object, as a child of parent (local pose zero) or a root.
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame: OnDisable, OnDestroy, then the object and
  // its descendants are gone, and handles to them stop resolving.
  void Destroy(SceneObject* object);
  // Removes every object, kept-alive ones too, with OnDisable and OnDestroy.
  void Clear();
  // Keeps the object's root alive when a scene is loaded.
  void KeepAcrossLoads(SceneObject* object);

  // The live object the handle names, or null: destroyed, or of another world.
  SceneObject* Resolve(ObjectHandle handle) const {
    if (handle.world != id_ || handle.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.index];
    return s.generation == handle.generation ? s.object.get() : nullptr;
  }
  bool IsAlive(ObjectHandle handle) const { return Resolve(handle) != nullptr; }

  // "Shop/StallTomato": a root by name, then children by name. Searches active
  // and inactive objects; the first match in creation order wins.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return liveObjects_; }

  // Scene building ------------------------------------------------------------
  // Objects created while a scope is open get no hooks until the outermost
  // scope commits; then every active one is woken (Awake, OnEnable) in
  // hierarchy order. A scope that ends without Commit removes what it made,
  // silently: none of its components ever saw a hook.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    void Commit();

   private:
    World& world_;
    size_t firstBuilt_;
    bool done_ = false;
  };
  bool building() const { return buildDepth_ > 0; }

  // Scenes ----------------------------------------------------------------------
  void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
  const SceneSource& sceneSource() const { return sceneSource_; }
  // Requests a scene change; it happens at the end of the frame. The last
  // request of a frame wins.
  void LoadScene(int buildIndex) { pendingScene_ = buildIndex; }
  // Builds the scene, then removes every object not kept across loads, then
  // wakes the new objects. On failure the current scene stays as it was.
  bool LoadSceneNow(int buildIndex, std::string& error);
  int activeSceneIndex() const { return activeScene_; }
  // Scenes loaded so far: tells a reload of the same scene from no change.
  uint64_t scenesLoaded() const { return scenesLoaded_; }
  bool sceneChangePending() const { return pendingScene_ >= 0; }
  // Called after a scene has loaded (reports, logs).
  std::function<void(int buildIndex)> onSceneLoaded;
  // Called when a requested scene could not be built (the current one stays),
  // so whoever asked for it can take the request back.
  std::function<void(int buildIndex)> onSceneLoadFailed;

  // Frame phases, called by the frame loop in this order -------------------
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // Deferred destroys, then a requested scene change, then list upkeep.
  void EndFrame();

  size_t updateCount() const { return update_.items.size() - update_.tombstones; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  struct Slot {
    std::unique_ptr<SceneObject> object;
    uint32_t generation = 1;
  };
  struct HookList {
    std::vector<Component*> items;
    size_t tombstones = 0;
  };

  void Wake(SceneObject& object);
  void BecameActive(SceneObject& object);
  void BecameInactive(SceneObject& object);
  void Enable(Component& c);
  void Disable(Component& c);
  void Schedule(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  static void Add(HookList& list, Component& c, int32_t Component::*slot);
  static void Remove(HookList& list, Component& c, int32_t Component::*slot);
  static void Compact(HookList& list, int32_t Component::*slot);
  template <uint8_t Bit, class Call>
  void Run(HookList& list, int32_t Component::*slot, Call call);

  void AttachRoot(SceneObject& object);
  void DetachRoot(SceneObject& object);
  void FlushDestroyQueue();
  // Removes objects (each with its subtree) in three passes, so that every
  // OnDisable runs before any OnDestroy and no memory goes before both.
  void RemoveObjects(const std::vector<SceneObject*>& objects, bool runHooks);
  void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
  void Release(SceneObject& object);

  static inline uint32_t nextId_ = 1;

  uint32_t id_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<SceneObject*> roots_;
  size_t liveObjects_ = 0;

  std::vector<Component*> pendingStarts_;
  std::vector<Component*> startBatch_;
  HookList update_, lateUpdate_, fixedUpdate_;

  std::vector<SceneObject*> destroyQueue_;
  std::vector<SceneObject*> built_;  // objects made inside open build scopes
  int buildDepth_ = 0;

  SceneSource sceneSource_;
  int activeScene_ = -1;
  uint64_t scenesLoaded_ = 0;
  int buildingScene_ = -1;
  int pendingScene_ = -1;
};

}  // namespace gf
