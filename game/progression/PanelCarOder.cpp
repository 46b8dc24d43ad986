/*
 * Turns the truck's posted order lines into slot texts, icons, progress fills and a reward sum,
 * then pays that sum out when the order is collected. UpdateUICarOder leaves the sum in money and
 * Pay spends it, so the last update before collecting decides the payout. The flag isComlete
 * steers the rest: CompleteOder sets it, ShowForm picks the buttons by it, HidePopup refuses while
 * it is set, and Pay clears it. The countdown does not come with the order update; it is read from
 * the save while the popup is open.
 */
#include "game/progression/PanelCarOder.h"

#include <algorithm>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CurrencyManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/progression/CarOder.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/EffectManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

void SetActive(SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}

// Checks the child count before asking for the child, so a slot built with fewer children yields
// null instead of an index out of range. Callers test the result.
template <class T>
T* ChildComponent(SceneObject* slot, size_t index) {
  if (!slot || slot->transform().childCount() <= index) return nullptr;
  return slot->transform().GetChild(index)->gameObject().GetComponent<T>();
}

}  // namespace

void PanelCarOder::Awake() {
  if (!popup) popup = GetComponent<BaseUI>();
  // However the popup goes (the back key hides it directly), the camera
  // comes back to the player.
  if (popup)
    popup->eventHide.AddListener([] {
      if (CameraOverview::instance) CameraOverview::instance->HideTarget();
    });
}

// Registration follows the enabled state. OnDisable builds its callback from the same object and
// method so that the removal can match this one. While disabled, the slots and money keep their
// last values.
void PanelCarOder::OnEnable() {
  Observer::EventDispatcher::Instance()->RegisterListener(
      EventID::UpdateUICarOder, Observer::EventCallback::Of(this, &PanelCarOder::UpdateUICarOder));
}

void PanelCarOder::OnDisable() {
  Observer::EventDispatcher::Instance()->RemoveListener(
      EventID::UpdateUICarOder, Observer::EventCallback::Of(this, &PanelCarOder::UpdateUICarOder));
}

void PanelCarOder::UpdateUICarOder(const std::any& payload) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
  // exact: a payload holding a pointer to a non-const vector would be ignored too.
  const auto* lines = std::any_cast<const std::vector<ItemOderCar>*>(&payload);
  if (!lines || !*lines) return;
  const std::vector<ItemOderCar>& oder = **lines;
  const DataProduct* catalogue =
      GameManager::instance ? GameManager::instance->DataProduct : nullptr;
  double reward = 0;
  // The loop runs over slots, not lines: spare slots are hidden, and a line adds to the reward
  // through its slot.
  for (size_t j = 0; j < ItemUIMaterial.size(); ++j) {
    SceneObject* slot = ItemUIMaterial[j];
    if (!slot) continue;
    const bool used = j < oder.size();
    slot->SetActive(used);
    if (!used) continue;
    const ItemOderCar& line = oder[j];
    const ItemProduct* product = catalogue ? catalogue->Find(line.idProduct) : nullptr;
    if (Image* icon = ChildComponent<Image>(slot, 1); icon && product) icon->sprite = product->icon;
    // The reward follows what was delivered, not what was asked for, with a fifth on top: price 10
    // and 5 delivered add 10 * 5 * 1.2 = 60. A product missing from the catalogue adds nothing.
    if (product) reward += static_cast<double>(product->price) * line.totalCurrent * 1.2;
    if (Text* count = ChildComponent<Text>(slot, 0))
      count->SetText(std::to_string(line.totalCurrent) + "/" + std::to_string(line.totalNeed));
    SceneObject* bar =
        slot->transform().childCount() > 2 ? &slot->transform().GetChild(2)->gameObject() : nullptr;
    // 3 of 4 delivered fills 0.75. A line that needs nothing counts as full, which also avoids
    // dividing by zero.
    if (Image* fill = ChildComponent<Image>(bar, 0))
      fill->SetFillAmount(line.totalNeed > 0 ? static_cast<float>(line.totalCurrent) /
                                                   static_cast<float>(line.totalNeed)
                                             : 1.0f);
  }
  money = static_cast<float>(reward);
  if (txtMoney) txtMoney->SetText(CurrencyManager::Convert(money));
}

void PanelCarOder::Update() {
  // Only an open popup is seen; a hidden one does not read the store each frame.
  if (popup && popup->shown()) ShowTimeLeft();
}

