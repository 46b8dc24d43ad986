/*
 * Supplies the lookup and data side of a drawn model: it finds the Animator beside it, exposes its
 * fields to reflection and reports unusable settings. Drawing itself is done elsewhere.
 */
#include "engine/render/ModelRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Pose.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

GF_REGISTER_COMPONENT(ModelRenderer);

const Animator* ModelRenderer::animator() {
  const size_t count = gameObject().components().size();
  // The first call searches, because an object holding this renderer has at least one component
  // while componentsSeen_ starts at 0. A null result is cached too, until another component is
  // added.
  if (count != componentsSeen_) {
    componentsSeen_ = count;
    animator_ = gameObject().GetComponent<Animator>();
  }
  return animator_;
}

void ModelRenderer::Reflect(Reflector& r) {
  GF_FIELD(r, model);
  GF_FIELD(r, parts);
  GF_FIELD(r, castShadow);
  GF_FIELD(r, shadowRadius);
  GF_FIELD(r, tint);
}

void ModelRenderer::Validate(std::vector<FieldProblem>& problems) const {
  if (model.empty() && parts.empty())
    problems.push_back({"model", "names no model and has no parts"});
  // A flat part passes with y at 0 only if it is a plane.
  for (size_t i = 0; i < parts.size(); ++i)
    if (!(parts[i].size.x > 0 && parts[i].size.z > 0 &&
          (parts[i].size.y > 0 || parts[i].shape == MeshShape::plane)))
      problems.push_back({"parts[" + std::to_string(i) + "].size", "every side must be above 0"});
  for (size_t i = 0; i < parts.size(); ++i)
    if (!parts[i].pose.empty() && Pose::FindPart(parts[i].pose) <= 0)
      problems.push_back({"parts[" + std::to_string(i) + "].pose",
                          "\"" + parts[i].pose + "\" is not a pose part"});
  if (shadowRadius < 0) problems.push_back({"shadowRadius", "must not be negative"});
}

}  // namespace gf
