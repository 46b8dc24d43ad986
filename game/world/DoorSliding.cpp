#include "game/world/DoorSliding.h"

#include <cmath>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

namespace gf {
namespace {

TweenHandle SlideLocalX(Transform& leaf, float x, float duration) {
  Transform* t = &leaf;
  return tween::To(
      leaf.gameObject(), [t] { return t->localPosition().x; },
      [t](float v) {
        Vec3 p = t->localPosition();
        p.x = v;
        t->SetLocalPosition(p);
      },
      x, duration);
}

}  // namespace

bool DoorSliding::Opens(const Collider& body) {
  return body.CompareTag("Customer") || body.CompareTag("MainPlayer");
}

void DoorSliding::Start() {
  if (doorR) initialXPos = doorR->localPosition().x;
}

void DoorSliding::SlideTo(float rightX) {
  // One tween per leaf at a time: a new slide replaces the running one from
  // where the leaf stands.
  tween::Kill(right_);
  tween::Kill(left_);
  if (doorR) right_ = SlideLocalX(*doorR, rightX, duration);
  if (doorL) left_ = SlideLocalX(*doorL, -rightX, duration);
}

void DoorSliding::FixedUpdate() {
  if (opening_ && !stayed_) {
    opening_ = false;
    SlideTo(initialXPos);
  }
  stayed_ = false;
}

void DoorSliding::OnTriggerStay(Collider& other) {
  // Starting the slide once per opening (not every step) keeps the leaves
  // on one tween each; a body still inside after another left reopens it.
  if (!Opens(other)) return;
  stayed_ = true;
  if (opening_) return;
  opening_ = true;
  SlideTo(initialXPos * 2.5f);
}

void DoorSliding::OnTriggerExit(Collider& other) {
  if (!Opens(other)) return;
  opening_ = false;
  SlideTo(initialXPos);
}

void DoorSliding::Reflect(Reflector& r) {
  GF_FIELD(r, doorR);
  GF_FIELD(r, doorL);
  GF_FIELD(r, duration);
}

void DoorSliding::Validate(std::vector<FieldProblem>& problems) const {
  if (!doorR) problems.push_back({"doorR", "must name the right leaf"});
  if (!doorL) problems.push_back({"doorL", "must name the left leaf"});
  if (!std::isfinite(duration) || duration < 0 || duration > 60)
    problems.push_back({"duration", "must be from 0 to 60 seconds"});
}

GF_REGISTER_COMPONENT(DoorSliding);

}  // namespace gf
