#pragma once

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

namespace gf {

class Image;
class Transform;

// The drive-through car to the other map. The player boards by standing in
// its zone until the ring fills (2 s); then the player vanishes, the car
// drives to `target` and the game state turns to the other map, whose scene
// the HUD loads.
class CarChangeMap : public Component {
  GF_COMPONENT(CarChangeMap)

 public:
  static constexpr float kFillSeconds = 2.0f;
  static constexpr float kDepartDelay = 0.3f;
  static constexpr float kDriveSeconds = 2.0f;

  Transform* target = nullptr;
  Transform* Car = nullptr;
  Image* imgFill = nullptr;

  bool departed() const { return departed_; }

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void SetFill(float amount);
  void Depart();
  void Arrive();

  TweenHandle fill_;
  bool departed_ = false;
};

}  // namespace gf
