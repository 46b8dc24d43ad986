#pragma once

#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"

namespace gf {

class Button;
class SceneObject;

// One sector of the fortune wheel, in wheel order.
struct FortuneWheelSector {
  SceneObject* ValueTextObject = nullptr;  // the prize label (an object with a Text); optional
  float RewardValue = 100;                 // prize factor on the money spent on unlocks
  float Probability = 100;                 // relative weight in the draw
  BoundEvent RewardCallback;               // run when the wheel stops here; pays the prize

  void Reflect(Reflector& r);
};

// The lucky-spin popup: one free spin per calendar day, otherwise a spin per
// rewarded video. The sector is drawn before the wheel turns; the wheel then
// eases onto it for four seconds and the sector's callback pays its prize.
class FortuneWheelManager : public Component {
  GF_COMPONENT(FortuneWheelManager)

 public:
  static constexpr float kSpinSeconds = 4.f;

  Button* PaidTurnButton = nullptr;
  Button* FreeTurnButton = nullptr;
  Button* btnClose = nullptr;
  SceneObject* Circle = nullptr;  // the wheel, turned about its z axis
  std::vector<FortuneWheelSector> Sectors;

  // Bound to the popup's controls.
  void TurnWheelButtonClick();
  // Rewrites every prize label from the current progress.
  void UpdateValueReward();
  // Pays awardCoins × money spent on unlocks + 10 × facilities unlocked.
  void RewardCoins(float awardCoins);
  void ClosePopup() {}
  void TurnWheelForFree() { TurnWheel(true); }
  void TurnWheelForAds() { TurnWheel(false); }
  void EnableButton(Button* button);
  void DisableButton(Button* button);

  // Today's free spin is still to be taken ("FreeSpin" differs from today's
  // day of the year, or is absent).
  bool CheckFreeTurn() const;
  // Records today's free spin.
  void SetNextFreeTime();

  // The prize a factor is worth now, in single precision as labels show it.
  static float Prize(float factor);
  // The sector angle(i) = (360 div n) × (i + 1), degrees.
  int SectorAngle(int index) const;
  // The sector a draw r in [0, sum of weights] lands on: the first whose
  // running weight sum reaches r (sector 0 when none does).
  int SectorForDraw(float r) const;
  // At least one sector and a positive total weight; every weight and factor
  // finite and not negative. A wheel without them logs one line when it
  // wakes and ignores its spin buttons; the rest of the map plays on.
  bool CanSpin() const { return spinnable_; }

  bool isStarted() const { return _isStarted; }
  bool isFreeTurnAvailable() const { return _isFreeTurnAvailable; }
  int finalSectorIndex() const { return finalSectorIndex_; }
  float finalAngle() const { return _finalAngle; }
  float startAngle() const { return _startAngle; }

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void TurnWheel(bool isFree);
  void ShowTurnButtons();
  void ShowFreeTurnButton();
  void ShowPaidTurnButton();
  void EnableFreeTurnButton() { EnableButton(FreeTurnButton); }
  void DisableFreeTurnButton() { DisableButton(FreeTurnButton); }
  void EnablePaidTurnButton() { EnableButton(PaidTurnButton); }
  void DisablePaidTurnButton() { DisableButton(PaidTurnButton); }
  void AdvanceSpin(float dt);
  void EndSpin();
  void WriteLabels();
  // Empty when the sectors can be spun, else why not.
  std::string SectorProblem() const;

  bool _isStarted = false;
  float _finalAngle = 0;
  float _startAngle = 0;
  float _currentLerpRotationTime = 0;
  bool _isFreeTurnAvailable = false;
  FortuneWheelSector* _finalSector = nullptr;
  int finalSectorIndex_ = -1;
  bool spinnable_ = false;
  int buttonsShowFree_ = -1;  // what ShowTurnButtons last applied; -1 before the first
};

}  // namespace gf
