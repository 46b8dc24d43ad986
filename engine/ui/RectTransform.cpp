#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"

#include "engine/core/Reflector.h"

namespace gf {

void RectTransform::Reflect(Reflector& r) {
  GF_FIELD(r, anchorMin);
  GF_FIELD(r, anchorMax);
  GF_FIELD(r, pivot);
  GF_FIELD(r, anchoredPosition);
  GF_FIELD(r, sizeDelta);
}

GF_REGISTER_COMPONENT(RectTransform);

}  // namespace gf
