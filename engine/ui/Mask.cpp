/*
 * Reports a UI change whenever the mask is switched on or off, and exposes showMaskGraphic to the
 * reflector.
 */
#include "engine/ui/Mask.h"

#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void Mask::Reflect(Reflector& r) {
  GF_FIELD(r, showMaskGraphic);
}
void Mask::OnEnable() {
  UiSystem::NotifyChanged();
}
void Mask::OnDisable() {
  UiSystem::NotifyChanged();
}

GF_REGISTER_COMPONENT(Mask);

}  // namespace gf
