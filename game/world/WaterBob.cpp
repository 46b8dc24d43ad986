/*
 * Moves an object up and down on a sine wave. Awake takes the centre and a random offset, and
 * every Update works out the position afresh from these and the game time, so no error adds up
 * over the frames.
 */
#include "game/world/WaterBob.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

void WaterBob::Awake() {
  initialPosition = transform().position();
  offset = Random::Range(-1.0f, 1.0f);
}

Vec3 WaterBob::PositionAt(double time) const {
  // The offset is added before the scaling, so it shifts the phase by at most |period| radians. A
  // larger period bobs faster: one cycle takes 2π / |period|, about 6.28 at the default 1.
  const double s = std::sin((time + offset) * period);
  return initialPosition - Vec3(0, 1, 0) * static_cast<float>(s * height);
}

void WaterBob::Update() {
  transform().SetPosition(PositionAt(Time::time()));
}

void WaterBob::Reflect(Reflector& r) {
  GF_FIELD(r, height);
  GF_FIELD(r, period);
}

void WaterBob::Validate(std::vector<FieldProblem>& problems) const {
  // NaN compares false with everything, so the range test alone would let it through.
  if (!std::isfinite(height) || std::fabs(height) > 100)
    problems.push_back({"height", "must be a finite number from -100 to 100"});
  if (!std::isfinite(period) || std::fabs(period) > 1000)
    problems.push_back({"period", "must be a finite number from -1000 to 1000"});
}

GF_REGISTER_COMPONENT(WaterBob);

}  // namespace gf
