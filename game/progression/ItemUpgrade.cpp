/*
 * Fills one row of an upgrade popup and handles its buy buttons. Init binds the row to a target
 * and draws a stack and a speed section, each showing a lock, a price, a video offer or a maxed
 * mark. The button handlers leave the purchase to UpgradeLevels and then redraw the section from
 * the track's current state; a successful purchase also fades the popup out for a moment. Because
 * rows are reused, callbacks that finish later look their row up again instead of holding a
 * pointer to it.
 */
#include "game/progression/ItemUpgrade.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/UpgradeLevels.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"

namespace gf {

namespace {

// Child positions inside a section object; reordering the children in the scene would make
// SetChild switch the wrong one.
constexpr int kChildVideo = 0;
constexpr int kChildMoney = 1;
constexpr int kChildMax = 2;
constexpr int kChildLock = 3;

// Text ids handed to the language manager.
constexpr int kTextVideoMissing = 14;
constexpr int kTextNoMoney = 15;
constexpr int kTextStackCaption = 16;
constexpr int kTextSpeedCaption = 17;
constexpr int kTextFree = 9;

constexpr float kFadeSeconds = 0.5f;
// Counted from the start of the fade-out, so of these 2.5 s the popup is fully invisible for about
// 2.
constexpr double kHiddenSeconds = 2.5;

std::string Language(int id) {
  return LanguageManager::instance ? LanguageManager::instance->GetValueLanguage(id)
                                   : std::string();
}

void Notice(int id) {
  if (NotiManager::instance) NotiManager::instance->ShowNoti(Language(id));
}

void SetChild(SceneObject* section, int index, bool active) {
  // A section that is missing or has too few children is skipped, so a row may be built without
  // some of the marks.
  if (!section || section->transform().childCount() <= static_cast<size_t>(index)) return;
  section->transform().GetChild(static_cast<size_t>(index))->gameObject().SetActive(active);
}

void SetText(Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

// Plain decimal, shortest form that reads back the same, never an exponent.
std::string PlainNumber(float value) {
  // The largest float has 39 digits in fixed form, so 64 characters are enough for it. A price of
  // 2500 comes out as "2500", where std::to_string would give "2500.000000".
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

}  // namespace

TypeActionUpgrade ItemUpgrade::TrackOf(int section) {
  // Any value other than kSectionSpeed falls to Stack, which is why the button handlers reject
  // unknown sections first.
  return section == kSectionSpeed ? TypeActionUpgrade::Speed : TypeActionUpgrade::Stack;
}

SceneObject* ItemUpgrade::Section(int section) const {
  return section == kSectionSpeed ? objUpgradeSpeed : objUpgradeStack;
}

void ItemUpgrade::Init(const InfoUpgrade& entry, bool unlocked, CanvasGroup* group) {
  canvasGroup = group;
  // Must be set before the UpdateInfo calls, which read the tracks from info and not from the
  // argument.
  info = entry;
  unlocked_ = unlocked;
  SetText(txtName, info.nameShow);
  if (icon) {
    icon->sprite = info.Icon;
    icon->SetNativeSize();
  }
  UpdateInfo(kSectionStack, unlocked);
  UpdateInfo(kSectionSpeed, unlocked);
  if (objLock) objLock->SetActive(!unlocked);
}

void ItemUpgrade::UpdateInfo(int section, bool unlocked) {
  const TypeActionUpgrade track = TrackOf(section);
  SceneObject* objSection = Section(section);
  const bool hasLevels = !UpgradeLevels::Track(info, track).empty();
  Text* caption = section == kSectionSpeed ? txtSpeed : txtStack;

  if (!unlocked) {
    // Re-attached last among its siblings, so locked rows sink below the
    // unlocked ones in the order they came.
    if (Transform* parent = transform().parent()) {
      // The parent is fetched first because detaching loses it. Init gets here twice for a locked
      // row, and the second move just leaves it last again.
      transform().SetParent(nullptr, false);
      transform().SetParent(parent, false);
    }
    SetText(txtSpeed, kLockedCaption);
    SetText(txtStack, kLockedCaption);
    // The lock and the captions are set on both sections, while the rest of this branch touches
    // only the section asked for.
    for (SceneObject* s : {objUpgradeStack, objUpgradeSpeed}) SetChild(s, kChildLock, true);
    if (objSection) objSection->SetActive(hasLevels);
    // A pooled row may still hold another target's price: nothing for sale
    // shows under the lock.
    for (int child : {kChildVideo, kChildMoney, kChildMax}) SetChild(objSection, child, false);
    return;
  }

  for (SceneObject* s : {objUpgradeStack, objUpgradeSpeed}) SetChild(s, kChildLock, false);
  const int level = UpgradeLevels::Level(info, track);
  if (section == kSectionSpeed) {
    LevelSpeedCurrent = level;
    LevelSpeedNext = level + 1;
  } else {
    LevelStackCurrent = level;
    LevelStackNext = level + 1;
  }
  if (!hasLevels) {
    // A target without levels on this track shows no section at all, rather than one marked as
    // maxed.
    if (objSection) objSection->SetActive(false);
    return;
  }
  if (objSection) objSection->SetActive(true);
  // Levels count from 0 but are shown from 1, so level 0 reads as the caption followed by 1.
  SetText(caption, Language(section == kSectionSpeed ? kTextSpeedCaption : kTextStackCaption) +
                       std::to_string(level + 1));

  const InfoLevelUpgrade* next = UpgradeLevels::Next(info, track);
  // No next level means the track is maxed: the mark replaces both ways of paying.
  if (!next) {
    SetChild(objSection, kChildMax, true);
    SetChild(objSection, kChildVideo, false);
    SetChild(objSection, kChildMoney, false);
    return;
  }
  SetChild(objSection, kChildMax, false);
  // Only Ads gives the video button; every other type shows a price.
  const bool video = next->type == TypeUpgrade::Ads;
  SetChild(objSection, kChildVideo, video);
  SetChild(objSection, kChildMoney, !video);
  if (video)
    SetText(section == kSectionSpeed ? txtAdsSpeed : txtAdsStack, Language(kTextFree));
  else
    SetText(section == kSectionSpeed ? txtMoneySpeed : txtMoneyStack, PlainNumber(next->price));
}

void ItemUpgrade::BtnUpgradeMoney(int section) {
  if (section != kSectionSpeed && section != kSectionStack) {
    Log::Warning(gameObject().Path() + ": ItemUpgrade.BtnUpgradeMoney: section " +
                 std::to_string(section) + " is neither 0 (Stack) nor 1 (Speed)");
    return;
  }
  if (!unlocked_) return;
  switch (UpgradeLevels::BuyWithMoney(info, TrackOf(section))) {
    case UpgradeResult::Bought:
      AfterPurchase(section);
      return;
    case UpgradeResult::NotEnoughMoney:
      Notice(kTextNoMoney);
      return;
    default:
      // Maxed, paid by video or not for sale: show what the track really is.
      UpdateInfo(section, unlocked_);
      return;
  }
}

void ItemUpgrade::BtnUpgradeADS(int section) {
  if (section != kSectionSpeed && section != kSectionStack) {
    Log::Warning(gameObject().Path() + ": ItemUpgrade.BtnUpgradeADS: section " +
                 std::to_string(section) + " is neither 0 (Stack) nor 1 (Speed)");
    return;
  }
  if (!unlocked_) return;
  const TypeActionUpgrade track = TrackOf(section);
  const InfoLevelUpgrade* next = UpgradeLevels::Next(info, track);
  // Reads the track again instead of relying on what the button shows; if the next level is not
  // paid by video, the section is redrawn and no video starts.
  if (!next || next->type != TypeUpgrade::Ads) {
    UpdateInfo(section, unlocked_);
    return;
  }
  if (!AdmobManager::instance) {
    Notice(kTextVideoMissing);
    return;
  }
  // A video may finish after the row went back to the pool or was filled
  // for another target: the count goes to the target the video was for, and
  // the row is refreshed only while it still shows that target.
  const ObjectHandle self = gameObject().handle();
  World* world = &gameObject().world();
  // A copy, because info is overwritten when the row is filled for another target while the video
  // plays.
  InfoUpgrade entry = info;
  AdmobManager::instance->ShowReward(
      [self, world, entry, track, section] {
        const UpgradeResult result = UpgradeLevels::CountVideo(entry, track);
        // The saved world pointer is only compared, and used only if it is the current world, so
        // one that is gone by then is not touched.
        SceneObject* row = World::Current() == world ? world->Resolve(self) : nullptr;
        ItemUpgrade* item = row ? row->GetComponent<ItemUpgrade>() : nullptr;
        if (!item || item->info.targetName != entry.targetName) return;
        // Only a completed purchase hides the popup; any other result just redraws the section.
        if (result == UpgradeResult::Bought)
          item->AfterPurchase(section);
        else
          item->UpdateInfo(section, item->unlocked_);
      },
      [] { Notice(kTextVideoMissing); }, "upgrade");
}

void ItemUpgrade::AfterPurchase(int section) {
  UpdateInfo(section, unlocked_);
  DelayHidePopup();
}

void ItemUpgrade::DelayHidePopup() {
  if (!canvasGroup) return;
  SceneObject& popup = canvasGroup->gameObject();
  // A second purchase during the pause restarts the 2.5 s, so the earlier timer cannot bring the
  // popup back early.
  disposable.Cancel();
  // The show fade may still be running; it must not pull the alpha back up.
  tween::KillTweensOf(popup);
  // Switched off before the fade starts, so the popup takes no input while it is still partly
  // visible.
  canvasGroup->interactable = false;
  tween::To(popup, &canvasGroup->alpha, 0.0f, kFadeSeconds);
  const ObjectHandle group = popup.handle();
  World* world = &popup.world();
  disposable = timing::After(&gameObject(), kHiddenSeconds, [group, world] {
    SceneObject* popupObject = World::Current() == world ? world->Resolve(group) : nullptr;
    CanvasGroup* cg = popupObject ? popupObject->GetComponent<CanvasGroup>() : nullptr;
    if (!cg) return;
    // Closed meanwhile (the back key): it stays closed.
    if (const BaseUI* ui = popupObject->GetComponent<BaseUI>(); ui && !ui->shown()) return;
    cg->interactable = true;
    tween::To(*popupObject, &cg->alpha, 1.0f, kFadeSeconds);
  });
}

// The unlocked_ flag is not listed; Init sets it each time the row is filled.
void ItemUpgrade::Reflect(Reflector& r) {
  GF_FIELD(r, info);
  GF_FIELD(r, objLock);
  GF_FIELD(r, objUpgradeStack);
  GF_FIELD(r, txtMoneyStack);
  GF_FIELD(r, txtAdsStack);
  GF_FIELD(r, objUpgradeSpeed);
  GF_FIELD(r, txtMoneySpeed);
  GF_FIELD(r, txtAdsSpeed);
  GF_FIELD(r, icon);
  GF_FIELD(r, txtName);
  GF_FIELD(r, txtSpeed);
  GF_FIELD(r, txtStack);
  GF_FIELD(r, LevelSpeedCurrent);
  GF_FIELD(r, LevelSpeedNext);
  GF_FIELD(r, LevelStackCurrent);
  GF_FIELD(r, LevelStackNext);
  GF_FIELD(r, canvasGroup);
}

GF_REGISTER_COMPONENT(ItemUpgrade);
GF_REGISTER_METHODS(ItemUpgrade, {
  r.Method("BtnUpgradeMoney", &ItemUpgrade::BtnUpgradeMoney);
  r.Method("BtnUpgradeADS", &ItemUpgrade::BtnUpgradeADS);
  r.Method("DelayHidePopup", &ItemUpgrade::DelayHidePopup);
});

}  // namespace gf
