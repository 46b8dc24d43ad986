/*
 * Reads prefabs, data assets and scenes from JSON files, and builds live objects from the prefab
 * and scene documents on request. A build has two phases that share one Build record: BuildObject
 * walks the document, creates objects and components and queues their references, then Resolve
 * binds the queued paths once the whole tree exists. The first fault ends the work, and its
 * message passes through Build::error to the caller's string. The checks for scenes and prefabs
 * run the same two phases in a scratch world.
 */
#include "content/loader/ContentDatabase.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "content/loader/AssetTable.h"
#include "content/loader/ContentLimits.h"
#include "content/loader/JsonReflector.h"
#include "content/loader/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/UpgradeTarget.h"
#include "game/core/UpgradeTypes.h"
#include "game/world/GameManager.h"

namespace gf {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The scene stays as parsed JSON and is walked anew by each build, so one document can be built
// many times. The index is -1 until ReadSceneTop fills it.
struct SceneDoc {
  std::string file;
  json doc;
  int buildIndex = -1;
};

struct PrefabDoc {
  std::string file;
  json root;
  size_t bytes = 0;  // of its text: what each copy costs the build
};

// A key missing from this list is an error on an object node, so a new object field must be added
// here as well as read in the code below.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "active",     "position",
                                           "rotation", "scale", "components", "children",
                                           "prefab",   "set"};
// AddComponent reads these itself and passes them to CheckUnknownKeys, so that they are not
// reported as unknown fields.
const std::set<std::string> kComponentKeys = {"type", "enabled"};

// First child of each name, per parent, as Transform::Find takes it. A
// lookup index built on first use: a build whose many siblings refer to each
// other by path would otherwise scan the siblings once per reference.
class ChildIndex {
 public:
  // A parent's index is filled on the first request and not refreshed, and its keys are views of
  // the children's names. Renaming, adding or destroying a child makes it stale, so an index
  // should live no longer than one pass over a tree that keeps its shape.
  Transform* Child(const Transform& parent, std::string_view name) {
    auto [it, added] = byParent_.try_emplace(&parent);
    // try_emplace leaves an existing entry alone, so of two children named "A" the first in child
    // order is kept.
    if (added)
      for (Transform* c : parent.children()) it->second.try_emplace(c->gameObject().name(), c);
    auto found = it->second.find(name);
    return found == it->second.end() ? nullptr : found->second;
  }
  // "A/B" below `from`; the empty path is `from` itself.
  Transform* Find(const Transform& from, std::string_view path) {
    const Transform* node = &from;
    // For "A/B" the first turn finds "A" and leaves "B"; the second finds "B", and with no slash
    // left the path becomes empty and the loop ends. A missing step returns null at once, before
    // it could be used as a parent.
    while (!path.empty()) {
      const size_t slash = path.find('/');
      node = Child(*node, path.substr(0, slash));
      if (!node) return nullptr;
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(node);
  }

 private:
  std::unordered_map<const Transform*, std::unordered_map<std::string_view, Transform*>> byParent_;
};

// A value as data shows it, shortened, for messages.
std::string Shown(const json& value) {
  // Text of up to 80 bytes is quoted whole; anything longer is cut to its first 80 and gets "...",
  // so a huge value cannot swamp the message.
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return "\"" + (text.size() > 80 ? text.substr(0, 80) + "..." : text) + "\"";
  }
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  return value.type_name();
}

}  // namespace

// Holds everything one load produced. Prefab builders keep the address of this object and of their
// PrefabDoc, so an Impl is replaced as a whole and its content must not be moved to another one.
struct ContentDatabase::Impl {
  AssetTable assets;
  std::map<std::string, PrefabDoc, std::less<>> prefabs;  // by asset path
  std::map<int, SceneDoc> scenes;

  // One build: a scene, or one prefab copy.
  struct Build {
    // `prefabs` is the prefab depth to start from: 0 for a scene, 1 when the build itself begins
    // inside a prefab, so that the nesting limit counts that outer prefab too.
    Build(World& w, bool check, std::string file, int prefabs = 0)
        : world(w), validate(check), topFile(std::move(file)), prefabDepth(prefabs) {}
    World& world;
    bool validate;
    std::string topFile;  // the file this build began with; faults found by Validate are told there
    int prefabDepth = 0;
    // References wait here until Resolve, because the object they name may be created later in the
    // same build.
    PendingRefs refs;
    // In build order, including the components of prefab copies. Resolve validates these and looks
    // among them for the upgrade catalogue.
    std::vector<Component*> created;
    std::vector<SceneObject*> sceneRoots;
    // Set by the function that finds the fault, which then returns false or null; the functions
    // above it pass the failure up and leave the text as it is.
    std::string error;
    size_t objects = 0;
    size_t prefabBytes = 0;
  };

  // Lookups by name while references resolve, each built on first use.
  struct Lookup {
    ChildIndex children;
    bool rootsIndexed = false;
    // Roots may share a name, so each name keeps a list and ResolvePath tries its entries in turn.
    // The keys are views of the roots' names, so no root may be renamed while a Lookup is in use.
    std::unordered_map<std::string_view, std::vector<SceneObject*>> sceneRoots, worldRoots;
  };

