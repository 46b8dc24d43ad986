#include "game/rewards/PanelUnlockByAds.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/EventDispatcher.h"
#include "game/core/MessageUnlockByAds.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

constexpr int kLanguageNoVideo = 14;

void SetOffControl(bool off) {
  if (GameManager::instance) GameManager::instance->OffControl = off;
}

}  // namespace

void PanelUnlockByAds::Awake() {
  // Taken this early so an offer posted before this panel's first update
  // still finds its popup.
  popup = GetComponent<BaseUI>();
}

void PanelUnlockByAds::Start() {
  if (!popup) popup = GetComponent<BaseUI>();
  if (btnReward) btnReward->onClick.AddListener([this] { ButtonAds(); });
}

void PanelUnlockByAds::OnEnable() {
  Observer::RegisterListener(
      this, EventID::OnRewardUnlockByAds,
      Observer::EventCallback::Of(this, &PanelUnlockByAds::OnRewardUnlockByAds));
}

void PanelUnlockByAds::OnDisable() {
  if (!Observer::EventDispatcher::HasInstance()) return;
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::OnRewardUnlockByAds,
      Observer::EventCallback::Of(this, &PanelUnlockByAds::OnRewardUnlockByAds));
}

void PanelUnlockByAds::OnRewardUnlockByAds(const std::any& payload) {
  const auto* message = std::any_cast<MessageUnlockByAds>(&payload);
  if (!message) {
    Log::Warning("unlock-by-video offer without a MessageUnlockByAds payload; ignored");
    return;
  }
  // Without its popup the offer could not be seen or closed, and the player
  // would be left without control.
  if (!popup) {
    Log::Warning(gameObject().Path() + ": PanelUnlockByAds needs a BaseUI on its object");
    return;
  }
  popup->ShowPopup();
  _completeAds = message->action;
  SetOffControl(true);
}

void PanelUnlockByAds::ButtonAds() {
  if (!AdmobManager::instance) return;
  AdmobManager::instance->ShowReward(
      [this] {
        // Taken out before it runs: a second press must not unlock twice.
        std::function<void()> action = std::move(_completeAds);
        _completeAds = nullptr;
        if (action) action();
        if (popup) popup->HidePopup();
        SetOffControl(false);
      },
      [] {
        if (NotiManager::instance)
          NotiManager::instance->ShowNoti(
              LanguageManager::instance
                  ? LanguageManager::instance->GetValueLanguage(kLanguageNoVideo)
                  : std::string());
      },
      "unlock by ads");
}

void PanelUnlockByAds::onClose() {
  // A closed panel holds no offer: the next stand on a pad makes a new one.
  _completeAds = nullptr;
  SetOffControl(false);
}

void PanelUnlockByAds::Reflect(Reflector& r) {
  GF_FIELD(r, btnReward);
}

GF_REGISTER_COMPONENT(PanelUnlockByAds);
GF_REGISTER_METHODS(PanelUnlockByAds, {
  r.Method("ButtonAds", &PanelUnlockByAds::ButtonAds);
  r.Method("onClose", &PanelUnlockByAds::onClose);
});

}  // namespace gf
