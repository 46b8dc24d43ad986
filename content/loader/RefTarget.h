#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

class Component;
class SceneObject;

// A reference written in content data, resolved once every object of the
// build exists. `path` is as written: "#A/B" from the root of the file it was
// written in (a prefab's own root, or the scene), "." the owning object,
// "./A" and "../A" relative to it.
struct PendingRef {
  enum class Kind { Object, Component, Event };
  Kind kind = Kind::Object;
  std::string path;
  std::string where;  // "file: #Object: Type.field", for messages
  SceneObject* owner = nullptr;
  SceneObject* fileRoot = nullptr;  // null: the scene
  std::string typeName;             // wanted component type
  std::function<void(SceneObject*)> assignObject;
  std::function<bool(SceneObject&)> assignComponent;
  // Events: the call name, its argument, the event to add it to.
  std::string call;
  MethodArg arg;
  BoundEvent* event = nullptr;
  // A later value of its field replaced the one this came from: the
  // callbacks and `event` may point into storage that no longer exists.
  bool dropped = false;
};

// The references of one build, in the order they were written, filed by the
// component and the field they fill. A field is named up to its first list
// index ("ListMaterial" for "ListMaterial[0].Item[2]"): a list is replaced
// as a whole, so that is the smallest part a later value replaces.
class PendingRefs {
 public:
  void Add(PendingRef ref, const Component* holder, std::string field) {
    auto& filed = byField_[Key{holder, std::move(field)}];
    filed.push_back(refs_.size());
    refs_.push_back(std::move(ref));
  }
  // Drops what was recorded for `field` of `holder` before `mark` (a size()
  // taken earlier), including everything inside it. Each reference is
  // dropped once and then leaves the index, so a build stays linear however
  // many times its fields are replaced.
  void Drop(const Component* holder, const std::string& field, size_t mark) {
    auto it = byField_.find(Key{holder, field});
    if (it == byField_.end()) return;
    std::vector<size_t>& filed = it->second;
    size_t kept = 0;
    while (kept < filed.size() && filed[kept] < mark) {
      PendingRef& ref = refs_[filed[kept++]];
      ref.dropped = true;
      ref.assignObject = nullptr;
      ref.assignComponent = nullptr;
      ref.event = nullptr;
    }
    filed.erase(filed.begin(), filed.begin() + static_cast<std::ptrdiff_t>(kept));
    if (filed.empty()) byField_.erase(it);
  }
  size_t size() const { return refs_.size(); }
  std::vector<PendingRef>& all() { return refs_; }
  void clear() {
    refs_.clear();
    byField_.clear();
  }

 private:
  using Key = std::pair<const Component*, std::string>;
  struct KeyHash {
    size_t operator()(const Key& key) const {
      const size_t a = std::hash<const Component*>()(key.first);
      return a ^
             (std::hash<std::string>()(key.second) + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
  };
  std::vector<PendingRef> refs_;
  std::unordered_map<Key, std::vector<size_t>, KeyHash> byField_;
};

}  // namespace gf
