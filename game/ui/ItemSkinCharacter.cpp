/*
 * Turns taps on a skin tile into a purchase or a change of the worn skin, and redraws the tiles to
 * match. Init copies a skin into the tile and draws it; Onclick then pays, asks for a video or
 * wears the skin, and success in each case comes down to saving a new current id. The
 * OnUpdateUISkin event reaches the enabled tiles, and each compares its own id with the saved one,
 * settles and saves its state and redraws. The id must therefore be saved before the event is
 * posted.
 */
#include "game/ui/ItemSkinCharacter.h"

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {
// Positions in the language table, not the rows' id fields, so reordering the table changes which
// text appears.
constexpr int kRowFree = 9;
constexpr int kRowVideoNotAvailable = 14;
constexpr int kRowNotEnoughMoney = 15;

std::string Row(int id) {
  return LanguageManager::instance ? LanguageManager::instance->GetValueLanguage(id)
                                   : std::string();
}
}  // namespace

void Skin::Reflect(Reflector& r) {
  GF_FIELD(r, name);
  GF_FIELD(r, price);
  GF_FIELD(r, typeSkin);
  GF_FIELD(r, skinShow);
  GF_FIELD(r, icon);
}

void ItemSkinCharacter::OnEnable() {
  Observer::RegisterListener(this, EventID::OnUpdateUISkin,
                             Observer::EventCallback::Of(this, &ItemSkinCharacter::OnChangeStatus));
}

void ItemSkinCharacter::OnDisable() {
  if (Observer::EventDispatcher::HasInstance())
    Observer::EventDispatcher::Instance()->RemoveListener(
        EventID::OnUpdateUISkin,
        Observer::EventCallback::Of(this, &ItemSkinCharacter::OnChangeStatus));
}

// The tile works on its own copy, so later state changes do not reach the caller's Skin. An empty
// icon keeps the sprite already set.
void ItemSkinCharacter::Init(const Skin& newSkin, int newId) {
  skin = newSkin;
  id = newId;
  if (iconCharacter && !skin.icon.empty()) iconCharacter->sprite = skin.icon;
  UpdateUI();
}

void ItemSkinCharacter::UpdateUI() {
  // Clears the badges first, because the previous state's badge may still be lit.
  for (SceneObject* badge : objIcon)
    if (badge) badge->SetActive(false);
  const auto state = static_cast<size_t>(skin.typeSkin);
  if (imgBg) imgBg->sprite = sprBG[skin.typeSkin == TypeSkin::Selected ? 1 : 0];
  if (state < objIcon.size() && objIcon[state]) objIcon[state]->SetActive(true);
  if (!txtPrice) return;
  switch (skin.typeSkin) {
    case TypeSkin::LockMoney:
      txtPrice->SetText(TextForms::FormatGeneral(skin.price, 7));
      break;
    case TypeSkin::LockAds:
      txtPrice->SetText(Row(kRowFree));
      break;
    default:
      txtPrice->SetText("");
      break;
  }
}

void ItemSkinCharacter::Onclick() {
  switch (skin.typeSkin) {
    case TypeSkin::LockAds:
      if (AdmobManager::instance) {
        AdmobManager::instance->ShowReward(
            [this] { OnVideoWatched(); },
            [] {
              if (NotiManager::instance)
                NotiManager::instance->ShowNoti(Row(kRowVideoNotAvailable));
            },
            "skin");
      }
      break;
    case TypeSkin::LockMoney:
      BuyWithMoney();
      break;
    case TypeSkin::Use:
      PlayerPrefSave::SetSkinCurrent(id);
      if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::PopupShow);
      break;
    case TypeSkin::Selected:
      break;
  }
  // Posted after a refused purchase too. On the video path the reward may not have arrived yet, so
  // OnVideoWatched posts its own refresh.
  DelayUpdateStatus();
}

// Records a video for this skin, then compares the saved count with the price: at price 3, a count
// of 2 only refreshes the tiles, while 3 or more wears the skin.
void ItemSkinCharacter::OnVideoWatched() {
  PlayerPrefSave::SaveCountUnlock(id);
  // At least, not exactly: a count already past the price (an edited save)
  // must still unlock rather than never.
  if (PlayerPrefSave::GetCountUnlock(id) >= skin.price) {
    PlayerPrefSave::SetSkinCurrent(id);
    AnalyticManager::LogEventUnlock_Skin("ads", static_cast<int>(skin.price));
    if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::BuySkin);
  }
  timing::After(&gameObject(), kRefreshAfterVideo, [this] { DelayUpdateStatus(); });
}

// A balance equal to the price is enough; the negated comparison also refuses a NaN balance or
// price.
void ItemSkinCharacter::BuyWithMoney() {
  const double before = PlayerPrefSave::Money();
  // The money goes through the game manager; without one nothing can be paid.
  if (!(before >= skin.price) || !GameManager::instance) {
    if (NotiManager::instance && LanguageManager::instance)
      NotiManager::instance->ShowNoti(Row(kRowNotEnoughMoney));
    return;
  }
  GameManager::instance->ChangeMoney(-static_cast<double>(skin.price), true);
  // Counts what really left the saved balance, not the price: 500 before and 300 after adds 200.
  GameStats::moneyBought += before - PlayerPrefSave::Money();
  PlayerPrefSave::SetSkinCurrent(id);
  AnalyticManager::LogEventUnlock_Skin("money", static_cast<int>(skin.price));
  if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::BuySkin);
}

void ItemSkinCharacter::DelayUpdateStatus() {
  Observer::PostEvent(this, EventID::OnUpdateUISkin);
}

// Only Selected falls back to Use, so a locked tile stays locked until its id becomes the current
// one. The worn tile alone announces OnChangeSkin.
void ItemSkinCharacter::OnChangeStatus(const std::any&) {
  if (id == PlayerPrefSave::SkinCurrent()) {
    skin.typeSkin = TypeSkin::Selected;
    if (skin.skinShow) skin.skinShow->SetActive(true);
    Observer::PostEvent(this, EventID::OnChangeSkin, id);
  } else {
    if (skin.typeSkin == TypeSkin::Selected) skin.typeSkin = TypeSkin::Use;
    if (skin.skinShow) skin.skinShow->SetActive(false);
  }
  PlayerPrefSave::SaveTypeSkin(id, skin.typeSkin);
  UpdateUI();
}

void ItemSkinCharacter::Reflect(Reflector& r) {
  GF_FIELD(r, txtPrice);
  GF_FIELD(r, imgBg);
  GF_FIELD(r, iconCharacter);
  GF_FIELD(r, sprBG);
  GF_FIELD(r, objIcon);
}

GF_REGISTER_COMPONENT(ItemSkinCharacter);
GF_REGISTER_METHODS(ItemSkinCharacter, { r.Method("Onclick", &ItemSkinCharacter::Onclick); });

}  // namespace gf
