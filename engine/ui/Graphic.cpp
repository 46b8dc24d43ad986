#include "engine/ui/Graphic.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace gf {

void Graphic::ReflectGraphic(Reflector& r) {
  GF_FIELD(r, color);
  GF_FIELD(r, raycastTarget);
}

void Graphic::OnEnable() {
  UiSystem::NotifyChanged();
}
void Graphic::OnDisable() {
  UiSystem::NotifyChanged();
}

}  // namespace gf
