#include "content/loader/ContentDatabase.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/loader/AssetTable.h"
#include "content/loader/JsonReflector.h"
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

struct SceneDoc {
  std::string file;
  json doc;
  int buildIndex = -1;
};

struct PrefabDoc {
  std::string file;
  json root;
};

const std::set<std::string> kObjectKeys = {"name",     "tag",   "active",     "position",
                                           "rotation", "scale", "components", "children",
                                           "prefab",   "set"};
const std::set<std::string> kComponentKeys = {"type", "enabled"};

// Parses JSON text; false with "file: not valid JSON at line L, column C".
bool ParseJson(std::string_view text, const std::string& display, json& out, std::string& error) {
  try {
    out = json::parse(text);
  } catch (const json::parse_error& e) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error = display + ": not valid JSON at line " + std::to_string(line) + ", column " +
            std::to_string(column);
    return false;
  }
  return true;
}

bool ReadJson(const fs::path& path, const std::string& display, json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = display + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), display, out, error);
}

}  // namespace

struct ContentDatabase::Impl {
  AssetTable assets;
  std::map<std::string, PrefabDoc, std::less<>> prefabs;  // by asset path
  std::map<int, SceneDoc> scenes;

  // One build: a scene, or one prefab copy.
  struct Build {
    World& world;
    bool validate;
    std::vector<PendingRef> refs;
    std::string topFile;  // the file this build began with; faults found by Validate are told there
    std::vector<Component*> created;
    std::vector<SceneObject*> sceneRoots;
    std::string error;
    int prefabDepth = 0;
  };

  // `fileRoot` is the object "#..." paths in this node's file start from (null:
  // the scene); `startsFile` makes the new object that root (a prefab's top).
  SceneObject* BuildObject(const json& node, Transform* parent, const std::string& file,
                           SceneObject* fileRoot, Build& build, bool startsFile = false) const;
  bool ApplyObjectFields(const json& node, SceneObject& object, const std::string& file,
                         Build& build) const;
  bool AddComponent(const json& node, SceneObject& object, const std::string& file,
                    SceneObject* fileRoot, Build& build) const;
  bool ApplyOverrides(const json& set, SceneObject& instance, const std::string& file,
                      SceneObject* fileRoot, Build& build) const;
  bool Resolve(Build& build) const;
  bool CheckUpgradeTargets(Build& build) const;
  SceneObject* ResolvePath(const PendingRef& ref, const Build& build) const;
  bool BuildSceneDoc(const SceneDoc& scene, World& world, std::string& error) const;
  SceneObject* Instantiate(const PrefabDoc& prefab, World& world, Transform* parent,
                           std::string& error) const;
};

static std::string ObjectLabel(const SceneObject& object) {
  return "#" + object.Path();
}

bool ContentDatabase::Impl::ApplyObjectFields(const json& node, SceneObject& object,
                                              const std::string& file, Build& build) const {
  auto fail = [&](const std::string& key, const std::string& message) {
    build.error = file + ": " + ObjectLabel(object) + ": " + key + ": " + message;
    return false;
  };
  auto vec3 = [&](const char* key, Vec3& out) {
    const json& v = node[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
      return fail(key, "expected a list of 3 numbers");
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
  };
  if (node.contains("tag")) {
    if (!node["tag"].is_string()) return fail("tag", "expected a text");
    object.SetTag(node["tag"].get<std::string>());
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) return fail("active", "expected true or false");
    object.SetActive(node["active"].get<bool>());
  }
  Transform& t = object.transform();
  Vec3 v;
  if (node.contains("position")) {
    if (!vec3("position", v)) return false;
    t.SetLocalPosition(v);
  }
  if (node.contains("rotation")) {
    if (!vec3("rotation", v)) return false;
    t.SetLocalEulerAngles(v);
  }
  if (node.contains("scale")) {
    if (node["scale"].is_number()) {
      const float s = node["scale"].get<float>();
      t.SetLocalScale({s, s, s});
    } else {
      if (!vec3("scale", v)) return false;
      t.SetLocalScale(v);
    }
  }
  return true;
}

