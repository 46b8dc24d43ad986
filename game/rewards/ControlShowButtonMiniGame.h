#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"

namespace gf {

class SceneObject;

// The mini-game button of a map's HUD, once the mini-game is unlocked: shown
// for timeShow seconds, hidden for timeWaitFromAutoHide, and again. The first
// cycle waits timeWaitFromOutGame after a start from the loading screen and
// timeWaitFromMiniGame after coming back from the mini-game (the button shows
// at once then); after a map switch the button stays hidden for the scene.
class ControlShowButtonMiniGame : public Component {
  GF_COMPONENT(ControlShowButtonMiniGame)

 public:
  // Actions of the ActionShowMiniGame topic.
  static constexpr int kActionUnlocked = 0;
  static constexpr int kActionFreshStart = 1;
  static constexpr int kActionBackFromMiniGame = 2;

  SceneObject* btnMiniGame = nullptr;
  float timeShow = 60;
  float timeWaitFromMiniGame = 30;
  float timeWaitFromAutoHide = 120;
  float timeWaitFromOutGame = 120;
  Subscription showCycle;

  // Handler of the ActionShowMiniGame topic; the payload is an int action.
  void ActionShowMiniGame(const std::any& payload);
  void ShowButton(bool isShow);
  void OpenGame();
  void BackFromMiniGame();
  void Delay();

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleAction(int action);
  void StartCycle();
  void TakeRemoteTimes();
};

}  // namespace gf
