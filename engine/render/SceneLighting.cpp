/*
 * Turns a world's light component into the plain settings the renderer reads, falling back to
 * defaults when the world has none enabled.
 */
#include "engine/render/SceneLighting.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

GF_REGISTER_COMPONENT(SceneLighting);

LightingSettings SceneLighting::Settings() const {
  LightingSettings s;
  s.sunDirection = glm::normalize(EulerDegrees(sunAngles) * Vec3(0, 0, 1));
  s.sunColor = sunColor;
  s.skyColor = skyColor;
  s.groundColor = groundColor;
  s.shadowStrength = Clamp01(shadowStrength);
  return s;
}

LightingSettings SceneLighting::For(const World& world) {
  // The list mixes components of all worlds, so each is matched by its world's address and the
  // first match wins.
  for (SceneLighting* l : LiveList<SceneLighting>::items())
    if (&l->world() == &world) return l->Settings();
  return LightingSettings{};
}

void SceneLighting::Reflect(Reflector& r) {
  GF_FIELD(r, sunAngles);
  GF_FIELD(r, sunColor);
  GF_FIELD(r, skyColor);
  GF_FIELD(r, groundColor);
  GF_FIELD(r, shadowStrength);
}

}  // namespace gf
