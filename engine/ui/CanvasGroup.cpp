#include "engine/ui/CanvasGroup.h"

#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

void CanvasGroup::Reflect(Reflector& r) {
  GF_FIELD(r, alpha);
  GF_FIELD(r, interactable);
  GF_FIELD(r, blocksRaycasts);
  GF_FIELD(r, ignoreParentGroups);
}

void CanvasGroup::Validate(std::vector<FieldProblem>& problems) const {
  if (alpha < 0 || alpha > 1) problems.push_back({"alpha", "must be between 0 and 1"});
}

GF_REGISTER_COMPONENT(CanvasGroup);

}  // namespace gf
