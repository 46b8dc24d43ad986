#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/loader/RefTarget.h"
#include "engine/core/Reflector.h"

namespace gf {

class AssetTable;

// Reads editor fields from a JSON object. Absent fields keep their defaults;
// present fields of the wrong kind and fields the class does not have are
// errors. The first error stops reading and is kept in error().
class JsonReflector final : public Reflector {
 public:
  struct Context {
    std::string file;        // "content/scenes/map1.json"
    std::string objectPath;  // "#Shop/StallTomato"
    std::string typeName;    // "StallController"
    SceneObject* owner = nullptr;
    SceneObject* fileRoot = nullptr;
    const AssetTable* assets = nullptr;
    PendingRefs* refs = nullptr;        // null: references are not allowed
    const Component* holder = nullptr;  // whose fields these are
    // The node sets fields read before (a prefab copy's "set"): each field it
    // names drops the references recorded for the field's old value.
    bool replaces = false;
  };

  JsonReflector(const nlohmann::json& node, Context context);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Reports keys of the top object that no field read, except `allowed`.
  void CheckUnknownKeys(const std::set<std::string>& allowed);

  void Field(const char* name, bool& value) override;
  void Field(const char* name, int& value) override;
  void Field(const char* name, float& value) override;
  void Field(const char* name, double& value) override;
  void Field(const char* name, std::string& value) override;
  void Field(const char* name, Vec2& value) override;
  void Field(const char* name, Vec3& value) override;
  void Field(const char* name, Vec4& value) override;
  void Field(const char* name, Quat& value) override;
  void EnumField(const char* name, int& value, const char* const* names, int count) override;
  void Event(const char* name, BoundEvent& event) override;
  void ObjectRef(const char* name, std::function<void(SceneObject*)> assign) override;
  void ComponentRef(const char* name, const char* typeName,
                    std::function<bool(SceneObject&)> assign) override;
  void AssetRef(const char* name, const char* typeName,
                std::function<bool(Asset&)> assign) override;
  bool BeginList(const char* name, size_t& count) override;
  void BeginElement(size_t index) override;
  void EndElement() override;
  void EndList() override;
  bool BeginObject(const char* name) override;
  void EndObject() override;

 private:
  struct Frame {
    const nlohmann::json* node;
    std::string label;  // "listMaterial[2]"
    std::set<std::string> visited;
    bool inList = false;  // in an element of a list: all of it is new
  };

  // The node a field names, or null when absent (or after an error). A
  // record is read into, not replaced: `replacing` is false for it.
  const nlohmann::json* Take(const char* name, std::string& label, bool replacing = true);
  void Fail(const std::string& label, const std::string& message);
  std::string Where(const std::string& label) const;
  bool ReadNumber(const nlohmann::json& node, const std::string& label, double& out);
  bool ReadFloat(const nlohmann::json& node, const std::string& label, float& out);
  template <int N>
  bool ReadVector(const char* name, float (&out)[N]);
  void CheckUnknown(const Frame& frame, const std::set<std::string>& allowed);
  void AddRef(PendingRef ref, const std::string& label);

  Context context_;
  size_t mark_ = 0;  // references before this are older than this node
  std::vector<Frame> frames_;
  std::string error_;
};

}  // namespace gf
