#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

// A float that bobs up and down about where it was created, each at its own
// phase (drawn from the game's seeded random, so a seed gives the same pond).
class WaterBob : public Component {
  GF_COMPONENT(WaterBob)

 public:
  float height = 0.1f;
  float period = 1;
  Vec3 initialPosition{0, 0, 0};
  float offset = 0;  // in [−1, 1]

  // The position at game time `time`.
  Vec3 PositionAt(double time) const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace gf
