#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace gf {

// The constant argument of a call bound in scene data.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

// What scene data can name: component types ("StorageField"), asset types
// ("DataProduct") and methods callable from editor-bound events
// ("BaseUI.ShowPopup"). Each class registers itself from its source file with
// the macros below, so the list never has to be kept by hand.
class TypeRegistry {
 public:
  using ComponentFactory = Component& (*)(SceneObject&);
  using AssetFactory = std::unique_ptr<Asset> (*)();
  // Turns a bound call into an action on `target`; returns an empty function
  // with `error` set when the target lacks the component or the argument is
  // of the wrong kind.
  using MethodBinder = std::function<std::function<void()>(
      SceneObject& target, const MethodArg& arg, std::string& error)>;

  static TypeRegistry& Get();

  void AddComponent(std::string name, ComponentFactory factory);
  void AddAsset(std::string name, AssetFactory factory);
  void AddMethod(std::string name, MethodBinder binder);

  ComponentFactory FindComponent(std::string_view name) const;
  AssetFactory FindAsset(std::string_view name) const;
  const MethodBinder* FindMethod(std::string_view name) const;

  template <class T>
  static Component& Create(SceneObject& object) {
    return object.AddComponent<T>();
  }

  // Binds "Type.Method" for a member function taking nothing or one argument
  // of the kinds MethodArg holds.
  template <class T, class... A>
  void Method(const std::string& name, void (T::*method)(A...));

 private:
  std::unordered_map<std::string, ComponentFactory> components_;
  std::unordered_map<std::string, AssetFactory> assets_;
  std::unordered_map<std::string, MethodBinder> methods_;
};

namespace registry_detail {

template <class A>
bool Extract(const MethodArg& arg, A& out) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, float>) {
    if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
    if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
    return false;
  } else {
    if (auto* v = std::get_if<D>(&arg)) return out = *v, true;
    return false;
  }
}

}  // namespace registry_detail

template <class T, class... A>
void TypeRegistry::Method(const std::string& name, void (T::*method)(A...)) {
  static_assert(sizeof...(A) <= 1, "bound calls take at most one argument");
  std::string qualified = T::kTypeName;
  qualified.append(".").append(name);
  AddMethod(qualified,
            [method, qualified](SceneObject& target, const MethodArg& arg,
                                std::string& error) -> std::function<void()> {
              T* component = target.GetComponent<T>();
              if (!component) {
                error = "'" + target.Path() + "' has no " + T::kTypeName + " for " + qualified;
                return {};
              }
              if constexpr (sizeof...(A) == 0) {
                (void)arg;
                return [component, method] { (component->*method)(); };
              } else {
                std::tuple<std::decay_t<A>...> value{};
                if (!registry_detail::Extract(arg, std::get<0>(value))) {
                  error = qualified + " needs an argument of another kind";
                  return {};
                }
                return [component, method, value] {
                  std::apply([&](const auto& v) { (component->*method)(v); }, value);
                };
              }
            });
}

struct TypeRegistrar {
  explicit TypeRegistrar(void (*registerFn)()) { registerFn(); }
};

}  // namespace gf

#define GF_REGISTRY_CONCAT2(a, b) a##b
#define GF_REGISTRY_CONCAT(a, b) GF_REGISTRY_CONCAT2(a, b)

// In a component's source file: makes the type nameable in scene data.
#define GF_REGISTER_COMPONENT(Type)                                                             \
  static const ::gf::TypeRegistrar GF_REGISTRY_CONCAT(gfRegisterComponent_, __LINE__)([] {      \
    ::gf::TypeRegistry::Get().AddComponent(Type::kTypeName, &::gf::TypeRegistry::Create<Type>); \
  })

#define GF_REGISTER_ASSET(Type)                                                                \
  static const ::gf::TypeRegistrar GF_REGISTRY_CONCAT(gfRegisterAsset_, __LINE__)([] {         \
    ::gf::TypeRegistry::Get().AddAsset(Type::kTypeName, []() -> std::unique_ptr<::gf::Asset> { \
      return std::make_unique<Type>();                                                         \
    });                                                                                        \
  })

// Registers bound-call methods: GF_REGISTER_METHODS(BaseUI, { r.Method("ShowPopup",
// &BaseUI::ShowPopup); });
#define GF_REGISTER_METHODS(Type, body)                                                  \
  static const ::gf::TypeRegistrar GF_REGISTRY_CONCAT(gfRegisterMethods_, __LINE__)([] { \
    [[maybe_unused]] ::gf::TypeRegistry& r = ::gf::TypeRegistry::Get();                  \
    body                                                                                 \
  })
