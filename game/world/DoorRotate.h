#pragma once

#include "engine/core/Component.h"

namespace gf {

class Animator;

// A hinged door that swings open while a customer, the player or a hauler
// stands in its doorway and closes when one leaves (someone still inside
// opens it again on the next physics step). The animator's bool "open" is
// set only when the state changes. A body that vanishes inside (a customer
// back in its pool) sends no exit; the door closes a step after it is gone.
class DoorRotate : public Component {
  GF_COMPONENT(DoorRotate)

 public:
  Animator* anim = nullptr;  // taken at start-up: on this object, else below it
  bool isOpen = false;

  // The tags of the bodies that open the door.
  static bool Opens(const Collider& body);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void SetOpen(bool open);
  bool stayed_ = false;  // an opener was inside during the last physics step
};

}  // namespace gf