  // `fileRoot` is the object "#..." paths in this node's file start from (null:
  // the scene); `startsFile` makes the new object that root (a prefab's top).
  // `parentLabel` is the parent's "#A/B" ("#" at the top); `depth` counts
  // objects above this one.
  SceneObject* BuildObject(const json& node, Transform* parent, const std::string& parentLabel,
                           const std::string& file, SceneObject* fileRoot, Build& build, int depth,
                           bool startsFile = false) const;
  bool ApplyObjectFields(const json& node, SceneObject& object, const std::string& label,
                         const std::string& file, Build& build) const;
  bool AddComponent(const json& node, SceneObject& object, const std::string& label,
                    const std::string& file, SceneObject* fileRoot, Build& build) const;
  bool ApplyOverrides(const json& set, SceneObject& instance, const std::string& file,
                      SceneObject* fileRoot, Build& build) const;
  bool Resolve(Build& build) const;
  bool CheckUpgradeTargets(Build& build) const;
  SceneObject* ResolvePath(const PendingRef& ref, const Build& build, Lookup& lookup) const;
  bool BuildSceneDoc(const SceneDoc& scene, World& world, std::string& error) const;
  SceneObject* Instantiate(const PrefabDoc& prefab, World& world, Transform* parent,
                           std::string& error) const;
  bool Load(const fs::path& root, std::string& error);
  // Reads a data file's fields into its asset and checks them.
  bool ReadData(const json& doc, const std::string& shown, Asset& asset, std::string& error) const;
  bool CheckPrefab(const PrefabDoc& prefab, std::string& error) const;
};

// Uses the object's path as it is now. While a prefab copy is being built, the labels passed down
// carry the prefab's own top name; once the copy has been renamed, this shows the name given by
// the file that placed it.
static std::string ObjectLabel(const SceneObject& object) {
  return "#" + object.Path();
}

// Null means the key is absent. A key written with a JSON null still gives a pointer, and so goes
// on to the caller's type check.
static const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Serves new objects, prefab copies and overrides alike: just the keys present are written, so a
// copy keeps the prefab's tag, active state and pose for the rest. Fields read before a bad one
// stay applied when this returns false.
bool ContentDatabase::Impl::ApplyObjectFields(const json& node, SceneObject& object,
                                              const std::string& label, const std::string& file,
                                              Build& build) const {
  // Returns false in every case, so a caller can record the fault and leave in one statement.
  auto fail = [&](const char* key, const std::string& message) {
    build.error = file + ": " + label + ": " + key + ": " + message;
    return false;
  };
  auto vec3 = [&](const char* key, const json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return fail(key, "expected a list of 3 numbers");
    for (size_t i = 0; i < 3; ++i)
      if (!JsonToFloat(v[i], out[static_cast<int>(i)]))
        return fail(key, v[i].is_number() ? "a number beyond the range of a float"
                                          : "expected a list of 3 numbers");
    return true;
  };
  if (const json* tag = Member(node, "tag")) {
    if (!tag->is_string()) return fail("tag", "expected a text");
    object.SetTag(tag->get<std::string>());
  }
  if (const json* active = Member(node, "active")) {
    if (!active->is_boolean()) return fail("active", "expected true or false");
    object.SetActive(active->get<bool>());
  }
  Transform& t = object.transform();
  Vec3 v;
  if (const json* position = Member(node, "position")) {
    if (!vec3("position", *position, v)) return false;
    t.SetLocalPosition(v);
  }
  if (const json* rotation = Member(node, "rotation")) {
    if (!vec3("rotation", *rotation, v)) return false;
    t.SetLocalEulerAngles(v);
  }
  if (const json* scale = Member(node, "scale")) {
    // A single number scales all axes alike: 2 becomes {2, 2, 2}. Otherwise the value must be a
    // list with one number per axis.
    if (scale->is_number()) {
      float s;
      if (!JsonToFloat(*scale, s)) return fail("scale", "a number beyond the range of a float");
      t.SetLocalScale({s, s, s});
    } else {
      if (!vec3("scale", *scale, v)) return false;
      t.SetLocalScale(v);
    }
  }
  return true;
}

// Creates the component through its registered factory, sets its enabled state, then lets its own
// Reflect read the fields from the node. References to objects are not bound here; the reader is
// given build.refs to queue them in. The component joins `created` only when it was read without a
// fault.
bool ContentDatabase::Impl::AddComponent(const json& node, SceneObject& object,
                                         const std::string& label, const std::string& file,
                                         SceneObject* fileRoot, Build& build) const {
  const json* typeNode = node.is_object() ? Member(node, "type") : nullptr;
  if (!typeNode || !typeNode->is_string()) {
    build.error = file + ": " + label + ": components: each component needs \"type\"";
    return false;
  }
  const std::string& type = typeNode->get_ref<const std::string&>();
  const auto factory = TypeRegistry::Get().FindComponent(type);
  if (!factory) {
    build.error = file + ": " + label + ": components: no component type " + Shown(*typeNode);
    return false;
  }
  Component& component = factory(object);
  if (const json* enabled = Member(node, "enabled")) {
    if (!enabled->is_boolean()) {
      build.error = file + ": " + label + ": " + type + ".enabled: expected true or false";
      return false;
    }
    component.SetEnabled(enabled->get<bool>());
  }
  JsonReflector reader(node,
                       {file, label, type, &object, fileRoot, &assets, &build.refs, &component});
  component.Reflect(reader);
  reader.CheckUnknownKeys(kComponentKeys);
  // Neither call above returns a result, so a fault from either one is picked up here.
  if (!reader.ok()) {
    build.error = reader.error();
    return false;
  }
  build.created.push_back(&component);
  return true;
}

