#include "game/core/SCR_Pool.h"

#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace gf {

SceneObject* SCR_Pool::GetFreeObject(const Prefab* template_) {
  World* world = World::Current();
  if (!template_ || !world) return nullptr;
  // Entries are reached by index throughout: building or enabling a copy can
  // come back here for another template and grow (move) the entry list.
  size_t index = 0;
  while (index < entries.size() && entries[index].template_ != template_) ++index;
  if (index == entries.size()) entries.emplace_back(template_);

  for (size_t i = 0; i < entries[index].list.size(); ++i) {
    SceneObject* copy = world->Resolve(entries[index].list[i]);
    if (copy && !copy->activeSelf() && !copy->destroyRequested()) {
      // Out from under whatever it was hidden with: an inactive old parent
      // would keep it out of sight.
      copy->transform().SetParent(nullptr, /*worldPositionStays=*/true);
      copy->SetActive(true);
      return copy;
    }
  }
  SceneObject* copy = template_->Instantiate(*world);
  if (!copy) return nullptr;
  // Flush may have run while the copy was built; find the entry again.
  index = 0;
  while (index < entries.size() && entries[index].template_ != template_) ++index;
  if (index == entries.size()) entries.emplace_back(template_);
  entries[index].list.push_back(copy->handle());
  copy->SetActive(true);
  return copy;
}

void SCR_Pool::Flush() {
  entries.clear();
}

}  // namespace gf
