#pragma once

#include <any>
#include <functional>

#include "engine/core/Component.h"

namespace gf {

class BaseUI;
class Button;

// The popup a pay-to-unlock zone calls up when the player stands on it with
// no money left: a rewarded video completes the unlock at once. It keeps the
// newest offer's action and runs it once, after the video; the player's
// control is off while the popup is up and back once it goes, either way.
class PanelUnlockByAds : public Component {
  GF_COMPONENT(PanelUnlockByAds)

 public:
  BaseUI* popup = nullptr;  // taken from this object at start-up
  Button* btnReward = nullptr;
  std::function<void()> _completeAds;

  // Payload: a MessageUnlockByAds. Shows the popup and keeps the action; a
  // payload of another type is logged and ignored.
  void OnRewardUnlockByAds(const std::any& payload);
  // The watch button: a video, then the kept action, the popup hidden and
  // control back. Nothing happens without the ad facade.
  void ButtonAds();
  // The close control: control back, the zone left locked.
  void onClose();

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gf
