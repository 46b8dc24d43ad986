#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace gf {

class World;

// The light of a scene: one sun and a sky/ground ambient. A scene without
// this component gets the defaults below (a late-morning farm).
struct LightingSettings {
  Vec3 sunDirection = glm::normalize(Vec3(-0.35f, -0.85f, 0.45f));  // the way the light travels
  Color sunColor{0.47f, 0.45f, 0.40f, 1.0f};
  Color skyColor{0.62f, 0.63f, 0.68f, 1.0f};     // ambient on faces that look up
  Color groundColor{0.46f, 0.43f, 0.40f, 1.0f};  // ambient on faces that look down
  float shadowStrength = 0.35f;                  // darkness of blob shadows, 0..1
};

// Scene-level light settings, on any object of the scene.
class SceneLighting : public Component {
  GF_COMPONENT(SceneLighting)

 public:
  Vec3 sunAngles{55, -35, 0};  // Euler degrees: the sun shines along this rotation's +z
  Color sunColor{0.47f, 0.45f, 0.40f, 1.0f};
  Color skyColor{0.62f, 0.63f, 0.68f, 1.0f};
  Color groundColor{0.46f, 0.43f, 0.40f, 1.0f};
  float shadowStrength = 0.35f;

  LightingSettings Settings() const;
  // The settings of `world`: its first enabled SceneLighting, else defaults.
  static LightingSettings For(const World& world);

  ~SceneLighting() override { LiveList<SceneLighting>::Remove(liveSlot_); }
  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override { LiveList<SceneLighting>::Add(this, liveSlot_); }
  void OnDisable() override { LiveList<SceneLighting>::Remove(liveSlot_); }

 private:
  friend class LiveList<SceneLighting>;
  std::ptrdiff_t liveSlot_ = -1;
};

}  // namespace gf
