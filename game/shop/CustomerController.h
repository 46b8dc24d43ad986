#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "engine/timing/Subscription.h"
#include "engine/tween/TweenHandle.h"
#include "game/shop/CustomerManager.h"
#include "game/ui/FxId.h"

namespace gf {

class Animator;
class CashierController;
class ModelRenderer;
class NavAgent;
class SceneObject;
class Transform;

enum class StatusCustomer {
  None = 0,
  GoShopping = 1,
  WaitOder = 2,
  WaitPay = 3,
  Pay = 4,
  GoHome = 5
};

template <>
struct EnumNames<StatusCustomer> {
  static constexpr std::array<const char*, 6> names{"None",    "GoShopping", "WaitOder",
                                                    "WaitPay", "Pay",        "GoHome"};
};

// A shopper: walks to the waiting place of its order line, takes one unit a
// second as the stall has them, may order more, queues and pays at a cashier,
// and walks home — or gives up after waiting too long.
class CustomerController : public Component {
  GF_COMPONENT(CustomerController)

 public:
  static constexpr float kArrival = 2.0f;  // straight-line distance that counts as there

  std::vector<Color> Mat_Random;  // body colours to choose from
  ModelRenderer* meshChar = nullptr;
  StatusCustomer statusCustomer = StatusCustomer::None;
  Animator* anim = nullptr;
  NavAgent* agent = nullptr;
  std::vector<Transform*> arrayPosItem;  // carry points, in stacking order
  std::vector<Oder> oders;
  Oder* oderCurrent = nullptr;
  Transform* targetMove = nullptr;
  Subscription disposable;  // the take tick
  float timeWait = 2;       // patience per line, minutes
  bool isPay = false;
  int totalProduct = 0;
  std::vector<SceneObject*> listProductBuy;
  std::vector<SceneObject*> listItemUI;  // bubble entries: child 0 icon, child 1 count
  Transform* posStart = nullptr;
  bool isMove = false;
  Subscription waitOder;  // the patience timer
  CashierController* cashier = nullptr;
  std::vector<SceneObject*> objSave;
  std::vector<Vec3> rotates;
  std::vector<Vec3> positions;
  Transform* posEmoji = nullptr;
  Transform* uiProduct = nullptr;
  float money = 0;
  std::string tempNameAnim;

  void AddOder(const Oder& line);
  void ChangeStatusCustomer(StatusCustomer status);
  void ChangeTargetMove(Transform* target);
  void PayMoney();
  // Puts a customer fresh from the pool at its spawn point.
  void PlaceAt(const Vec3& position);

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SetAnimation(const char* name);
  bool Arrived(const Transform* target) const;
  void TurnTo(const Transform* target);
  void RedrawBubble();
  void RedrawEntry(size_t index);
  void TakeTick();
  void FinishLine();
  void GiveUp();
  void ShowMood(FxId first, FxId second);

  TweenHandle turn_;
  // Leaving because there is nowhere to pay: no replacement is sent in, or
  // the next one would leave the same way at once.
  bool leaveWithoutReplacement_ = false;
};

}  // namespace gf
