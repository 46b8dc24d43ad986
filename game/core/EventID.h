#pragma once

namespace gf {

// Topics of the event bus.
enum class EventID {
  OnChangeAnimPlayer = 0,
  OnChangeSkin = 1,
  OnUpdateUISkin = 2,
  UpgradeStats = 3,
  ActionShowMiniGame = 4,
  StopAllTimers = 5,
  UpdateRewardBag = 6,
  OnChangeLaguage = 7,
  UnlockCarOder = 8,
  UpdateUICarOder = 9,
  OnRewardUnlockByAds = 10,
};

}  // namespace gf
