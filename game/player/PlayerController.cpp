/*
 * Each frame reads the joystick's direction and turns it into a move through the controller, a
 * facing and one animator float. Farm status events arrive through the dispatcher while the
 * component is enabled; they swap the visible tool and rescale the walking speed that the next
 * frames use. The status handler and the speed bonus meet in two shared fields, speedIncrease and
 * _speed.
 */
#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterMover.h"
#include "game/core/AnimatorParams.h"
#include "game/core/EventDispatcher.h"
#include "game/player/Joystick.h"

namespace gf {

void PlayerController::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::OnChangeAnimPlayer,
      Observer::EventCallback::Of(this, &PlayerController::ChangeStatus));
}

void PlayerController::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::OnChangeAnimPlayer,
      Observer::EventCallback::Of(this, &PlayerController::ChangeStatus));
}

void PlayerController::Start() {
  _speed = speed + speedIncrease;
}

void PlayerController::Update() {
  const float dt = Time::deltaTime();
  const Vec2 d = joystick ? joystick->direction : Vec2(0, 0);

  float v;
  // With no controller the character counts as grounded, so the heading still follows the stick.
  if (!controller || controller->isGrounded()) {
    moveDirection = Vec3(d.x, 0, d.y);
    v = 0;
  } else {
    v = moveDirection.y;  // airborne: keep the last grounded heading
  }
  // The y part carries the fall speed from frame to frame; a grounded frame starts again from 0,
  // so a landing drops what had built up.
  moveDirection.y = v + gravity * dt;
  if (controller) {
    controller->Move(Vec3(moveDirection.x * _speed * dt, (v + gravity * dt) * _speed * dt,
                          moveDirection.z * _speed * dt));
  }

  const Vec3 heading(d.x, 0, d.y);
  // A zero heading has no direction to look along, so a standing character keeps its last facing.
  if (glm::length2(heading) > 0) transform().SetRotation(LookRotation(heading));

  // Walking climbs from 0 to 1 in about 0.2 seconds, at 5 per second. Stopping fades from 1 to 0
  // in about a second, because each walking frame sets smoothIdle back to 1.
  if (glm::length2(d) < 1e-10f) {
    smoothMove = 0;
    if (smoothIdle > 0) smoothIdle -= dt;
    if (anim) anim->SetFloat(anim_param::kVelocity, smoothIdle);
  } else {
    if (smoothMove < 1)
      smoothMove += 5 * dt;
    else
      smoothMove = 1;
    if (anim) anim->SetFloat(anim_param::kVelocity, smoothMove);
    smoothIdle = 1;
  }
}

// A payload of another type is ignored. The tools are hidden first, so one at most is left
// showing. Repeating the current status fires no new trigger but sets tool and speed again.
void PlayerController::ChangeStatus(const std::any& payload) {
  const StatusPlayer* s = std::any_cast<StatusPlayer>(&payload);
  if (!s) return;
  for (SceneObject* tool : FarmTools)
    if (tool) tool->SetActive(false);
  if (*s != currentStatusPlayer) {
    if (anim) anim->SetTrigger(EnumNames<StatusPlayer>::names[static_cast<size_t>(*s)]);
    currentStatusPlayer = *s;
  }
  switch (*s) {
    case StatusPlayer::gieohat:
    case StatusPlayer::thuhoach:
    case StatusPlayer::tuoinuoc: {
      // The enum order must match the array order: thuhoach is 3, less gieohat's 2, giving slot 1.
      SceneObject* tool =
          FarmTools[static_cast<size_t>(*s) - static_cast<size_t>(StatusPlayer::gieohat)];
      if (tool) tool->SetActive(true);
      _speed = (speed + speedIncrease) * 0.5f;  // half speed while working a field
      break;
    }
    case StatusPlayer::none:
    case StatusPlayer::free:
      _speed = speed + speedIncrease;
      break;
  }
}

// The bonus is half the base speed, not a doubling: speed 5 gives speedIncrease 2.5 and _speed
// 7.5. Keeping it in speedIncrease lets ChangeStatus work it into later speeds, 3.75 in a field
// and 7.5 after.
void PlayerController::DoubleSpeed(bool _x2) {
  if (_x2) {
    speedIncrease = speed * 0.5f;
    _speed = speed * 1.5f;
  } else {
    speedIncrease = 0;
    _speed = speed;
  }
}

void PlayerController::SidePos() {
  if (controller) controller->Move(Vec3(2.5f, 0, 0));
}

void PlayerController::Reflect(Reflector& r) {
  GF_FIELD(r, joystick);
  GF_FIELD(r, controller);
  GF_FIELD(r, anim);
  GF_FIELD(r, speed);
  GF_FIELD(r, gravity);
  GF_FIELD(r, FarmTools);
}

GF_REGISTER_COMPONENT(PlayerController);
GF_REGISTER_METHODS(PlayerController, { r.Method("SidePos", &PlayerController::SidePos); });

}  // namespace gf