// Applies the "set" block of a prefab copy key by key: it finds the object or component a key
// names, then writes the given fields through ApplyObjectFields or the component's Reflect.
// Nothing is created, so naming something the prefab lacks is an error. BuildObject calls this
// before it adds the placing node's own components and children, so keys reach only what came with
// the prefab.
bool ContentDatabase::Impl::ApplyOverrides(const json& set, SceneObject& instance,
                                           const std::string& file, SceneObject* fileRoot,
                                           Build& build) const {
  const std::string where = file + ": " + ObjectLabel(instance) + ": set";
  if (!set.is_object()) {
    build.error = where + ": expected an object of overrides";
    return false;
  }
  // The copy is complete and keeps its shape while overrides apply.
  ChildIndex children;
  // For each object addressed so far, the first component of each type name. When an object has
  // two components of one type, a key reaches the first.
  std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, Component*>> byType;
  for (auto it = set.begin(); it != set.end(); ++it) {
    // "Child/Sub:Type", "Type" (the instance's own component) or "Child/Sub".
    const std::string& key = it.key();
    const size_t colon = key.find(':');
    std::string_view childPath, type;
    bool isComponent;
    // "Body/Hat:Image" gives childPath "Body/Hat" and type "Image". If Image is a registered
    // component type, "Image" alone leaves childPath empty, which Find takes as the instance
    // itself. "Body/Hat" is no type name, so it is an object path. A registered type name wins
    // over a child of the same name.
    if (colon != std::string::npos) {
      childPath = std::string_view(key).substr(0, colon);
      type = std::string_view(key).substr(colon + 1);
      isComponent = true;
    } else if (TypeRegistry::Get().FindComponent(key)) {
      type = key;
      isComponent = true;
    } else {
      childPath = key;
      isComponent = false;
    }
    Transform* target = children.Find(instance.transform(), childPath);
    if (!target) {
      build.error =
          where + ": \"" + key + "\": the prefab has no object \"" + std::string(childPath) + "\"";
      return false;
    }
    SceneObject& object = target->gameObject();
    const json& fields = it.value();
    if (!fields.is_object()) {
      build.error = where + ": \"" + key + "\": expected an object";
      return false;
    }
    if (!isComponent) {
      // The list leaves out name, components and children: changing those would alter the names
      // and the shape that the `children` index relies on for the remaining keys.
      for (auto f = fields.begin(); f != fields.end(); ++f)
        if (f.key() != "tag" && f.key() != "active" && f.key() != "position" &&
            f.key() != "rotation" && f.key() != "scale") {
          build.error = where + ": \"" + key + "\": cannot override \"" + f.key() + "\"";
          return false;
        }
      if (!ApplyObjectFields(fields, object, ObjectLabel(object), file, build)) return false;
      continue;
    }
    auto [types, added] = byType.try_emplace(&object);
    if (added)
      for (const auto& c : object.components()) types->second.try_emplace(c->TypeName(), c.get());
    const auto found = types->second.find(type);
    if (found == types->second.end()) {
      build.error =
          where + ": \"" + key + "\": " + ObjectLabel(object) + " has no " + std::string(type);
      return false;
    }
    Component* component = found->second;
    if (const json* enabled = Member(fields, "enabled")) {
      if (!enabled->is_boolean()) {
        build.error = where + ": \"" + key + "\": enabled: expected true or false";
        return false;
      }
      component->SetEnabled(enabled->get<bool>());
    }
    // The copy's own references for a field this replaces are dropped: they
    // may point into a list the new value frees.
    JsonReflector reader(fields, {file, ObjectLabel(object), std::string(type), &object, fileRoot,
                                  &assets, &build.refs, component, /*replaces=*/true});
    component->Reflect(reader);
    // "enabled" was read above. "type" is not let through here as it is in AddComponent, because
    // the override's key already names the type.
    reader.CheckUnknownKeys({"enabled"});
    if (!reader.ok()) {
      build.error = reader.error();
      return false;
    }
  }
  return true;
}