bool ContentDatabase::Impl::AddComponent(const json& node, SceneObject& object,
                                         const std::string& file, SceneObject* fileRoot,
                                         Build& build) const {
  const std::string where = file + ": " + ObjectLabel(object);
  if (!node.is_object() || !node.contains("type") || !node["type"].is_string()) {
    build.error = where + ": components: each component needs \"type\"";
    return false;
  }
  const std::string type = node["type"].get<std::string>();
  const auto factory = TypeRegistry::Get().FindComponent(type);
  if (!factory) {
    build.error = where + ": components: no component type \"" + type + "\"";
    return false;
  }
  Component& component = factory(object);
  if (node.contains("enabled")) {
    if (!node["enabled"].is_boolean()) {
      build.error = where + ": " + type + ".enabled: expected true or false";
      return false;
    }
    component.SetEnabled(node["enabled"].get<bool>());
  }
  JsonReflector reader(node,
                       {file, ObjectLabel(object), type, &object, fileRoot, &assets, &build.refs});
  component.Reflect(reader);
  reader.CheckUnknownKeys(kComponentKeys);
  if (!reader.ok()) {
    build.error = reader.error();
    return false;
  }
  build.created.push_back(&component);
  return true;
}

bool ContentDatabase::Impl::ApplyOverrides(const json& set, SceneObject& instance,
                                           const std::string& file, SceneObject* fileRoot,
                                           Build& build) const {
  const std::string where = file + ": " + ObjectLabel(instance) + ": set";
  if (!set.is_object()) {
    build.error = where + ": expected an object of overrides";
    return false;
  }
  for (auto it = set.begin(); it != set.end(); ++it) {
    // "Child/Sub:Type", "Type" (the instance's own component) or "Child/Sub".
    const std::string& key = it.key();
    const size_t colon = key.find(':');
    std::string childPath, type;
    bool isComponent;
    if (colon != std::string::npos) {
      childPath = key.substr(0, colon);
      type = key.substr(colon + 1);
      isComponent = true;
    } else if (TypeRegistry::Get().FindComponent(key)) {
      type = key;
      isComponent = true;
    } else {
      childPath = key;
      isComponent = false;
    }
    Transform* target = instance.transform().Find(childPath);
    if (!target) {
      build.error = where + ": \"" + key + "\": the prefab has no object \"" + childPath + "\"";
      return false;
    }
    SceneObject& object = target->gameObject();
    if (!it.value().is_object()) {
      build.error = where + ": \"" + key + "\": expected an object";
      return false;
    }
    if (!isComponent) {
      for (auto f = it.value().begin(); f != it.value().end(); ++f)
        if (f.key() != "tag" && f.key() != "active" && f.key() != "position" &&
            f.key() != "rotation" && f.key() != "scale") {
          build.error = where + ": \"" + key + "\": cannot override \"" + f.key() + "\"";
          return false;
        }
      if (!ApplyObjectFields(it.value(), object, file, build)) return false;
      continue;
    }
    Component* component = nullptr;
    for (const auto& c : object.components())
      if (type == c->TypeName()) {
        component = c.get();
        break;
      }
    if (!component) {
      build.error = where + ": \"" + key + "\": " + ObjectLabel(object) + " has no " + type;
      return false;
    }
    if (it.value().contains("enabled")) {
      if (!it.value()["enabled"].is_boolean()) {
        build.error = where + ": \"" + key + "\": enabled: expected true or false";
        return false;
      }
      component->SetEnabled(it.value()["enabled"].get<bool>());
    }
    JsonReflector reader(
        it.value(), {file, ObjectLabel(object), type, &object, fileRoot, &assets, &build.refs});
    component->Reflect(reader);
    reader.CheckUnknownKeys({"enabled"});
    if (!reader.ok()) {
      build.error = reader.error();
      return false;
    }
  }
  return true;
}

