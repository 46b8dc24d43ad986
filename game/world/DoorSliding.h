#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

namespace gf {

class Transform;

// A two-leaf sliding door: while a customer or the player stands in its
// doorway the leaves slide out to ±2.5 × the right leaf's closed x, and slide
// back when one leaves. Haulers do not open it. A body that vanishes inside
// sends no exit; the door closes a step after it is gone.
class DoorSliding : public Component {
  GF_COMPONENT(DoorSliding)

 public:
  Transform* doorR = nullptr;
  Transform* doorL = nullptr;
  float duration = 0.5f;
  float initialXPos = 0;  // the right leaf's local x at start-up

  static bool Opens(const Collider& body);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void SlideTo(float rightX);
  TweenHandle right_, left_;
  bool opening_ = false;
  bool stayed_ = false;  // an opener was inside during the last physics step
};

}  // namespace gf
