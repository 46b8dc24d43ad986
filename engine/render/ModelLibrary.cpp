/*
 * Looks models up by name through an index of positions into the models vector, and checks loaded
 * data for mistakes. Reflect fills the vector and then rebuilds the index, so Find works as soon
 * as loading ends. Validate reads the vector rather than the index and gathers problems without
 * stopping at the first.
 */
#include "engine/render/ModelLibrary.h"

#include <set>

#include "engine/anim/Pose.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

GF_REGISTER_ASSET(ModelLibrary);

const ModelDef* ModelLibrary::Find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &models[it->second];
}

void ModelLibrary::Reflect(Reflector& r) {
  GF_FIELD(r, models);
  Index();
}

void ModelLibrary::Index() {
  index_.clear();
  // emplace keeps the first entry, so with duplicate names at 2 and 5, Find returns model 2.
  for (size_t i = 0; i < models.size(); ++i) index_.emplace(models[i].name, i);
}

void ModelLibrary::Validate(std::vector<FieldProblem>& problems) const {
  std::set<std::string> seen;
  for (size_t m = 0; m < models.size(); ++m) {
    const ModelDef& model = models[m];
    const std::string where = "models[" + std::to_string(m) + "]";
    if (model.name.empty()) problems.push_back({where + ".name", "a model needs a name"});
    if (!seen.insert(model.name).second)
      problems.push_back({where + ".name", "\"" + model.name + "\" is defined twice"});
    if (model.parts.empty())
      problems.push_back({where + ".parts", "\"" + model.name + "\" has no parts"});
    for (size_t p = 0; p < model.parts.size(); ++p) {
      const ModelPart& part = model.parts[p];
      const std::string at = where + ".parts[" + std::to_string(p) + "]";
      // Negating the comparison also catches NaN, which fails every test against 0. Planes are
      // left to the next check, which ignores y.
      if (!(part.size.x > 0 && part.size.y > 0 && part.size.z > 0) &&
          part.shape != MeshShape::plane)
        problems.push_back({at + ".size", "every side must be above 0"});
      if (part.shape == MeshShape::plane && !(part.size.x > 0 && part.size.z > 0))
        problems.push_back({at + ".size", "a plane needs x and z above 0"});
      // An index of 0 is refused along with negative ones.
      if (!part.pose.empty() && Pose::FindPart(part.pose) <= 0)
        problems.push_back(
            {at + ".pose",
             "\"" + part.pose +
                 "\" is not a pose part (body, head, armL, armR, legL, legR, lid, hinge)"});
    }
    for (size_t j = 0; j < model.joints.size(); ++j)
      if (Pose::FindPart(model.joints[j].name) <= 0)
        problems.push_back({where + ".joints[" + std::to_string(j) + "].name",
                            "\"" + model.joints[j].name + "\" is not a pose part"});
  }
}

}  // namespace gf
