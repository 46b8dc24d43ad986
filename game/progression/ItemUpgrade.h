#pragma once

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"
#include "game/core/UpgradeTypes.h"

namespace gf {

class CanvasGroup;
class Image;
class SceneObject;
class Text;

// One row of the upgrade popup: a target's title and icon and its Stack and
// Speed sections. Each section's children by index: 0 video button, 1 money
// button, 2 max marker, 3 lock overlay. Section ids in the bound calls:
// 1 Speed, 0 Stack. Rows are pooled; Init fills a row anew every time.
class ItemUpgrade : public Component {
  GF_COMPONENT(ItemUpgrade)

 public:
  static constexpr int kSectionStack = 0;
  static constexpr int kSectionSpeed = 1;
  static constexpr const char* kLockedCaption = "??????";

  InfoUpgrade info;
  SceneObject* objLock = nullptr;
  SceneObject* objUpgradeStack = nullptr;
  Text* txtMoneyStack = nullptr;
  Text* txtAdsStack = nullptr;
  SceneObject* objUpgradeSpeed = nullptr;
  Text* txtMoneySpeed = nullptr;
  Text* txtAdsSpeed = nullptr;
  Image* icon = nullptr;
  Text* txtName = nullptr;
  Text* txtSpeed = nullptr;
  Text* txtStack = nullptr;
  int LevelSpeedCurrent = 0;
  int LevelSpeedNext = 1;
  int LevelStackCurrent = 0;
  int LevelStackNext = 1;
  CanvasGroup* canvasGroup = nullptr;  // the popup's, faded after a purchase
  Subscription disposable;             // the fade-back timer

  // Fills the row for a catalogue entry. A locked row goes to the end of its
  // parent's children, reads "??????" and shows its lock overlays and no
  // buttons.
  void Init(const InfoUpgrade& entry, bool unlocked, CanvasGroup* group);
  // Refreshes one section (0 Stack, 1 Speed) from the saved level.
  void UpdateInfo(int section, bool unlocked);
  // Buys the section's next Money level; not enough money passes the
  // not-enough-money text to the notice entry point and changes nothing.
  void BtnUpgradeMoney(int section);
  // Watches a video toward the section's next Ads level.
  void BtnUpgradeADS(int section);
  // Fades the popup out for the camera's show: alpha 0 over 0.5 s and not
  // interactive; 2.5 s later interactive again and alpha back to 1 over
  // 0.5 s, unless the popup was closed meanwhile.
  void DelayHidePopup();

  bool unlocked() const { return unlocked_; }

  void Reflect(Reflector& r) override;

 private:
  static TypeActionUpgrade TrackOf(int section);
  SceneObject* Section(int section) const;
  // After a level changed hands: the row shows the new level and the popup
  // steps aside.
  void AfterPurchase(int section);

  bool unlocked_ = false;
};

}  // namespace gf
