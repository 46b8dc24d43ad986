#pragma once

#include <any>
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/player/StatusPlayer.h"

namespace gf {

class Animator;
class CharacterMover;
class Joystick;
class SceneObject;

// The player character: turns the joystick's direction into movement on the
// ground at the current speed, faces the way it walks, drives the animator's
// "velocity" blend, and holds the farm tool crop fields announce.
class PlayerController : public Component {
  GF_COMPONENT(PlayerController)

 public:
  Joystick* joystick = nullptr;
  CharacterMover* controller = nullptr;
  Animator* anim = nullptr;
  float smoothIdle = 1;
  float smoothMove = 0;
  float speed = 5;  // world units per second
  float gravity = -9.81f;
  float _speed = 0;  // current effective speed
  float speedIncrease = 0;
  Vec3 moveDirection{0, 0, 0};
  StatusPlayer currentStatusPlayer = StatusPlayer::none;
  std::array<SceneObject*, 3> FarmTools{};  // planting, harvesting, watering

  // Topic OnChangeAnimPlayer: the payload is a StatusPlayer.
  void ChangeStatus(const std::any& payload);
  void DoubleSpeed(bool _x2);
  // Pushes the character 2.5 units along +x in one move.
  void SidePos();

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
};

}  // namespace gf
