/*
 * Connects the map's on-screen buttons and money text to the game's managers. Button methods
 * mostly pass the call on, and changes of map or to the mini-game go through GameStateManager: the
 * methods here only request a state, and the subscription made in OnEnable loads the scene that
 * fits it. The subscription is keyed by this object and must end in OnDisable.
 */
#include "game/ui/UIController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/CurrencyManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/progression/PanelCarOder.h"
#include "game/rewards/AdmobManager.h"
#include "game/shop/CustomerManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/UITextNumber.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf {

void UIController::Start() {
  // The map button needs a TotalMap above 0, the lucky spin a saved value of exactly 1.
  if (btnChangeMap) btnChangeMap->SetActive(PlayerPrefSave::TotalMap() > 0);
  if (btnLuckySpin) btnLuckySpin->SetActive(PlayerPrefSave::LuckySpin() == 1);
}

void UIController::OnEnable() {
  GameStateManager::Subscribe(this, [](GameState current, GameState last, const std::any&) {
    // MiniGame is tested first because the other branches look only at the state being left: going
    // from Map1 to MiniGame would otherwise load Map2. Leaving a state other than Map1 or Map2 for
    // anything but MiniGame loads nothing.
    if (current == GameState::MiniGame)
      SceneController::Load(SceneIndex::kMiniGame);
    else if (last == GameState::Map1)
      SceneController::Load(SceneIndex::kMap2);
    else if (last == GameState::Map2)
      SceneController::Load(SceneIndex::kMap1);
  });
}

void UIController::OnDisable() {
  GameStateManager::Unsubscribe(this);
}

void UIController::ShowWater(bool isShow, std::function<void()> action) {
  if (!btnWater) {
    // Without a button, a hide still runs its action, so the caller's work goes on. A show drops
    // its action, as there is nothing to click.
    if (!isShow && action) action();
    return;
  }
  SceneObject* button = &btnWater->gameObject();
  if (isShow) {
    button->SetActive(true);
    // Handlers are never removed: a later click runs every one added so far.
    btnWater->onClick.AddListener([button, action = std::move(action)] {
      if (action) action();
      button->SetActive(false);
    });
  } else {
    // Hiding leaves the click handlers in place; the action given here runs once, directly, and is
    // not added to them.
    button->SetActive(false);
    if (action) action();
  }
}

void UIController::AddMoney(int money) {
  if (GameManager::instance) GameManager::instance->ChangeMoney(money, true);
}

void UIController::ChangeUiMoney(double startValue, double endValue, bool anim) {
  if (!txtMoney) return;
  // Checked before choosing a form, so a NaN or infinite balance reaches neither the count nor the
  // compact text.
  if (!std::isfinite(startValue) || !std::isfinite(endValue)) {
    Log::Warning("UIController.ChangeUiMoney: the balance is not a number");
    return;
  }
  // Only the end value decides: 12000 to 500 counts down in plain digits, while 9000 to 10000 goes
  // straight to the compact form.
  if (anim && endValue <= 9999)
    txtMoney->CountTo(startValue, endValue, 0.5f, 0.0f, "{0}");
  else
    txtMoney->SetText(CurrencyManager::Convert(endValue));
}

void UIController::StartMiniGame() {
  if (AudioManager::instance) AudioManager::instance->EnterMiniGame();
  AnalyticManager::LogEventMini_Game_Play();
  // Comes last because the state change is what sets off the scene load, through the handler in
  // OnEnable.
  GameStateManager::MiniGame();
}

void UIController::BtnAdsCustomer() {
  if (CustomerManager::instance) CustomerManager::instance->OnAdsCustomer();
}

void UIController::OnChangeMap() {
  GameStateManager::OtherMap();
}

void UIController::Reflect(Reflector& r) {
  GF_FIELD(r, txtMoney);
  GF_FIELD(r, objNoti);
  GF_FIELD(r, notiWorker);
  GF_FIELD(r, notiAnimal);
  GF_FIELD(r, notiMachine);
  GF_FIELD(r, btnUpgrade);
  GF_FIELD(r, btnSkin);
  GF_FIELD(r, btnAdsSpeed);
  GF_FIELD(r, btnAdsIncome);
  GF_FIELD(r, btnMiniGame);
  GF_FIELD(r, btnSetting);
  GF_FIELD(r, btnChangeMap);
  GF_FIELD(r, btnCarOder);
  GF_FIELD(r, btnLuckySpin);
  GF_FIELD(r, btnWater);
  GF_FIELD(r, panelCarOder);
}

GF_REGISTER_COMPONENT(UIController);
GF_REGISTER_METHODS(UIController, {
  r.Method("AddMoney", &UIController::AddMoney);
  r.Method("StartMiniGame", &UIController::StartMiniGame);
  r.Method("BtnAdsCustomer", &UIController::BtnAdsCustomer);
  r.Method("OnChangeMap", &UIController::OnChangeMap);
});

}  // namespace gf
