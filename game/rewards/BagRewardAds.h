#pragma once

#include <any>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/timing/Subscription.h"
#include "engine/tween/TweenHandle.h"

namespace gf {

class Collider;
class Image;
class SceneObject;
class Text;
class Transform;

// The reward bag on the map. Standing on it fills a ring for 2 s, then a
// rewarded video pays the figure on the bag (through the game manager, so the
// x2 money boost applies); the bag then rests 5 s before it can be used
// again. The figure grows with the money paid into unlock zones and the
// facilities unlocked, and the first bag pays at least 135.
class BagRewardAds : public Component {
  GF_COMPONENT(BagRewardAds)

 public:
  static constexpr float kMinReward = 70;
  static constexpr float kMaxReward = 1500;
  static constexpr float kFirstBagMinimum = 135;
  static constexpr float kFillSeconds = 2;
  static constexpr double kRestSeconds = 5;

  Text* txtMoneyReward = nullptr;
  Image* imgFill = nullptr;
  Transform* suitcaseLid = nullptr;
  float moneyReward = 0;
  SceneObject* objCanWatch = nullptr;
  Transform* bag = nullptr;
  Collider* collider = nullptr;  // the bag's own trigger, taken at start-up
  Vec3 originBag{1, 1, 1};

  // What a bag pays for the given saved progress: 0.05 of the money used in
  // zones plus 10 per facility unlocked, rounded half to even, kept within
  // 70..1500; while no bag has been paid, at least 135. Damaged figures
  // (not finite) read as no progress.
  static float Figure(double totalMoneyUsed, int totalItemUnlocked, int bagsWatched);

  // Recomputes the figure from the save and shows it; the payload is ignored.
  void UpdateRewardBag(const std::any& payload);
  // The rest: no trigger, no marker, no pulse; 5 s later all three return.
  void DelayOffReward();
  // The pulse of the bag model, on or off (off restores its start-up scale).
  void AnimBag(bool isAnim);

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void FillComplete();
  void Paid();
  void ResetRingAndLid();

  Subscription rest_;
  TweenHandle fillTween_;
  TweenHandle lidTween_;
};

}  // namespace gf