// Builds one node and all below it, depth first, and returns the new object, or null with
// build.error set. The order matters: create the object or copy the prefab, apply the node's own
// fields, then overrides, then components, then children. A "prefab" node recurses into the
// prefab's root with the same parent, so the top of the copy becomes this node's object.
SceneObject* ContentDatabase::Impl::BuildObject(const json& node, Transform* parent,
                                                const std::string& parentLabel,
                                                const std::string& file, SceneObject* fileRoot,
                                                Build& build, int depth, bool startsFile) const {
  if (!node.is_object()) {
    build.error = file + ": " + parentLabel + ": each object must be a JSON object";
    return nullptr;
  }
  std::string name;
  if (const json* nameNode = Member(node, "name")) {
    // A slash separates the steps of a reference path, so a name that held one could not be
    // reached by any path.
    if (!nameNode->is_string() || nameNode->get_ref<const std::string&>().empty() ||
        nameNode->get_ref<const std::string&>().find('/') != std::string::npos) {
      build.error = file + ": " + parentLabel + ": name: expected a non-empty text without '/'";
      return nullptr;
    }
    name = nameNode->get<std::string>();
  }
  // The object's place before it exists ("#/A" at the top).
  const std::string here = parentLabel + "/" + name;
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!kObjectKeys.count(it.key())) {
      build.error = file + ": " + here + ": unknown key \"" + it.key() + "\"";
      return nullptr;
    }
  // Bounds the recursion before the object is created. Depth is 0 at the top, so with a limit of N
  // the deepest object allowed has depth N - 1, which makes N objects on one branch.
  if (depth >= ContentLimits::kObjectDepth) {
    build.error = file + ": " + here + ": objects nest more than " +
                  std::to_string(ContentLimits::kObjectDepth) + " deep";
    return nullptr;
  }

  SceneObject* object = nullptr;
  if (const json* ref = Member(node, "prefab")) {
    if (!ref->is_string()) {
      build.error = file + ": " + here + ": prefab: expected a prefab path like \"@prefabs/stall\"";
      return nullptr;
    }
    // "@prefabs/stall" is looked up as "prefabs/stall". Without the "@" the path stays empty,
    // which matches no key, since each key starts with "prefabs/"; one message then covers both
    // mistakes.
    const std::string& written = ref->get_ref<const std::string&>();
    const std::string_view path =
        written.rfind('@', 0) == 0 ? std::string_view(written).substr(1) : std::string_view();
    auto prefab = prefabs.find(path);
    if (prefab == prefabs.end()) {
      build.error = file + ": " + here + ": prefab: no prefab " + Shown(*ref);
      return nullptr;
    }
    // Ends the recursion of a prefab that contains itself, directly or through others. The object
    // depth is no substitute: when a prefab's root is itself a prefab reference, the recursion
    // goes on at the same depth.
    if (build.prefabDepth >= ContentLimits::kPrefabDepth) {
      build.error = file + ": " + here + ": prefab: prefabs nest too deeply";
      return nullptr;
    }
    // Each copy is charged its full text size before it is built, nested copies too: a 1 MiB
    // prefab placed three times adds 3 MiB. This also bounds the work spent on components and
    // values, which the object count does not see.
    build.prefabBytes += prefab->second.bytes;
    if (build.prefabBytes > ContentLimits::kPrefabBytesPerBuild) {
      build.error = file + ": " + here + ": prefab: the copies of prefabs add up to more than " +
                    std::to_string(ContentLimits::kPrefabBytesPerBuild >> 20) + " MiB of content";
      return nullptr;
    }
    // Raised only for the recursion, so it measures nesting: two copies side by side are built at
    // the same prefab depth, while the byte total above keeps growing.
    ++build.prefabDepth;
    // From here on messages name the prefab's file, and the last argument makes the copy's top
    // object the start of "#..." paths written in that file. That is why no file root is passed.
    object = BuildObject(prefab->second.root, parent, parentLabel, prefab->second.file, nullptr,
                         build, depth, true);
    --build.prefabDepth;
    if (!object) return nullptr;
    // Without a name of its own, the copy keeps the one from the prefab.
    if (!name.empty()) object->SetName(name);
  } else {
    if (name.empty()) {
      build.error = file + ": " + parentLabel + ": an object needs a name";
      return nullptr;
    }
    if (Member(node, "set")) {
      build.error = file + ": " + here + ": set: only prefab copies take overrides";
      return nullptr;
    }
    if (build.objects >= ContentLimits::kObjectsPerBuild) {
      build.error = file + ": " + here + ": a scene may hold at most " +
                    std::to_string(ContentLimits::kObjectsPerBuild) + " objects";
      return nullptr;
    }
    ++build.objects;
    object = build.world.CreateObject(name, parent);
    // A prefab copy at scene level arrives here too, through the recursion with its null parent,
    // so the branch above need not list it again.
    if (!parent) build.sceneRoots.push_back(object);
  }
  // Built from the object's actual name, since a copy may have taken its name from the prefab.
  // This gives "#A" at the top and "#A/B" below it.
  const std::string label = (parent ? parentLabel + "/" : std::string("#")) + object->name();
  // For a prefab copy the recursion has already applied the prefab's own fields, so the values
  // written beside "prefab" win.
  if (!ApplyObjectFields(node, *object, label, file, build)) return nullptr;
  // Overrides belong to the file that places the copy, so their "#..." paths start at that file's
  // root and not at the copy. Only when this node is itself the top of a prefab file are the two
  // the same object.
  if (const json* set = Member(node, "set"))
    if (!ApplyOverrides(*set, *object, file, startsFile ? object : fileRoot, build)) return nullptr;
  // Components and children written here resolve "#..." from this file's root.
  SceneObject* root = startsFile ? object : fileRoot;

  if (const json* components = Member(node, "components")) {
    if (!components->is_array()) {
      build.error = file + ": " + label + ": components: expected a list";
      return nullptr;
    }
    // Components already on the object count as well: a copy that has 5 and gets 3 more here is
    // checked as 8, before the first of them is added.
    const size_t total = object->components().size() + components->size();
    if (total > ContentLimits::kComponentsPerObject) {
      build.error = file + ": " + label + ": components: " + std::to_string(total) +
                    " components, more than the limit of " +
                    std::to_string(ContentLimits::kComponentsPerObject);
      return nullptr;
    }
    for (const json& c : *components)
      if (!AddComponent(c, *object, label, file, root, build)) return nullptr;
  }
  if (const json* children = Member(node, "children")) {
    if (!children->is_array()) {
      build.error = file + ": " + label + ": children: expected a list";
      return nullptr;
    }
    // On a prefab copy these come after the prefab's own children, and their paths start from the
    // placing file's root.
    for (const json& c : *children)
      if (!BuildObject(c, &object->transform(), label, file, root, build, depth + 1))
        return nullptr;
  }
  return object;
}

