#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"

namespace gf {

class SceneObject;
class Transform;

// Briefly takes the view from the player to show something: activates the
// overview rig, glides its follow point from the player to the target, and
// lets go again. One timed showing at a time.
class CameraOverview : public Component {
  GF_COMPONENT(CameraOverview)

 public:
  static inline CameraOverview* instance = nullptr;

  SceneObject* virtualCamera = nullptr;  // the overview rig; active only while showing
  Transform* posCameraFollow = nullptr;
  Subscription disposable;
  bool isViewing = false;

  // 1 s glide, 2 s hold; ignored while a showing runs.
  void ViewTarget(const Transform* target);
  // 1 s glide, then `show`, then a 1 s hold; ignored (show included) while a
  // showing runs.
  void ViewTarget(const Transform* target, std::function<void()> show);
  // Untimed; ends with HideTarget.
  void ShowTarget(const Transform* target);
  void HideTarget();

  // The level-up show of an upgraded object: the camera glides to it and a
  // sparkle (effect 2) plays there for 3 s. Nothing when there is no camera
  // overview; dropped, sparkle included, while another showing runs.
  static void ShowLevelUp(SceneObject& upgraded);

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Glide(const Transform* target, std::function<void()> arrived);
  void ReleaseAfter(double seconds);
};

}  // namespace gf