SceneObject* ContentDatabase::Impl::BuildObject(const json& node, Transform* parent,
                                                const std::string& file, SceneObject* fileRoot,
                                                Build& build, bool startsFile) const {
  const std::string parentLabel = parent ? ObjectLabel(parent->gameObject()) : "#";
  if (!node.is_object()) {
    build.error = file + ": " + parentLabel + ": each object must be a JSON object";
    return nullptr;
  }
  std::string name;
  if (node.contains("name")) {
    if (!node["name"].is_string() || node["name"].get<std::string>().empty() ||
        node["name"].get<std::string>().find('/') != std::string::npos) {
      build.error = file + ": " + parentLabel + ": name: expected a non-empty text without '/'";
      return nullptr;
    }
    name = node["name"].get<std::string>();
  }
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!kObjectKeys.count(it.key())) {
      build.error = file + ": " + parentLabel + "/" + name + ": unknown key \"" + it.key() + "\"";
      return nullptr;
    }

  SceneObject* object = nullptr;
  if (node.contains("prefab")) {
    const json& ref = node["prefab"];
    const std::string path = ref.is_string() && ref.get<std::string>().rfind('@', 0) == 0
                                 ? ref.get<std::string>().substr(1)
                                 : "";
    auto prefab = prefabs.find(path);
    if (prefab == prefabs.end()) {
      build.error = file + ": " + parentLabel + "/" + name + ": prefab: no prefab \"" +
                    (ref.is_string() ? ref.get<std::string>() : ref.dump()) + "\"";
      return nullptr;
    }
    if (++build.prefabDepth > 16) {
      build.error = file + ": " + parentLabel + "/" + name + ": prefab: prefabs nest too deeply";
      return nullptr;
    }
    object = BuildObject(prefab->second.root, parent, prefab->second.file, nullptr, build, true);
    --build.prefabDepth;
    if (!object) return nullptr;
    if (!name.empty()) object->SetName(name);
    if (!ApplyObjectFields(node, *object, file, build)) return nullptr;
    if (node.contains("set") &&
        !ApplyOverrides(node["set"], *object, file, startsFile ? object : fileRoot, build))
      return nullptr;
  } else {
    if (name.empty()) {
      build.error = file + ": " + parentLabel + ": an object needs a name";
      return nullptr;
    }
    if (node.contains("set")) {
      build.error =
          file + ": " + parentLabel + "/" + name + ": set: only prefab copies take overrides";
      return nullptr;
    }
    object = build.world.CreateObject(name, parent);
    if (!parent) build.sceneRoots.push_back(object);
    if (!ApplyObjectFields(node, *object, file, build)) return nullptr;
  }
  // Components and children written here resolve "#..." from this file's root.
  SceneObject* root = startsFile ? object : fileRoot;

  if (node.contains("components")) {
    if (!node["components"].is_array()) {
      build.error = file + ": " + ObjectLabel(*object) + ": components: expected a list";
      return nullptr;
    }
    for (const json& c : node["components"])
      if (!AddComponent(c, *object, file, root, build)) return nullptr;
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) {
      build.error = file + ": " + ObjectLabel(*object) + ": children: expected a list";
      return nullptr;
    }
    for (const json& c : node["children"])
      if (!BuildObject(c, &object->transform(), file, root, build)) return nullptr;
  }
  return object;
}

SceneObject* ContentDatabase::Impl::ResolvePath(const PendingRef& ref, const Build& build) const {
  std::string_view path = ref.path;
  if (path.rfind('#', 0) == 0) {
    path.remove_prefix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (ref.fileRoot) {
      Transform* t = ref.fileRoot->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    // Scene level: this scene's roots first, then anything alive (objects
    // kept across loads).
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (SceneObject* root : build.sceneRoots)
      if (root->name() == rootName)
        if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
    return build.world.Find(path);
  }
  // Relative: ".", "./A/B", "../A".
  Transform* node = &ref.owner->transform();
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part == ".") continue;
    if (part == "..") {
      node = node->parent();
      if (!node) return nullptr;
      continue;
    }
    Transform* next = node->Find(part);
    if (!next) return nullptr;
    node = next;
  }
  return &node->gameObject();
}

