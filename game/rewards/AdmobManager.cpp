/*
 * Grants rewarded videos on the spot by running the caller's callback inside the call, and keeps
 * one instance alive across scene loads.
 */
#include "game/rewards/AdmobManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace gf {

void AdmobManager::Awake() {
  instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void AdmobManager::OnDestroy() {
  // Only the current holder clears the pointer, so destroying an older copy leaves a newer one
  // reachable.
  if (instance == this) instance = nullptr;
}

void AdmobManager::ShowReward(const std::function<void()>& complete,
                              const std::function<void()>& fail, const std::string& placement) {
  (void)fail;
  if (!complete) return;
  ++rewardsGranted_;
  lastPlacement_ = placement;
  complete();
}

void AdmobManager::ShowInter(const std::string& placement, const std::function<void()>& action) {
  (void)placement;
  (void)action;
}

GF_REGISTER_COMPONENT(AdmobManager);
GF_REGISTER_COMPONENT(AppTracking);
GF_REGISTER_COMPONENT(CheckInternet);

}  // namespace gf
