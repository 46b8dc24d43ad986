#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace gf {

// The rewarded-video facade. No ad network stands behind it: every video is
// granted at once, so each offer pays immediately. A real service can be put
// behind these calls without touching the features.
class AdmobManager : public Component {
  GF_COMPONENT(AdmobManager)

 public:
  static inline AdmobManager* instance = nullptr;

  // Runs `complete` (when given) before returning; `fail` never runs.
  void ShowReward(const std::function<void()>& complete, const std::function<void()>& fail,
                  const std::string& placement);
  // Interstitials, banners and app-open ads do nothing; the action is not run.
  void ShowInter(const std::string& placement, const std::function<void()>& action);
  void HideBanner() {}
  void DelayShowAppOpen() {}

  // Videos granted so far, and the last placement (reports, tests).
  int rewardsGranted() const { return rewardsGranted_; }
  const std::string& lastPlacement() const { return lastPlacement_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int rewardsGranted_ = 0;
  std::string lastPlacement_;
};

// Analytics events; nothing is recorded.
class AnalyticManager {
 public:
  static void LogEventStartGame() {}
  static void LogEventStartLevel(int level) { (void)level; }
  static void LogEventLevelComplete(int level) { (void)level; }
  static void LogEventLevelFail(int level) { (void)level; }
  static void LogEventAdsInter(const std::string& _place) { (void)_place; }
  static void LogEventAdsReward(const std::string& _place) { (void)_place; }
  static void LogEventAdsOpen() {}
  static void LogEventUnlockMap2() {}
  static void LogEventUnlockFacilty(const std::string& facilty_type_unlock, int money_unlock) {
    (void)facilty_type_unlock;
    (void)money_unlock;
  }
  static void LogEventUnlock_Skin(const std::string& skin_type_unlock, int money_unlock) {
    (void)skin_type_unlock;
    (void)money_unlock;
  }
  static void LogEventSupport_Use(const std::string& suppport_type_use, int money_earned,
                                  int total_time_use) {
    (void)suppport_type_use;
    (void)money_earned;
    (void)total_time_use;
  }
  static void LogEventMini_Game_Play() {}
  static void LogEventMini_Game_Complete(int mini_game_time_play, int mini_game_reward) {
    (void)mini_game_time_play;
    (void)mini_game_reward;
  }
  static void LogEventMini_Game_Next() {}
  static void LogEventOpen_SpinLucky() {}
  static void LogEventSpin_by_Ads() {}
  static void LogEventSpin_by_Free() {}
};

// Placeholders for platform services the game does not use.
class AppTracking : public Component {
  GF_COMPONENT(AppTracking)
};

class CheckInternet : public Component {
  GF_COMPONENT(CheckInternet)
};

}  // namespace gf
