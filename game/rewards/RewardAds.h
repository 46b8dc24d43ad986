#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/timing/Subscription.h"

namespace gf {

class Button;
class SceneObject;
class Text;
class Transform;

// What a boost button looks like: the sprite and tint of its picture. An
// empty sprite leaves the picture's sprite alone and only tints it.
struct ButtonPicture {
  std::string sprite;
  Color color{1, 1, 1, 1};

  void Reflect(Reflector& r);
};

// The two timed boosts on the HUD, each bought with a rewarded video: x2 money
// (the game manager counts every gain twice) and x1.5 speed for the player.
// A boost runs timeMax seconds, counted down once a second on its button,
// which is greyed and cannot be pressed meanwhile. When one ends its button
// blinks in and out of the HUD (hidden timeShowLoop s, shown timeShow s)
// until the next boost; a highlight hops onto whichever button is free every
// 1.5 s. Nothing is saved but the two purchase counters.
class RewardAds : public Component {
  GF_COMPONENT(RewardAds)

 public:
  Button* btnX2Money = nullptr;
  Button* btnX2Speed = nullptr;
  SceneObject* fxSpeedX2 = nullptr;
  SceneObject* txtX2Money = nullptr;
  Text* txtTimeSpeed = nullptr;
  Text* txtTimeMoney = nullptr;
  SceneObject* imgIconAdsSpeed = nullptr;
  SceneObject* imgIconAdsMoney = nullptr;
  int timeMax = 180;  // seconds
  int timeSpeed = 0;  // seconds left
  int timeMoney = 0;
  Subscription disposableMoney;
  Subscription disposableSpeed;
  // Index 0 the money button, 1 the speed button.
  std::array<ButtonPicture, 2> iconGrey;
  std::array<ButtonPicture, 2> iconNormal;
  Transform* fxbtnReward = nullptr;
  bool isRewardMoneyx2 = false;
  bool isRewardSpeedx2 = false;
  int typeFx = 0;  // the button the highlight visits next: 0 money, 1 speed
  Subscription showScheduleMoney;
  Subscription showScheduleSpeed;
  float timeShow = 30;      // seconds a blinking button stays up
  float timeShowLoop = 15;  // seconds it stays away

  // Button actions: ask for a video and grant the boost when it completes.
  // Nothing happens without the ad facade.
  void RewardX2Money();
  void RewardX2Speed();
  // Turns a boost's visible state and effect on or off.
  void IsShowRewardMoneyx2(bool isShow);
  void IsShowRewardSpeed(bool isShow);
  // Starts a button's blinking schedule: hidden for `time` seconds, popped in
  // for timeShow, then hidden timeShowLoop / shown timeShow for good.
  void ShowButtonRewardX2Money(float time);
  void ShowButtonRewardX2Speed(float time);
  // Starts the hopping highlight (every 1.5 s, alternating buttons).
  void ShowFxButton();

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void GrantMoney();
  void GrantSpeed();
  void TickMoney();
  void TickSpeed();
  void FxStep();
  void MoveFx(Button* button);
  void SetPicture(Button* button, const ButtonPicture& picture);
  Subscription Blink(Button* button, Subscription* field, float time);

  Subscription fxLoop_;
};

}  // namespace gf
