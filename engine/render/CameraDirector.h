#pragma once

#include "engine/core/Math.h"

namespace gf {

class World;

// The view a frame is drawn from.
struct CameraView {
  Vec3 position{0, 10, -14};
  Quat rotation = EulerDegrees(Vec3(35, 0, 0));
  float fieldOfView = 40.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 500.0f;
  Color clearColor{0.55f, 0.80f, 0.95f, 1.0f};
  bool hasCamera = false;  // false: the world has neither main camera nor rig

  // Left-handed view (x right, y up, z forward) and projection to GL clip space.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
};

// Chooses the view of each frame: the main camera, or an enabled CameraRig,
// blended over the rig's blendSeconds (smoothstep) when a rig is enabled or
// disabled. Call Update once per drawn frame.
class CameraDirector {
 public:
  // `deltaTime`: game seconds since the last update.
  const CameraView& Update(const World& world, float deltaTime);
  const CameraView& view() const { return view_; }
  // 0: the main camera's view, 1: the rig's; in between while blending.
  float rigWeight() const { return weight_; }

 private:
  CameraView view_;
  CameraView rigView_;
  float weight_ = 0;
  float blendSeconds_ = 0;
  bool started_ = false;
};

}  // namespace gf
