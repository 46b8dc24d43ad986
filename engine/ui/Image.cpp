/*
 * Lets code change how much of a picture shows and fit its element to the sprite, and exposes the
 * fields for reflection and validation.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void Image::SetFillAmount(float amount) {
  fillAmount = Clamp01(amount);
}

void Image::SetNativeSize() {
  UiSystem* ui = UiSystem::Current();
  RectTransform* rt = GetComponent<RectTransform>();
  Vec2 size;
  if (!ui || !rt || !ui->SpriteSize(sprite, size)) return;
  // Under stretched anchors sizeDelta adds to the parent's span, so the anchors are joined first;
  // a 64 by 32 sprite then gives exactly that size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = size;
}

void Image::Reflect(Reflector& r) {
  GF_FIELD(r, sprite);
  ReflectGraphic(r);
  GF_FIELD(r, imageType);
  GF_FIELD(r, fillMethod);
  GF_FIELD(r, fillAmount);
  GF_FIELD(r, fillOrigin);
  GF_FIELD(r, fillClockwise);
  GF_FIELD(r, preserveAspect);
}

void Image::Validate(std::vector<FieldProblem>& problems) const {
  if (fillAmount < 0 || fillAmount > 1)
    problems.push_back({"fillAmount", "must be between 0 and 1"});
  // The check runs whatever imageType is; an origin of 2 passes for Radial360 but fails for
  // Horizontal.
  const int origins = fillMethod == FillMethod::Radial360 ? 4 : 2;
  if (fillOrigin < 0 || fillOrigin >= origins)
    problems.push_back({"fillOrigin", fillMethod == FillMethod::Radial360
                                          ? "must be 0..3 for a radial fill"
                                          : "must be 0 or 1 for a straight fill"});
}

GF_REGISTER_COMPONENT(Image);
GF_REGISTER_METHODS(Image, { r.Method("SetFillAmount", &Image::SetFillAmount); });

}  // namespace gf