void PanelCarOder::ShowTimeLeft() {
  // Without an open order there is no start time to count from, so the labels keep their last
  // text.
  if (PlayerPrefSave::TotalOderCar() <= 0) return;
  const int elapsed = CurrencyManager::Offline(PlayerPrefSave::TimeStartCarOder());
  // Past the end (the collection form can outlast the order) it reads 0s.
  const std::string text = CurrencyManager::ConvertTime(std::max(0, CarOder::timeWait - elapsed));
  // This runs every frame while the popup is open; comparing first means a label is set again only
  // when its text changes.
  if (txtTimeOut && txtTimeOut->text != text) txtTimeOut->SetText(text);
  if (txtTimeOut2 && txtTimeOut2->text != text) txtTimeOut2->SetText(text);
}

void PanelCarOder::ShowForm() {
  SetActive(btnClose, !isComlete);
  SetActive(btnNotCollect, !isComlete);
  SetActive(btnCollect, isComlete);
  SetActive(btnCollectReward, isComlete);
}

void PanelCarOder::OpenPopup() {
  ShowForm();
  if (popup) popup->ShowPopup();
  // Without a scene-set target the camera looks at the truck itself.
  const Transform* target = targetViewCam;
  if (!target && CameraOverview::instance && CarOder::instance)
    target = &CarOder::instance->transform();
  if (CameraOverview::instance && target) CameraOverview::instance->ShowTarget(target);
  // Fills the time at once, so the labels do not show the text of the previous opening until the
  // next Update.
  ShowTimeLeft();
}

void PanelCarOder::HidePopup() {
  if (isComlete) return;
  if (popup) popup->HidePopup();
  if (CameraOverview::instance) CameraOverview::instance->HideTarget();
}

void PanelCarOder::CompleteOder() {
  // Must be set before OpenPopup, whose ShowForm reads it to choose between the browse and
  // collection buttons.
  isComlete = true;
  OpenPopup();
}

void PanelCarOder::Collect() {
  // Pay clears the flag, so a second press after the payout does nothing.
  if (!isComlete) return;
  Pay(1, 10);
}

void PanelCarOder::CollectReward() {
  if (!isComlete) return;
  // Without an ad manager the flag stays set and the popup stays open, so the plain Collect is
  // still available.
  if (!AdmobManager::instance) {
    if (NotiManager::instance)
      NotiManager::instance->ShowNoti(
          LanguageManager::instance ? LanguageManager::instance->GetValueLanguage(14) : "");
    return;
  }
  AdmobManager::instance->ShowReward(
      [this] {
        // Checked again because the callback can come after the order was already collected;
        // without this the same order could be paid twice.
        if (isComlete) Pay(3, 20);
      },
      [] {
        if (NotiManager::instance)
          NotiManager::instance->ShowNoti(
              LanguageManager::instance ? LanguageManager::instance->GetValueLanguage(14) : "");
      },
      "oder car");
}

void PanelCarOder::Pay(double factor, int icons) {
  // Cleared before HidePopup, which would otherwise return early and leave the popup open.
  isComlete = false;
  HidePopup();
  if (GameManager* gm = GameManager::instance) {
    // The statistic takes the change in the balance rather than the amount requested. With money
    // at 60 and a factor of 3, ChangeMoney is asked for 180.
    const double before = PlayerPrefSave::Money();
    gm->ChangeMoney(static_cast<double>(money) * factor, true);
    GameStats::moneyRewarded += PlayerPrefSave::Money() - before;
  }
  ++GameStats::truckOrdersCompleted;
  if (EffectManager::instance) EffectManager::instance->SpawnMoneyUI(icons);
  // Sent last, when the reward has already been paid, so nothing the truck does in response can
  // alter this payout.
  if (CarOder::instance) CarOder::instance->ChangeStatusCar(StatusCarOder::PayOder);
}

void PanelCarOder::Reflect(Reflector& r) {
  GF_FIELD(r, popup);
  GF_FIELD(r, targetViewCam);
  GF_FIELD(r, txtTimeOut);
  GF_FIELD(r, txtTimeOut2);
  GF_FIELD(r, txtMoney);
  GF_FIELD(r, btnClose);
  GF_FIELD(r, btnCollect);
  GF_FIELD(r, btnNotCollect);
  GF_FIELD(r, btnCollectReward);
  GF_FIELD(r, ItemUIMaterial);
}

GF_REGISTER_COMPONENT(PanelCarOder);
GF_REGISTER_METHODS(PanelCarOder, {
  r.Method("OpenPopup", &PanelCarOder::OpenPopup);
  r.Method("HidePopup", &PanelCarOder::HidePopup);
  r.Method("Collect", &PanelCarOder::Collect);
  r.Method("CollectReward", &PanelCarOder::CollectReward);
});

}  // namespace gf
