/*
 * Holds three name-keyed tables, of component factories, asset factories and method binders, in
 * one shared instance. Static registrars fill them as the program starts, and the Find calls
 * answer null for a name not registered.
 */
#include "engine/core/TypeRegistry.h"

#include <cassert>

#include "engine/core/Prefab.h"

namespace gf {

// Built on the first call, so registrars in different source files can run in whatever order
// static initialization takes.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::AddComponent(std::string name, ComponentFactory factory) {
  [[maybe_unused]] const bool added = components_.emplace(std::move(name), factory).second;
  assert(added && "component type registered twice");
}

void TypeRegistry::AddAsset(std::string name, AssetFactory factory) {
  assets_.emplace(std::move(name), factory);
}

void TypeRegistry::AddMethod(std::string name, MethodBinder binder) {
  methods_.emplace(std::move(name), std::move(binder));
}

TypeRegistry::ComponentFactory TypeRegistry::FindComponent(std::string_view name) const {
  auto it = components_.find(std::string(name));
  return it == components_.end() ? nullptr : it->second;
}

TypeRegistry::AssetFactory TypeRegistry::FindAsset(std::string_view name) const {
  auto it = assets_.find(std::string(name));
  return it == assets_.end() ? nullptr : it->second;
}

// The pointer stays good while the table grows: unordered_map does not move its elements on a
// rehash, and no method here erases one.
const TypeRegistry::MethodBinder* TypeRegistry::FindMethod(std::string_view name) const {
  auto it = methods_.find(std::string(name));
  return it == methods_.end() ? nullptr : &it->second;
}

// The engine's own bindable calls.
namespace {

const TypeRegistrar kEngineMethods([] {
  TypeRegistry::Get().AddMethod(
      "SceneObject.SetActive",
      [](SceneObject& target, const MethodArg& arg, std::string& error) -> std::function<void()> {
        // No conversion is made: an int 1 is refused like a missing argument.
        const bool* active = std::get_if<bool>(&arg);
        if (!active) {
          error = "SceneObject.SetActive needs true or false";
          return {};
        }
        SceneObject* object = &target;
        const bool value = *active;
        return [object, value] { object->SetActive(value); };
      });
});

}  // namespace
}  // namespace gf
