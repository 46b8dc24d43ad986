#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace gf {

class World;

// A perspective camera at its object's transform, looking along +z with +y
// up. The one the game is seen through is the enabled camera on an active
// object tagged "MainCamera" (the follow camera moves that object).
class Camera : public Component {
  GF_COMPONENT(Camera)

 public:
  float fieldOfView = 40.0f;  // vertical, degrees (1..179)
  float nearClip = 0.3f;      // world units, > 0
  float farClip = 500.0f;     // world units, > nearClip
  Color clearColor{0.55f, 0.80f, 0.95f, 1.0f};

  // The main camera of `world` (the first enabled one tagged "MainCamera");
  // null when there is none.
  static Camera* Main(const World& world);
  // Of the current world.
  static Camera* Main();

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

  ~Camera() override { LiveList<Camera>::Remove(liveSlot_); }

 protected:
  void OnEnable() override { LiveList<Camera>::Add(this, liveSlot_); }
  void OnDisable() override { LiveList<Camera>::Remove(liveSlot_); }

 private:
  friend class LiveList<Camera>;
  std::ptrdiff_t liveSlot_ = -1;
};

}  // namespace gf