bool ContentDatabase::Impl::Resolve(Build& build) const {
  for (PendingRef& ref : build.refs) {
    const bool pathShapeOk = ref.path.rfind('#', 0) == 0 || ref.path == "." ||
                             ref.path.rfind("./", 0) == 0 || ref.path.rfind("..", 0) == 0;
    if (!pathShapeOk) {
      build.error =
          ref.where + ": \"" + ref.path + "\" is not an object path (\"#A/B\", \".\", \"./A\")";
      return false;
    }
    SceneObject* target = ResolvePath(ref, build);
    if (!target) {
      build.error = ref.where + ": no object \"" + ref.path + "\"";
      return false;
    }
    switch (ref.kind) {
      case PendingRef::Kind::Object:
        ref.assignObject(target);
        break;
      case PendingRef::Kind::Component:
        if (!ref.assignComponent(*target)) {
          build.error = ref.where + ": \"" + ref.path + "\" has no " + ref.typeName;
          return false;
        }
        break;
      case PendingRef::Kind::Event: {
        std::string error;
        auto call = (*TypeRegistry::Get().FindMethod(ref.call))(*target, ref.arg, error);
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
  if (!build.validate) return true;
  // A component's final values may come from a prefab and the overrides of
  // the file that placed it: a fault is told in that file, at the object's
  // final path.
  for (Component* component : build.created) {
    std::vector<FieldProblem> problems;
    component->Validate(problems);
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
  for (Component* c : build.created)
    if (const auto* gm = dynamic_cast<const GameManager*>(c)) catalogue = gm->dataUpgrade;
  if (!catalogue) return true;  // a prefab checked alone: its scene checks it
  for (Component* c : build.created) {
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

bool ContentDatabase::Impl::BuildSceneDoc(const SceneDoc& scene, World& world,
                                          std::string& error) const {
  Build build{world, /*validate=*/true, {}, scene.file, {}, {}, {}, 0};
  const json& objects = scene.doc["objects"];
  for (const json& node : objects)
    if (!BuildObject(node, nullptr, scene.file, nullptr, build)) {
      error = build.error;
      return false;
    }
  if (!Resolve(build)) {
    error = build.error;
    return false;
  }
  return true;
}

SceneObject* ContentDatabase::Impl::Instantiate(const PrefabDoc& prefab, World& world,
                                                Transform* parent, std::string& error) const {
  Build build{world, /*validate=*/false, {}, prefab.file, {}, {}, {}, 1};
  SceneObject* object = BuildObject(prefab.root, parent, prefab.file, nullptr, build, true);
  if (!object || !Resolve(build)) {
    error = build.error;
    return nullptr;
  }
  return object;
}

// ---------------------------------------------------------------------------

ContentDatabase::ContentDatabase() : impl_(std::make_unique<Impl>()) {}
ContentDatabase::~ContentDatabase() = default;

bool ContentDatabase::Load(const fs::path& root, std::string& error) {
  impl_ = std::make_unique<Impl>();
  Impl& d = *impl_;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "content folder " + root.string() + " does not exist";
    return false;
  }
  auto filesIn = [&](const char* folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(root / folder, ec))
      for (const auto& entry : fs::directory_iterator(root / folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
          files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  };
  auto display = [](const char* folder, const fs::path& file) {
    return std::string("content/") + folder + "/" + file.filename().string();
  };

  // Prefabs first: data assets refer to them (a product's unit model).
  for (const fs::path& file : filesIn("prefabs")) {
    const std::string shown = display("prefabs", file);
    json doc;
    if (!ReadJson(file, shown, doc, error)) return false;
    if (!doc.is_object()) {
      error = shown + ": a prefab file holds one object";
      return false;
    }
    const std::string path = "prefabs/" + file.stem().string();
    d.prefabs[path] = {shown, std::move(doc)};
    auto prefab = std::make_unique<Prefab>();
    const PrefabDoc* docPtr = &d.prefabs[path];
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
    if (!ReadJson(file, shown, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
      error = shown + ": a data file needs \"type\"";
      return false;
    }
    const std::string type = doc["type"].get<std::string>();
    const auto factory = TypeRegistry::Get().FindAsset(type);
    if (!factory) {
      error = shown + ": type: no data asset type \"" + type + "\"";
      return false;
    }
    d.assets.Add("data/" + file.stem().string(), factory());
    docs.emplace_back(shown, std::move(doc));
  }
  for (auto& [shown, doc] : docs) {
    const std::string path = "data/" + fs::path(shown).stem().string();
    Asset* asset = d.assets.Find(path);
    JsonReflector reader(doc, {shown, "", asset->TypeName(), nullptr, nullptr, &d.assets, nullptr});
    asset->Reflect(reader);
    reader.CheckUnknownKeys({"type"});
    if (!reader.ok()) {
      error = reader.error();
      return false;
    }
    std::vector<FieldProblem> problems;
    asset->Validate(problems);
    if (!problems.empty()) {
      error =
          shown + ": " + asset->TypeName() + "." + problems[0].field + ": " + problems[0].message;
      return false;
    }
  }

  for (const fs::path& file : filesIn("scenes")) {
    SceneDoc scene;
    scene.file = display("scenes", file);
    if (!ReadJson(file, scene.file, scene.doc, error)) return false;
    const json& doc = scene.doc;
    if (!doc.is_object() || !doc.contains("buildIndex") || !doc["buildIndex"].is_number_integer()) {
      error = scene.file + ": buildIndex: a scene needs a whole-number build index";
      return false;
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
      error = scene.file + ": objects: a scene needs a list of objects";
      return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "buildIndex" && it.key() != "objects" && it.key() != "name") {
        error = scene.file + ": unknown key \"" + it.key() + "\"";
        return false;
      }
    scene.buildIndex = doc["buildIndex"].get<int>();
    if (d.scenes.count(scene.buildIndex)) {
      error = scene.file + ": buildIndex: " + std::to_string(scene.buildIndex) +
              " is also used by " + d.scenes[scene.buildIndex].file;
      return false;
    }
    d.scenes[scene.buildIndex] = std::move(scene);
  }
  return true;
}

bool ContentDatabase::CheckScenes(std::string& error) const {
  // Prefabs first, so a fault of a prefab itself is told in its own file.
  for (const auto& [path, prefab] : impl_->prefabs) {
    World scratch;
    World::BuildScope scope(scratch);  // never committed: nothing wakes
    Impl::Build build{scratch, /*validate=*/true, {}, prefab.file, {}, {}, {}, 1};
    if (!impl_->BuildObject(prefab.root, nullptr, prefab.file, nullptr, build, true) ||
        !impl_->Resolve(build)) {
      error = build.error;
      return false;
    }
  }
  for (const auto& [index, scene] : impl_->scenes) {
    World scratch;
    World::BuildScope scope(scratch);
    if (!impl_->BuildSceneDoc(scene, scratch, error)) return false;
  }
  return true;
}

Asset* ContentDatabase::FindAsset(std::string_view path) const {
  if (!path.empty() && path.front() == '@') path.remove_prefix(1);
  return impl_->assets.Find(path);
}

const Prefab* ContentDatabase::FindPrefab(std::string_view path) const {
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

World::SceneSource ContentDatabase::SceneSource() const {
  return [this](int buildIndex, World& world, std::string& error) {
    return BuildScene(buildIndex, world, error);
  };
}

bool ContentDatabase::LoadSceneText(std::string_view text, const std::string& displayName,
                                    World& world, std::string& error) const {
  SceneDoc scene;
  scene.file = displayName;
  if (!ParseJson(text, displayName, scene.doc, error)) return false;
  if (!scene.doc.is_object() || !scene.doc.contains("objects") ||
      !scene.doc["objects"].is_array()) {
    error = displayName + ": objects: a scene needs a list of objects";
    return false;
  }
  scene.buildIndex = scene.doc.value("buildIndex", 100);
  const World::SceneSource previous = world.sceneSource();
  world.SetSceneSource([this, &scene](int, World& w, std::string& err) {
    return impl_->BuildSceneDoc(scene, w, err);
  });
  const bool ok = world.LoadSceneNow(scene.buildIndex, error);
  world.SetSceneSource(previous);
  return ok;
}

bool ContentDatabase::LoadSceneFile(const fs::path& file, World& world, std::string& error) const {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadSceneText(text.str(), file.filename().string(), world, error);
}

}  // namespace gf
