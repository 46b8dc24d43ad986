#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace gf {

class Button;
class PanelCarOder;
class SceneObject;
class UITextNumber;

// The heads-up display of a map: the money counter, the feature buttons and
// their badges, and the watering button crop fields show. Loads the next
// scene when the game state changes on a map.
class UIController : public Component {
  GF_COMPONENT(UIController)

 public:
  UITextNumber* txtMoney = nullptr;
  SceneObject* objNoti = nullptr;
  SceneObject* notiWorker = nullptr;
  SceneObject* notiAnimal = nullptr;
  SceneObject* notiMachine = nullptr;
  SceneObject* btnUpgrade = nullptr;
  SceneObject* btnSkin = nullptr;
  SceneObject* btnAdsSpeed = nullptr;
  SceneObject* btnAdsIncome = nullptr;
  SceneObject* btnMiniGame = nullptr;
  SceneObject* btnSetting = nullptr;
  SceneObject* btnChangeMap = nullptr;
  SceneObject* btnCarOder = nullptr;
  SceneObject* btnLuckySpin = nullptr;
  Button* btnWater = nullptr;
  PanelCarOder* panelCarOder = nullptr;

  // Show: the button appears and one more click handler is added (it runs the
  // action, then hides the button). Hide: the button goes, then the action runs.
  void ShowWater(bool isShow, std::function<void()> action);
  void AddMoney(int money);
  // Refreshes the money counter from the balance before and after a change:
  // counts up or down over 0.5 s when animated and the new balance is at most
  // 9999, else shows the compact form at once. Doubles all the way, so any
  // balance shows (3 000 000 001 reads "3B"); a value that is not finite is
  // refused with a log line.
  void ChangeUiMoney(double startValue, double endValue, bool anim);
  void StartMiniGame();
  void BtnAdsCustomer();
  void OnChangeMap();

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gf