// Turns a queued path into an object, or null when a step has no match. A "#..." path starts at
// the top object of the file it was written in, or at scene level when there is none; other paths
// start at the object that owns the reference.
SceneObject* ContentDatabase::Impl::ResolvePath(const PendingRef& ref, const Build& build,
                                                Lookup& lookup) const {
  std::string_view path = ref.path;
  if (path.rfind('#', 0) == 0) {
    // "#/A/B" and "#A/B" mean the same. A bare "#" is the top object inside a prefab, but gives
    // null at scene level, where there is no single top.
    path.remove_prefix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (ref.fileRoot) {
      // The top object's own name is not part of the path: in a prefab "#Body" is a child of the
      // top, while in a scene "#Body" is a root.
      Transform* t = lookup.children.Find(ref.fileRoot->transform(), path);
      return t ? &t->gameObject() : nullptr;
    }
    // Scene level: this scene's roots first, then anything alive (objects
    // kept across loads).
    if (path.empty()) return nullptr;
    if (!lookup.rootsIndexed) {
      lookup.rootsIndexed = true;
      for (SceneObject* root : build.sceneRoots) lookup.sceneRoots[root->name()].push_back(root);
      // Roots already marked for destruction are left out, so that a reference does not bind to an
      // object that is about to go.
      for (SceneObject* root : build.world.roots())
        if (!root->destroyRequested()) lookup.worldRoots[root->name()].push_back(root);
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // For "#Shop/Door" with two roots named "Shop", a root without a "Door" does not end the
    // search; the next one is tried, and then the world's roots.
    for (const auto* roots : {&lookup.sceneRoots, &lookup.worldRoots}) {
      auto named = roots->find(rootName);
      if (named == roots->end()) continue;
      for (SceneObject* root : named->second)
        if (Transform* t = lookup.children.Find(root->transform(), rest)) return &t->gameObject();
    }
    return nullptr;
  }
  // Relative: ".", "./A/B", "../A".
  Transform* node = &ref.owner->transform();
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part == ".") continue;
    // "../A" moves to the owner's parent and then to its child "A", a sibling of the owner.
    // Stepping above a root gives null, which is reported as a missing object. The walk does not
    // stop at the file's root, so ".." can lead out of a prefab copy.
    if (part == "..") {
      node = node->parent();
      if (!node) return nullptr;
      continue;
    }
    node = lookup.children.Child(*node, part);
    if (!node) return nullptr;
  }
  return &node->gameObject();
}

// Second phase of a build, to be run once the tree is complete: paths may point to objects written
// later, and copies have their final names only by then. Validation follows binding, so that
// Validate sees the references filled in.
bool ContentDatabase::Impl::Resolve(Build& build) const {
  Lookup lookup;
  for (PendingRef& ref : build.refs.all()) {
    // An override replaced this field, so the old path is not even looked up, and causes no error
    // if it leads nowhere.
    if (ref.dropped) continue;
    // Refuses a bare "A/B", which ResolvePath would otherwise walk as if it were "./A/B".
    const bool pathShapeOk = ref.path.rfind('#', 0) == 0 || ref.path == "." ||
                             ref.path.rfind("./", 0) == 0 || ref.path.rfind("..", 0) == 0;
    if (!pathShapeOk) {
      build.error =
          ref.where + ": \"" + ref.path + "\" is not an object path (\"#A/B\", \".\", \"./A\")";
      return false;
    }
    SceneObject* target = ResolvePath(ref, build, lookup);
    if (!target) {
      build.error = ref.where + ": no object \"" + ref.path + "\"";
      return false;
    }
    switch (ref.kind) {
      case PendingRef::Kind::Object:
        ref.assignObject(target);
        break;
      case PendingRef::Kind::Component:
        // This call both looks for the component on the target and sets the field; false means the
        // target has none of that type.
        if (!ref.assignComponent(*target)) {
          build.error = ref.where + ": \"" + ref.path + "\" has no " + ref.typeName;
          return false;
        }
        break;
      // The registry gives a binder for the named call. It runs now, with the target and the
      // argument, and returns either a callable or an empty one with the reason in `error`, so a
      // mismatch is told while building and not when the event fires.
      case PendingRef::Kind::Event: {
        const auto* method = TypeRegistry::Get().FindMethod(ref.call);
        if (!method) {
          build.error = ref.where + ": no bindable call \"" + ref.call + "\"";
          return false;
        }
        std::string error;
        auto call = (*method)(*target, ref.arg, error);
        if (!call) {
          build.error = ref.where + ": " + error;
          return false;
        }
        ref.event->AddPersistentCall(std::move(call));
        break;
      }
    }
  }
  build.refs.clear();
  // Off for copies made through Instantiate, on for scenes and for the checks.
  if (!build.validate) return true;
  // A component's final values may come from a prefab and the overrides of
  // the file that placed it: a fault is told in that file, at the object's
  // final path.
  for (Component* component : build.created) {
    std::vector<FieldProblem> problems;
    component->Validate(problems);
    // Only the first problem is told, as with all other faults of a build.
    if (!problems.empty()) {
      build.error = build.topFile + ": " + ObjectLabel(component->gameObject()) + ": " +
                    component->TypeName() + "." + problems[0].field + ": " + problems[0].message;
      return false;
    }
  }
  return CheckUpgradeTargets(build);
}

bool ContentDatabase::Impl::CheckUpgradeTargets(Build& build) const {
  // Every upgradable component's target must be in its map's catalogue.
  const DataUpgrade* catalogue = nullptr;
  // A pass of its own, because the manager may be built after the components that depend on its
  // catalogue. Each GameManager found overwrites the last, so the one built last decides.
  for (Component* c : build.created)
    if (const auto* gm = dynamic_cast<const GameManager*>(c)) catalogue = gm->dataUpgrade;
  if (!catalogue) return true;  // a prefab checked alone: its scene checks it
  for (Component* c : build.created) {
    // An empty name counts as no target and passes; any other name must be found in the catalogue.
    const auto* target = dynamic_cast<const UpgradeTarget*>(c);
    if (!target || target->UpgradeTargetName().empty() ||
        catalogue->Find(target->UpgradeTargetName()))
      continue;
    build.error = build.topFile + ": " + ObjectLabel(c->gameObject()) + ": " + c->TypeName() +
                  ".nameUpgrade: no upgrade catalogue entry \"" + target->UpgradeTargetName() +
                  "\" in " + catalogue->assetPath();
    return false;
  }
  return true;
}

