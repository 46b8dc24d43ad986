#include "game/world/DoorRotate.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace gf {

bool DoorRotate::Opens(const Collider& body) {
  return body.CompareTag("Customer") || body.CompareTag("MainPlayer") ||
         body.CompareTag("CarrierStaff");
}

void DoorRotate::Start() {
  anim = gameObject().GetComponent<Animator>();
  if (!anim) anim = gameObject().GetComponentInChildren<Animator>();
}

void DoorRotate::SetOpen(bool open) {
  if (isOpen == open) return;
  isOpen = open;
  if (anim) anim->SetBool("open", open);
}

void DoorRotate::FixedUpdate() {
  // Runs before this step's trigger calls: no stay since the last one means
  // nobody is left in the doorway.
  if (!stayed_) SetOpen(false);
  stayed_ = false;
}

void DoorRotate::OnTriggerStay(Collider& other) {
  if (!Opens(other)) return;
  stayed_ = true;
  SetOpen(true);
}

void DoorRotate::OnTriggerExit(Collider& other) {
  if (Opens(other)) SetOpen(false);
}

GF_REGISTER_COMPONENT(DoorRotate);

}  // namespace gf
