#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/timing/Subscription.h"
#include "engine/tween/EaseNames.h"

namespace gf {

class Collider;
class Image;
class SceneObject;
class Text;
class Transform;

// A pay-to-unlock pad: while the player stands on it, money drains into it
// every 100 ms; once the remaining price is below 1 the pad goes and the
// facility behind it appears. The object's name is the zone's save identity.
class UnlockItem : public Component {
  GF_COMPONENT(UnlockItem)

 public:
  Collider* collider = nullptr;
  float price = 100;  // the editor's full price; at run time what remains
  SceneObject* objUnlock = nullptr;
  SceneObject* objLock = nullptr;
  Text* txtPrice = nullptr;
  Text* txtPrice2 = nullptr;
  // Optional: fills from 0 to 1 as the price is paid off.
  Image* imgFill = nullptr;
  std::vector<SceneObject*> listUnlockFollow;
  std::vector<SceneObject*> listLockFollow;
  Subscription disposable;
  std::string strNoti;  // "Worker", "Animal", "Machine" light that badge
  bool isUnlockMiniGame = false;
  bool isUnlockSpin = false;
  bool isUnlockChangeMap = false;
  Transform* targetZoom = nullptr;
  int originPrice = 0;
  float fullPrice = 0;  // the editor's price, taken at start-up

  // Completes the unlock at once, whatever price remains.
  void ActionUnlock();
  bool unlocked() const;
  // How much of the full price has been paid, 0..1.
  float Progress() const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void CheckUnlock();
  void PaymentTick();
  // The remaining price on the labels and the paid share on the fill.
  void ShowPrice();

  float paidThisVisit_ = 0;  // for the diagnostic line when the player steps off
};

// Pulses a zone's floor marker.
class AnimFloorUnlock : public Component {
  GF_COMPONENT(AnimFloorUnlock)

 public:
  Vec3 FromScale{1, 1, 1};
  Vec3 ToScale{1.1f, 1.1f, 1.1f};
  float timeScale = 0.6f;
  Ease ease = Ease::InOutSine;

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
};

}  // namespace gf