// Builds the top-level nodes in file order and resolves once at the end, so a reference may point
// to a later root. Each build has its own record, so the limits on objects and prefab bytes start
// again from zero.
bool ContentDatabase::Impl::BuildSceneDoc(const SceneDoc& scene, World& world,
                                          std::string& error) const {
  Build build(world, /*check=*/true, scene.file);
  try {
    const json* objects = Member(scene.doc, "objects");
    if (!objects || !objects->is_array()) {
      error = scene.file + ": objects: a scene needs a list of objects";
      return false;
    }
    for (const json& node : *objects)
      if (!BuildObject(node, nullptr, "#", scene.file, nullptr, build, 0)) {
        error = build.error;
        // Names and paths quoted from the data may contain line breaks.
        KeepOnOneLine(error);
        return false;
      }
    if (!Resolve(build)) {
      error = build.error;
      KeepOnOneLine(error);
      return false;
    }
  } catch (const std::exception& e) {
    // Every fault of data has its own message; this only keeps a fault of
    // ours from ending the game. The caller's build scope removes what was made.
    error = scene.file + ": the scene cannot be built (" + e.what() + ")";
    return false;
  }
  return true;
}

// Makes one prefab copy in a live world, reached through the builder that Load gives to each
// Prefab. It runs the same two phases as a scene but without validation. On failure it returns
// null and does not itself remove the objects made so far.
SceneObject* ContentDatabase::Impl::Instantiate(const PrefabDoc& prefab, World& world,
                                                Transform* parent, std::string& error) const {
  Build build(world, /*check=*/false, prefab.file, 1);
  const std::string parentLabel = parent ? ObjectLabel(parent->gameObject()) : "#";
  // Counts the ancestors already in the world, so the nesting limit covers the whole branch: under
  // a parent that has one parent of its own, the copy starts at depth 2.
  int depth = 0;
  for (const Transform* t = parent; t; t = t->parent()) ++depth;
  try {
    SceneObject* object =
        BuildObject(prefab.root, parent, parentLabel, prefab.file, nullptr, build, depth, true);
    if (!object || !Resolve(build)) {
      error = build.error;
      KeepOnOneLine(error);
      return nullptr;
    }
    return object;
  } catch (const std::exception& e) {
    error = prefab.file + ": the prefab cannot be built (" + e.what() + ")";
    return nullptr;
  }
}

// ---------------------------------------------------------------------------

ContentDatabase::ContentDatabase() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
ContentDatabase::~ContentDatabase() = default;

namespace {

constexpr int kMaxBuildIndex = 9999;

// A scene's "buildIndex": false with the message's tail when it is not a
// whole number in range.
bool ReadBuildIndex(const json& node, int& out) {
  // A value written as 3.0 is refused, since the parser stores it as a floating-point number and
  // not as an integer.
  return node.is_number_integer() && JsonToInt(node, out) && out >= 0 && out <= kMaxBuildIndex;
}

// The top of a scene file: "objects", a "buildIndex" (or `fallbackIndex`
// when that is not negative and the file has none) and an optional "name".
bool ReadSceneTop(const json& doc, const std::string& file, int fallbackIndex, int& buildIndex,
                  std::string& error) {
  const json* index = doc.is_object() ? Member(doc, "buildIndex") : nullptr;
  // With a negative fallback, as Load passes, the index is required. Scenes from text pass 100,
  // which is used only if they have none. An index that is present but wrong is an error in both
  // cases.
  if (index || fallbackIndex < 0) {
    if (!index || !ReadBuildIndex(*index, buildIndex)) {
      error = file + ": buildIndex: a scene needs a whole-number build index from 0 to " +
              std::to_string(kMaxBuildIndex);
      return false;
    }
  } else {
    buildIndex = fallbackIndex;
  }
  const json* objects = doc.is_object() ? Member(doc, "objects") : nullptr;
  if (!objects || !objects->is_array()) {
    error = file + ": objects: a scene needs a list of objects";
    return false;
  }
  // A document that is not an object has already failed above. The loop relies on that, because
  // key() throws on an iterator that does not belong to an object.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "buildIndex" && it.key() != "objects" && it.key() != "name") {
      error = file + ": unknown key \"" + it.key() + "\"";
      KeepOnOneLine(error);
      return false;
    }
  return true;
}

}  // namespace

// The old content is dropped before anything is read, so a failed load leaves the database empty
// and does not bring the earlier content back. Asset and prefab pointers handed out before this
// call are invalid afterwards.
bool ContentDatabase::Load(const fs::path& root, std::string& error) {
  impl_ = std::make_unique<Impl>();
  try {
    if (impl_->Load(root, error)) return true;
    impl_ = std::make_unique<Impl>();  // a failed load keeps nothing
    KeepOnOneLine(error);
    return false;
  } catch (const std::exception& e) {
    impl_ = std::make_unique<Impl>();
    error = "content " + root.string() + ": cannot be loaded (" + e.what() + ")";
    return false;
  }
}

