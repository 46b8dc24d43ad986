#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

void Image::SetFillAmount(float amount) { fillAmount = Clamp01(amount); }

void Image::Reflect(Reflector& r) {
  GF_FIELD(r, sprite);
  GF_FIELD(r, color);
  GF_FIELD(r, imageType);
  GF_FIELD(r, fillMethod);
  GF_FIELD(r, fillAmount);
  GF_FIELD(r, raycastTarget);
}

GF_REGISTER_COMPONENT(Image);

}  // namespace gf
