#include "engine/ui/CanvasGroup.h"

#include "engine/core/TypeRegistry.h"

#include "engine/core/Reflector.h"

namespace gf {

void CanvasGroup::Reflect(Reflector& r) {
  GF_FIELD(r, alpha);
  GF_FIELD(r, interactable);
  GF_FIELD(r, blocksRaycasts);
}

GF_REGISTER_COMPONENT(CanvasGroup);

}  // namespace gf
