#include "game/core/SCR_Pool.h"

#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace gf {

SceneObject* SCR_Pool::GetFreeObject(const Prefab* template_) {
  World* world = World::Current();
  if (!template_ || !world) return nullptr;
  PoolEntry* entry = nullptr;
  for (PoolEntry& e : entries)
    if (e.template_ == template_) {
      entry = &e;
      break;
    }
  if (!entry) entry = &entries.emplace_back(template_);

  for (const ObjectHandle& handle : entry->list) {
    SceneObject* copy = world->Resolve(handle);
    if (copy && !copy->activeSelf() && !copy->destroyRequested()) {
      copy->SetActive(true);
      return copy;
    }
  }
  SceneObject* copy = template_->Instantiate(*world);
  if (!copy) return nullptr;
  entry->list.push_back(copy->handle());
  copy->SetActive(true);
  return copy;
}

void SCR_Pool::Flush() {
  entries.clear();
}

}  // namespace gf
