#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace gf {

// Names of an enumeration's members in value order, for editor data and saves:
//   template <> struct EnumNames<StatusField> {
//     static constexpr std::array<const char*, 3> names{"free", "growing", "havest"};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::names;
};

// Visits the editor fields of a component, asset or plain record. The content
// loader implements it to read JSON; other visitors may write or inspect.
//
// A name of nullptr means "the current element" (inside BeginList/BeginObject).
// Object and component references are assigned later, once every object of
// the scene exists: the `assign` callbacks run then, with the object the data
// names (never null), and return false when it lacks the wanted component.
class Reflector {
 public:
  virtual ~Reflector() = default;

  virtual void Field(const char* name, bool& value) = 0;
  virtual void Field(const char* name, int& value) = 0;
  virtual void Field(const char* name, float& value) = 0;
  virtual void Field(const char* name, double& value) = 0;
  virtual void Field(const char* name, std::string& value) = 0;
  virtual void Field(const char* name, Vec2& value) = 0;
  virtual void Field(const char* name, Vec3& value) = 0;
  // Colours: [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
  virtual void Field(const char* name, Vec4& value) = 0;
  virtual void Field(const char* name, Quat& value) = 0;  // Euler degrees in data
  virtual void EnumField(const char* name, int& value, const char* const* names, int count) = 0;
  virtual void Event(const char* name, BoundEvent& event) = 0;

  virtual void ObjectRef(const char* name, std::function<void(SceneObject*)> assign) = 0;
  virtual void ComponentRef(const char* name, const char* typeName,
                            std::function<bool(SceneObject&)> assign) = 0;
  virtual void AssetRef(const char* name, const char* typeName,
                        std::function<bool(Asset&)> assign) = 0;

  // Lists: returns false when the field is absent (the list keeps its value).
  virtual bool BeginList(const char* name, size_t& count) = 0;
  virtual void BeginElement(size_t index) = 0;
  virtual void EndElement() = 0;
  virtual void EndList() = 0;
  // Nested records: returns false when absent.
  virtual bool BeginObject(const char* name) = 0;
  virtual void EndObject() = 0;
};

template <class T>
void ReflectField(Reflector& r, const char* name, T& value);

namespace reflect_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
concept Record = requires(T& t, Reflector& r) {
  t.Reflect(r);
}
&&!std::is_pointer_v<T>;

}  // namespace reflect_detail

// One function for every field kind: primitives, enums, references, lists,
// fixed arrays and nested records with their own Reflect.
template <class T>
void ReflectField(Reflector& r, const char* name, T& value) {
  using namespace reflect_detail;
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                std::is_same_v<T, Quat>) {
    r.Field(name, value);
  } else if constexpr (std::is_same_v<T, BoundEvent>) {
    r.Event(name, value);
  } else if constexpr (NamedEnum<T>) {
    int v = static_cast<int>(value);
    const auto& names = EnumNames<T>::names;
    r.EnumField(name, v, names.data(), static_cast<int>(names.size()));
    value = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, SceneObject*>) {
    r.ObjectRef(name, [&value](SceneObject* o) { value = o; });
  } else if constexpr (std::is_same_v<T, Transform*>) {
    r.ObjectRef(name, [&value](SceneObject* o) { value = o ? &o->transform() : nullptr; });
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
    using C = std::remove_pointer_t<T>;
    r.ComponentRef(name, C::kTypeName, [&value](SceneObject& o) {
      value = o.GetComponent<C>();
      return value != nullptr;
    });
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<Asset, std::remove_const_t<std::remove_pointer_t<T>>>) {
    using A = std::remove_const_t<std::remove_pointer_t<T>>;
    r.AssetRef(name, A::kTypeName, [&value](Asset& a) {
      value = dynamic_cast<A*>(&a);
      return value != nullptr;
    });
  } else if constexpr (IsVector<T>::value) {
    size_t count = 0;
    if (!r.BeginList(name, count)) return;
    // Sized once, before any element is read: deferred reference assignments
    // keep the addresses of the elements.
    value.clear();
    value.resize(count);
    for (size_t i = 0; i < count; ++i) {
      r.BeginElement(i);
      ReflectField(r, nullptr, value[i]);
      r.EndElement();
    }
    r.EndList();
  } else if constexpr (IsArray<T>::value) {
    size_t count = 0;
    if (!r.BeginList(name, count)) return;
    for (size_t i = 0; i < count && i < value.size(); ++i) {
      r.BeginElement(i);
      ReflectField(r, nullptr, value[i]);
      r.EndElement();
    }
    r.EndList();
  } else if constexpr (Record<T>) {
    if (!r.BeginObject(name)) return;
    value.Reflect(r);
    r.EndObject();
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be read from editor data");
  }
}

// Names a field by its identifier, which is its editor name:
//   GF_FIELD(r, MaxProduct);
#define GF_FIELD(reflector, field) ::gf::ReflectField(reflector, #field, field)

}  // namespace gf