bool ContentDatabase::Impl::Load(const fs::path& root, std::string& error) {
  Impl& d = *this;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "content folder " + root.string() + " does not exist";
    return false;
  }
  auto filesIn = [&](const char* folder) {
    std::vector<fs::path> files;
    // A missing subfolder gives an empty list and is not an error; only the content folder itself
    // must exist.
    if (fs::is_directory(root / folder, ec))
      for (const auto& entry : fs::directory_iterator(root / folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
          files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the load order, and so the fault told first,
    // the same on each run.
    std::sort(files.begin(), files.end());
    return files;
  };
  // The name used in messages starts with "content/" whatever folder `root` really is.
  auto display = [](const char* folder, const fs::path& file) {
    return std::string("content/") + folder + "/" + file.filename().string();
  };

  // Prefabs first: data assets refer to them (a product's unit model).
  for (const fs::path& file : filesIn("prefabs")) {
    const std::string shown = display("prefabs", file);
    json doc;
    size_t bytes = 0;
    if (!ReadJsonFile(file, shown, doc, error, &bytes)) return false;
    if (!doc.is_object()) {
      error = shown + ": a prefab file holds one object";
      return false;
    }
    const std::string path = "prefabs/" + file.stem().string();
    PrefabDoc& stored = d.prefabs[path];
    stored = {shown, std::move(doc), bytes};
    auto prefab = std::make_unique<Prefab>();
    // The builder keeps bare pointers to this map entry and to the Impl. They hold because
    // std::map does not move its entries when others are added, and because the Prefab that owns
    // the builder lives in the same Impl.
    const PrefabDoc* docPtr = &stored;
    const Impl* impl = &d;
    prefab->SetBuilder([impl, docPtr](World& world, Transform* parent, std::string& err) {
      return impl->Instantiate(*docPtr, world, parent, err);
    });
    d.assets.Add(path, std::move(prefab));
  }

  // Data assets: create all, then read all, so they may refer to each other.
  std::vector<std::pair<std::string, json>> docs;
  for (const fs::path& file : filesIn("data")) {
    const std::string shown = display("data", file);
    json doc;
    if (!ReadJsonFile(file, shown, doc, error)) return false;
    const json* typeNode = doc.is_object() ? Member(doc, "type") : nullptr;
    if (!typeNode || !typeNode->is_string()) {
      error = shown + ": a data file needs \"type\"";
      return false;
    }
    const auto factory = TypeRegistry::Get().FindAsset(typeNode->get_ref<const std::string&>());
    if (!factory) {
      error = shown + ": type: no data asset type " + Shown(*typeNode);
      return false;
    }
    d.assets.Add("data/" + file.stem().string(), factory());
    docs.emplace_back(shown, std::move(doc));
  }
  for (auto& [shown, doc] : docs) {
    // Rebuilds the key used when the asset was added: "content/data/products.json" has the stem
    // "products", which gives "data/products". Find therefore cannot return null here.
    const std::string path = "data/" + fs::path(shown).stem().string();
    if (!d.ReadData(doc, shown, *d.assets.Find(path), error)) return false;
  }

  for (const fs::path& file : filesIn("scenes")) {
    SceneDoc scene;
    scene.file = display("scenes", file);
    if (!ReadJsonFile(file, scene.file, scene.doc, error)) return false;
    if (!ReadSceneTop(scene.doc, scene.file, -1, scene.buildIndex, error)) return false;
    // The index is the map key, so a second scene with the same one would silently replace the
    // first. The message names both files.
    if (auto other = d.scenes.find(scene.buildIndex); other != d.scenes.end()) {
      error = scene.file + ": buildIndex: " + std::to_string(scene.buildIndex) +
              " is also used by " + other->second.file;
      return false;
    }
    const int buildIndex = scene.buildIndex;
    d.scenes[buildIndex] = std::move(scene);
  }
  return true;
}

// Fills one asset from its document and validates it. The null entries given to the reader mean
// that there is no owning object, no file root and no reference queue: a data asset has the asset
// table for its references, but no place to queue a path to a scene object.
bool ContentDatabase::Impl::ReadData(const json& doc, const std::string& shown, Asset& asset,
                                     std::string& error) const {
  JsonReflector reader(doc, {shown, "", asset.TypeName(), nullptr, nullptr, &assets, nullptr});
  asset.Reflect(reader);
  reader.CheckUnknownKeys({"type"});
  if (!reader.ok()) {
    error = reader.error();
    return false;
  }
  std::vector<FieldProblem> problems;
  // Runs right after this asset's own read. Assets from files later in the order exist by now but
  // have not been read, so Validate must not count on the content of another asset.
  asset.Validate(problems);
  if (!problems.empty()) {
    error = shown + ": " + asset.TypeName() + "." + problems[0].field + ": " + problems[0].message;
    return false;
  }
  return true;
}

// Builds the prefab by itself with validation on, which Instantiate leaves off. The top object has
// no parent here, so a reference in the prefab that climbs above it with ".." fails this check.
bool ContentDatabase::Impl::CheckPrefab(const PrefabDoc& prefab, std::string& error) const {
  World scratch;
  World::BuildScope scope(scratch);  // never committed: nothing wakes
  Build build(scratch, /*check=*/true, prefab.file, 1);
  try {
    if (!BuildObject(prefab.root, nullptr, "#", prefab.file, nullptr, build, 0, true) ||
        !Resolve(build)) {
      error = build.error;
      KeepOnOneLine(error);
      return false;
    }
  } catch (const std::exception& e) {
    error = prefab.file + ": the prefab cannot be built (" + e.what() + ")";
    return false;
  }
  return true;
}

bool ContentDatabase::CheckScenes(std::string& error) const {
  // Prefabs first, so a fault of a prefab itself is told in its own file.
  for (const auto& [path, prefab] : impl_->prefabs)
    if (!impl_->CheckPrefab(prefab, error)) return false;
  for (const auto& [index, scene] : impl_->scenes) {
    // Each scene gets a fresh world, so that objects left from the scene before cannot satisfy its
    // references.
    World scratch;
    World::BuildScope scope(scratch);
    if (!impl_->BuildSceneDoc(scene, scratch, error)) return false;
  }
  return true;
}

Asset* ContentDatabase::FindAsset(std::string_view path) const {
  // The "@" is optional here, while a "prefab" key in an object node must have it.
  if (!path.empty() && path.front() == '@') path.remove_prefix(1);
  return impl_->assets.Find(path);
}

const Prefab* ContentDatabase::FindPrefab(std::string_view path) const {
  // Null both when nothing is stored under the path and when the asset there is not a prefab.
  return dynamic_cast<const Prefab*>(FindAsset(path));
}

bool ContentDatabase::HasScene(int buildIndex) const {
  return impl_->scenes.count(buildIndex) > 0;
}
int ContentDatabase::sceneCount() const {
  return static_cast<int>(impl_->scenes.size());
}

bool ContentDatabase::BuildScene(int buildIndex, World& world, std::string& error) const {
  auto it = impl_->scenes.find(buildIndex);
  if (it == impl_->scenes.end()) {
    error = "there is no scene with build index " + std::to_string(buildIndex);
    return false;
  }
  return impl_->BuildSceneDoc(it->second, world, error);
}

// The function returned holds the address of this database, so the database must outlive each
// world that uses it. The index is looked up on each call, so content loaded again into the same
// database is picked up.
World::SceneSource ContentDatabase::SceneSource() const {
  return [this](int buildIndex, World& world, std::string& error) {
    return BuildScene(buildIndex, world, error);
  };
}

// Sends the text through the world's normal scene load by putting a temporary scene source in
// place. The prefabs and assets it names come from the content already loaded.
bool ContentDatabase::LoadSceneText(std::string_view text, const std::string& displayName,
                                    World& world, std::string& error) const {
  SceneDoc scene;
  scene.file = displayName;
  if (!ParseJsonText(text, displayName, scene.doc, error)) return false;
  if (!ReadSceneTop(scene.doc, displayName, 100, scene.buildIndex, error)) return false;
  const World::SceneSource previous = world.sceneSource();
  // Captures the local `scene` by reference, so it must not stay installed after this function
  // returns. The index it is called with is ignored: whatever is asked for, it builds this scene.
  world.SetSceneSource([this, &scene](int, World& w, std::string& err) {
    return impl_->BuildSceneDoc(scene, w, err);
  });
  const bool ok = world.LoadSceneNow(scene.buildIndex, error);
  // Put back whether or not the load succeeded.
  world.SetSceneSource(previous);
  return ok;
}

bool ContentDatabase::CheckSceneText(std::string_view text, const std::string& displayName,
                                     std::string& error) const {
  SceneDoc scene;
  scene.file = displayName;
  if (!ParseJsonText(text, displayName, scene.doc, error) ||
      !ReadSceneTop(scene.doc, displayName, 100, scene.buildIndex, error))
    return false;
  World scratch;
  World::BuildScope scope(scratch);
  // Runs while `scope` is alive and uncommitted, so the trial objects are discarded with the
  // scratch world.
  return impl_->BuildSceneDoc(scene, scratch, error);
}

// The text is checked against the loaded content but not added to it. If the prefab refers to its
// own path, that finds the loaded prefab, if there is one, and not this text.
bool ContentDatabase::CheckPrefabText(std::string_view text, const std::string& displayName,
                                      std::string& error) const {
  PrefabDoc prefab{displayName, {}, text.size()};
  if (!ParseJsonText(text, displayName, prefab.root, error)) return false;
  if (!prefab.root.is_object()) {
    error = displayName + ": a prefab file holds one object";
    return false;
  }
  return impl_->CheckPrefab(prefab, error);
}

bool ContentDatabase::CheckDataText(std::string_view text, const std::string& displayName,
                                    std::string& error) const {
  json doc;
  if (!ParseJsonText(text, displayName, doc, error)) return false;
  const json* typeNode = doc.is_object() ? Member(doc, "type") : nullptr;
  if (!typeNode || !typeNode->is_string()) {
    error = displayName + ": a data file needs \"type\"";
    return false;
  }
  const auto factory = TypeRegistry::Get().FindAsset(typeNode->get_ref<const std::string&>());
  if (!factory) {
    error = displayName + ": type: no data asset type " + Shown(*typeNode);
    KeepOnOneLine(error);
    return false;
  }
  try {
    // Owned by this function and never added to the table, so a check leaves the loaded assets as
    // they were.
    const std::unique_ptr<Asset> asset = factory();
    if (impl_->ReadData(doc, displayName, *asset, error)) return true;
    KeepOnOneLine(error);
    return false;
  } catch (const std::exception& e) {
    error = displayName + ": cannot be read (" + e.what() + ")";
    return false;
  }
}

bool ContentDatabase::LoadSceneFile(const fs::path& file, World& world, std::string& error) const {
  std::string text;
  if (!ReadFileText(file, file.string(), text, error)) return false;
  // Faults in the scene are told under the bare file name, while a failure to read the file shows
  // the path as it was given.
  return LoadSceneText(text, file.filename().string(), world, error);
}

}  // namespace gf
