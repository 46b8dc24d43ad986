/*
 * Adds a small turn to the object on each update, scaled by the frame time so the speed does not
 * depend on the frame rate.
 */
#include "game/ui/SpinObject.h"

#include <cmath>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

void SpinObject::Update() {
  const float dt = static_cast<float>(Time::deltaTime());
  Transform& t = transform();
  // The step multiplies on the right, which makes it a turn about the object's own axes; on the
  // left it would use the parent's. At 360 degrees a second, a 0.02 s frame adds 7.2 degrees.
  t.SetLocalRotation(t.localRotation() * EulerDegrees(degreesPerSecond * dt));
}

void SpinObject::Reflect(Reflector& r) {
  GF_FIELD(r, degreesPerSecond);
}

void SpinObject::Validate(std::vector<FieldProblem>& problems) const {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(degreesPerSecond[i]) || std::fabs(degreesPerSecond[i]) > 1e5f)
      problems.push_back(
          {"degreesPerSecond", "needs finite speeds of at most 100000 degrees a second"});
}

GF_REGISTER_COMPONENT(SpinObject);

}  // namespace gf
