#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

// Turns its object about its own axes for as long as it is enabled: a
// matched card's face, a coin, a sparkle.
class SpinObject : public Component {
  GF_COMPONENT(SpinObject)

 public:
  Vec3 degreesPerSecond{0, 0, 360};

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Update() override;
};

}  // namespace gf
