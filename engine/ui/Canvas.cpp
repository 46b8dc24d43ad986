#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace gf {

CanvasScaler* Canvas::scaler() {
  const size_t count = gameObject().components().size();
  if (scalerFor_ != count) {
    scaler_ = GetComponent<CanvasScaler>();
    scalerFor_ = count;
  }
  return scaler_;
}

const Canvas& Canvas::Fresh() const {
  if (const UiSystem* ui = registeredWith_ ? registeredWith_ : UiSystem::Current())
    ui->EnsureLaidOut();
  return *this;
}

void Canvas::OnEnable() {
  registeredWith_ = UiSystem::Current();
  if (registeredWith_) registeredWith_->Register(*this);
}

void Canvas::OnDisable() {
  if (registeredWith_) registeredWith_->Unregister(*this);
  registeredWith_ = nullptr;
}

void Canvas::Reflect(Reflector& r) {
  GF_FIELD(r, renderMode);
  GF_FIELD(r, sortingOrder);
}

GF_REGISTER_COMPONENT(Canvas);

}  // namespace gf
