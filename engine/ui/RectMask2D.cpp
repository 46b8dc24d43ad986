/*
 * Tells the UI system that something changed when this clip is enabled or disabled.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void RectMask2D::OnEnable() {
  UiSystem::NotifyChanged();
}
void RectMask2D::OnDisable() {
  UiSystem::NotifyChanged();
}

GF_REGISTER_COMPONENT(RectMask2D);

}  // namespace gf
