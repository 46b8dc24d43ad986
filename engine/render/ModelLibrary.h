#pragma once

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/ModelPart.h"

namespace gf {

// Every named model of the game (content/data/models.json):
//   { "type": "ModelLibrary", "models": [ { "name": "tomato", "parts": [...] } ] }
// Names are unique; every part has a positive size; poses and joints name
// pose parts ("root" moves the whole model, so no part names it). Read-only
// once loaded.
class ModelLibrary : public Asset {
  GF_ASSET(ModelLibrary)

 public:
  std::vector<ModelDef> models;

  // Replaces the models (a library made in code: tools, tests).
  void SetModels(std::vector<ModelDef> list) {
    models = std::move(list);
    Index();
  }
  // Null when there is no model of that name.
  const ModelDef* Find(std::string_view name) const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 private:
  void Index();
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace gf
