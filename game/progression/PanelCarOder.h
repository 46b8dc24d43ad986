#pragma once

#include <any>
#include <vector>

#include "engine/core/Component.h"

namespace gf {

class BaseUI;
class SceneObject;
class Text;
class Transform;

// The popup showing the truck's open order: a slot per line (count, icon,
// progress), the reward so far and the time left. Opened from the HUD it can
// be browsed and closed; opened by the truck on completion it offers the
// reward, or three times it after a video, and cannot be closed until one of
// them is taken.
class PanelCarOder : public Component {
  GF_COMPONENT(PanelCarOder)

 public:
  BaseUI* popup = nullptr;
  // Where the camera looks while open; none: the truck.
  Transform* targetViewCam = nullptr;
  Text* txtTimeOut = nullptr;
  Text* txtTimeOut2 = nullptr;
  Text* txtMoney = nullptr;
  SceneObject* btnClose = nullptr;
  SceneObject* btnCollect = nullptr;
  SceneObject* btnNotCollect = nullptr;
  SceneObject* btnCollectReward = nullptr;
  // Slots: child 0 the "n/m" text, child 1 the icon, child 0 of child 2 the fill.
  std::vector<SceneObject*> ItemUIMaterial;
  float money = 0;  // the reward of what was delivered at the last update
  bool isComlete = false;

  // Shows the popup: the collection form while a completed order waits to be
  // collected (so a popup closed some other way can be reopened from the
  // HUD), else the browse form.
  void OpenPopup();
  // Refused while the collection form is up.
  void HidePopup();
  // The truck found every line full.
  void CompleteOder();
  // Pay the reward (Collect) or three times it after a video (CollectReward)
  // and send the truck away; both only in the collection form.
  void Collect();
  void CollectReward();

  // Topic UpdateUICarOder: a `const std::vector<ItemOderCar>*`.
  void UpdateUICarOder(const std::any& payload);

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowForm();
  void ShowTimeLeft();
  void Pay(double factor, int icons);
};

}  // namespace gf
