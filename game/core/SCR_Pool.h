#pragma once

#include <vector>

#include "engine/core/ObjectHandle.h"

namespace gf {

class Prefab;
class SceneObject;

// The copies made from one template, in creation order.
struct PoolEntry {
  explicit PoolEntry(const Prefab* t) : template_(t) {}
  const Prefab* template_;
  std::vector<ObjectHandle> list;
};

// The process-wide object pool keyed by template. A copy is free exactly when
// it is inactive; callers return copies by hiding them. Copies are held as
// handles, so one that went with its scene is simply skipped.
//
// Contract: a copy is handed out active and at the scene root, whatever it
// was parented to when it was hidden (its world placement is kept), so it is
// visible until its new user parents it somewhere. Whoever returns a copy
// should also detach it (SetParent(nullptr)), so a hidden copy does not die
// with the object it was riding on. Building a copy may itself ask the pool
// for copies (of any template) from its earliest step or enable.
class SCR_Pool {
 public:
  // An active, unparented copy of the template: the first hidden one, else a
  // new one (at the template's own pose). Null only when the template is
  // null or cannot be built.
  static SceneObject* GetFreeObject(const Prefab* template_);
  // Forgets every entry; existing copies stay where they are.
  static void Flush();

  static const std::vector<PoolEntry>& Entries() { return entries; }

 private:
  static inline std::vector<PoolEntry> entries;
};

}  // namespace gf
