#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"

namespace gf {

class Transform;

// A second camera position that takes over the view while it is enabled on
// an active object (the overview camera). It looks along its own object's
// rotation at `follow` (plus `offset`) from `distance` away; without a follow
// point it views from its own transform. Enabling blends the view from the
// main camera to the rig over `blendSeconds`; disabling blends back. When
// several are enabled the one enabled last wins.
class CameraRig : public Component {
  GF_COMPONENT(CameraRig)

 public:
  Transform* follow = nullptr;
  Vec3 offset{0, 0, 0};       // world units, added to the follow point
  float distance = 18.0f;     // world units back from the framed point
  float fieldOfView = 0;      // degrees; 0 keeps the main camera's
  float blendSeconds = 0.8f;  // game seconds; 0 cuts

  Vec3 ViewPosition() const;
  Quat ViewRotation() const;
  // Grows each time a rig is enabled: the latest enabled rig leads.
  uint64_t activation() const { return activation_; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

  ~CameraRig() override { LiveList<CameraRig>::Remove(liveSlot_); }

 protected:
  void OnEnable() override;
  void OnDisable() override { LiveList<CameraRig>::Remove(liveSlot_); }

 private:
  friend class LiveList<CameraRig>;
  static inline uint64_t activations_ = 0;
  std::ptrdiff_t liveSlot_ = -1;
  uint64_t activation_ = 0;
};

}  // namespace gf
