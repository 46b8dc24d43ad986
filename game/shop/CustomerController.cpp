/*
 * Moves one shopper through its visit as a state machine. ChangeStatusCustomer does the work of
 * entering a state, Update polls distances to see when a walk has ended, and two timers started on
 * arrival at a stall take goods and measure patience. Order lines come in through AddOder, both at
 * spawning and when FinishLine asks the manager for another, and oderCurrent points at the newest
 * one. PayMoney turns the units taken into money and then starts the walk home, after which the
 * object is switched off for reuse.
 */
#include "game/shop/CustomerController.h"

#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ModelRenderer.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AgentSteering.h"
#include "game/core/AnimatorParams.h"
#include "game/core/DebugLog.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/shop/CashierController.h"
#include "game/shop/StallController.h"
#include "game/ui/EffectManager.h"
#include "game/ui/FxId.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

const ItemProduct* Product(int id) {
  const GameManager* gm = GameManager::instance;
  return gm && gm->DataProduct ? gm->DataProduct->Find(id) : nullptr;
}

}  // namespace

// Records the starting local poses that AddOder restores later. A null entry still pushes a zero
// vector, so index i means the same object in all three lists.
void CustomerController::Awake() {
  rotates.clear();
  positions.clear();
  for (SceneObject* o : objSave) {
    rotates.push_back(o ? o->transform().localEulerAngles() : Vec3(0));
    positions.push_back(o ? o->transform().localPosition() : Vec3(0));
  }
  if (!agent) agent = GetComponent<NavAgent>();
  oders.reserve(4);  // at most three lines; oderCurrent points into it
}

// Pooled bodies are enabled again for the next visit, so per-visit state is reset here. isPay must
// go back to false or PayMoney would return at once; totalProduct is the index of the next free
// carry point.
void CustomerController::OnEnable() {
  statusCustomer = StatusCustomer::None;
  leaveWithoutReplacement_ = false;
  isPay = false;
  totalProduct = 0;
}

void CustomerController::PlaceAt(const Vec3& position) {
  transform().SetPosition(position);
  if (agent) agent->Warp(position);
}

void CustomerController::SetAnimation(const char* name) {
  if (tempNameAnim == name) return;
  tempNameAnim = name;
  if (anim) anim->SetTrigger(name);
}

bool CustomerController::Arrived(const Transform* target) const {
  return target && glm::distance(transform().position(), target->position()) < kArrival;
}

// Takes on the target's own rotation rather than facing towards it. The active check keeps
// Update's per-frame calls from restarting the 0.3 second turn before it can finish.
void CustomerController::TurnTo(const Transform* target) {
  if (!target || turn_.IsActive()) return;
  turn_ = tween::Rotate(transform(), target->rotation(), 0.3f);
}

void CustomerController::ChangeTargetMove(Transform* target) {
  // The cashier re-targets its queue every frame; only a new place needs a
  // new path.
  if (target == targetMove && target && agent &&
      glm::distance2(agent->destination(), target->position()) < 1e-6f)
    return;
  targetMove = target;
  if (agent && target) agent->SetDestination(target->position());
}

// The first line also sets up the visit: bubble, body colour and cashier, which later lines keep.
void CustomerController::AddOder(const Oder& line) {
  if (oders.empty()) {
    if (uiProduct) uiProduct->gameObject().SetActive(true);
    if (meshChar && !Mat_Random.empty())
      meshChar->tint =
          Mat_Random[static_cast<size_t>(Random::Range(0, static_cast<int>(Mat_Random.size())))];
    // By pointer: a conditional of the list and an empty one would copy the list.
    const std::vector<CashierController*>* cashiers =
        GameManager::instance ? &GameManager::instance->ListCashierUnlocked : nullptr;
    cashier = !cashiers || cashiers->empty() ? nullptr
                                             : (*cashiers)[static_cast<size_t>(Random::Range(
                                                   0, static_cast<int>(cashiers->size())))];
  }
  oders.push_back(line);
  // Stays valid because Awake reserved four entries and FinishLine asks for no more once there are
  // three; a reallocation would leave it dangling.
  oderCurrent = &oders.back();
  if (!cashier) {
    // Nowhere to pay: rather than take goods it can never pay for, the
    // customer lets its place go and walks home.
    if (line.stall) line.stall->RemoveCustomer(this);
    if (uiProduct) uiProduct->gameObject().SetActive(false);
    leaveWithoutReplacement_ = true;
    ChangeStatusCustomer(StatusCustomer::GoHome);
    return;
  }
  ChangeTargetMove(line.posWait);
  ChangeStatusCustomer(StatusCustomer::GoShopping);
  RedrawBubble();
  for (size_t i = 0; i < objSave.size() && i < positions.size(); ++i) {
    if (!objSave[i]) continue;
    objSave[i]->transform().SetLocalPosition(positions[i]);
    objSave[i]->transform().SetLocalEulerAngles(rotates[i]);
  }
}

void CustomerController::RedrawEntry(size_t i) {
  SceneObject* entry = listItemUI[i];
  if (!entry || i >= oders.size()) return;
  const Oder& line = oders[i];
  if (entry->transform().childCount() > 0)
    if (Image* icon = entry->transform().GetChild(0)->gameObject().GetComponent<Image>())
      if (const ItemProduct* p = Product(line.id)) icon->sprite = p->icon;
  if (entry->transform().childCount() > 1)
    if (Text* count = entry->transform().GetChild(1)->gameObject().GetComponent<Text>())
      count->SetText(std::to_string(line.countCurrent) + "/" + std::to_string(line.countNeed));
}

void CustomerController::RedrawBubble() {
  for (size_t i = 0; i < listItemUI.size(); ++i) {
    if (!listItemUI[i]) continue;
    listItemUI[i]->SetActive(i < oders.size());
    RedrawEntry(i);
  }
}

void CustomerController::ChangeStatusCustomer(StatusCustomer status) {
  statusCustomer = status;
  SceneObject* self = &gameObject();
  switch (status) {
    case StatusCustomer::GoShopping:
      waitOder.Cancel();
      SetAnimation(anim_param::kMove);
      break;
    case StatusCustomer::WaitOder:
      // Minutes become seconds: a timeWait of 2 gives 120. Counting starts on arrival and afresh
      // for each line, so walking costs no patience.
      waitOder = timing::After(self, static_cast<double>(timeWait) * 60.0, [this] { GiveUp(); });
      disposable = timing::Every(self, 1.0, [this] { TakeTick(); });
      SetAnimation(anim_param::kIdle);
      break;
    case StatusCustomer::WaitPay:
      if (cashier) {
        cashier->AddCustomerListWaitPay(this);
      } else {
        ChangeStatusCustomer(StatusCustomer::GoHome);
        return;
      }
      SetAnimation(anim_param::kMove);
      waitOder.Cancel();
      break;
    case StatusCustomer::Pay:
      SetAnimation(anim_param::kIdle);
      break;
    case StatusCustomer::GoHome: {
      if (CustomerManager* manager = CustomerManager::instance) {
        // Leaves the shopping list before the walk out, so a customer on its way home no longer
        // counts against the limit and its replacement may spawn within this call.
        manager->RemoveCustomer(this, !leaveWithoutReplacement_);
        if (!manager->posSpawn.empty())
          ChangeTargetMove(manager->posSpawn[static_cast<size_t>(
              Random::Range(0, static_cast<int>(manager->posSpawn.size())))]);
      }
      SetAnimation(anim_param::kMove);
      break;
    }
    case StatusCustomer::None:
      break;
  }
}

void CustomerController::Update() {
  switch (statusCustomer) {
    case StatusCustomer::GoShopping:
      SetAnimation(anim_param::kMove);
      if (Arrived(targetMove)) {
        SetAnimation(anim_param::kIdle);
        ChangeStatusCustomer(StatusCustomer::WaitOder);
      }
      break;
    case StatusCustomer::WaitOder:
      TurnTo(targetMove);
      SetAnimation(anim_param::kIdle);
      break;
    case StatusCustomer::WaitPay:
      if (Arrived(targetMove)) {
        SetAnimation(anim_param::kIdle);
        TurnTo(targetMove);
      } else {
        SetAnimation(anim_param::kMove);
      }
      if (cashier && !cashier->ListPosWait.empty() && Arrived(cashier->ListPosWait[0]))
        ChangeStatusCustomer(StatusCustomer::Pay);
      break;
    case StatusCustomer::GoHome:
      SetAnimation(anim_param::kMove);
      if (Arrived(targetMove)) {
        SetAnimation(anim_param::kIdle);
        // Back to the pool, and off this body: a copy left under the hidden
        // customer would stay out of sight wherever it is used next.
        for (SceneObject* model : listProductBuy)
          if (model) {
            model->SetActive(false);
            model->transform().SetParent(nullptr, true);
          }
        listProductBuy.clear();
        // oderCurrent points into oders, so both are reset together. The empty list also makes
        // AddOder treat the next visit's line as a first one.
        oders.clear();
        oderCurrent = nullptr;
        gameObject().SetActive(false);
        return;
      }
      break;
    case StatusCustomer::None:
    case StatusCustomer::Pay:
      break;
  }
  SteerByTurningAngle(agent, transform());
}

// Takes at most one unit per tick and closes the line on the tick after the last unit. With
// countNeed 2 and a stocked shelf, ticks one and two take units, and tick three finds 2 >= 2 and
// finishes.
void CustomerController::TakeTick() {
  if (!oderCurrent) return;
  if (oderCurrent->countCurrent >= oderCurrent->countNeed) {
    FinishLine();
    // Stops the old line's tick only. A further line has merely started its walk by now, and its
    // own tick begins when Update sees the arrival.
    disposable.Cancel();
    return;
  }
  if (!oderCurrent->stall) return;
  const size_t entry = oders.size() - 1;
  // The callback runs inside this call, before isMove is read below. On an empty shelf nothing is
  // counted, and the next tick tries again until patience runs out.
  oderCurrent->stall->DistributionProductForCustomer(
      [this, entry] {
        ++oderCurrent->countCurrent;
        if (entry < listItemUI.size()) RedrawEntry(entry);
      },
      posStart, isMove);
  if (!isMove) return;
  ++GameStats::unitsSold;
  const int id = oderCurrent->id;
  const size_t point = static_cast<size_t>(totalProduct);
  if (point >= arrayPosItem.size() || !arrayPosItem[point] || !EffectManager::instance) return;
  Transform* carry = arrayPosItem[point];
  // Small enough to sit inside the callback (no allocation per unit): the
  // carry point is looked up again by its place in the list, which scene
  // data sets once.
  const auto slot = static_cast<uint32_t>(point);
  EffectManager::instance->SpawnProductMove(id, posStart, carry, 0.3f, [this, id, slot] {
    Transform* carry = slot < arrayPosItem.size() ? arrayPosItem[slot] : nullptr;
    if (!carry) return;
    const ItemProduct* product = Product(id);
    SceneObject* model = product ? SCR_Pool::GetFreeObject(product->obj) : nullptr;
    if (!model) return;
    model->transform().SetParent(&transform(), false);
    model->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    // A world position, set after parenting: the model hangs on the body, not on the carry point,
    // and keeps the resulting offset as the customer walks.
    model->transform().SetPosition(carry->position());
    ++totalProduct;
    listProductBuy.push_back(model);
  });
}

void CustomerController::FinishLine() {
  if (oderCurrent && oderCurrent->stall) oderCurrent->stall->RemoveCustomer(this);
  const size_t lines = oders.size();
  if (lines < 3) {
    const int r = Random::Range(0, 100);
    const int threshold = lines == 1 ? 55 : 60;
    if (r >= threshold && CustomerManager::instance) {
      // The callback being non-empty is what marks this as a further line. The manager then sets
      // the next state itself, a new walk or WaitPay, hence the return.
      CustomerManager::instance->SetOderForCustomer(this, [lines] {
        if (lines == 1) DebugLog::Log("oder next");
      });
      return;
    }
  }
  ChangeStatusCustomer(StatusCustomer::WaitPay);
}

void CustomerController::ShowMood(FxId first, FxId second) {
  if (EffectManager::instance && posEmoji)
    EffectManager::instance->SpawnFx(Random::Range(0, 2) == 0 ? first : second, posEmoji, 3.0f,
                                     posEmoji);
}

void CustomerController::GiveUp() {
  if (uiProduct) uiProduct->gameObject().SetActive(false);
  ShowMood(FxId::Angry, FxId::Cross);
  // Freed before GoHome below, which may spawn a replacement at once: the new customer can then
  // already claim this place.
  if (oderCurrent && oderCurrent->stall) oderCurrent->stall->RemoveCustomer(this);
  ++GameStats::customersGaveUp;
  if (oderCurrent && oderCurrent->stall)
    Log::Debug("customer gave up at " + oderCurrent->stall->gameObject().name() + " with " +
               std::to_string(oderCurrent->countCurrent) + "/" +
               std::to_string(oderCurrent->countNeed));
  ChangeStatusCustomer(StatusCustomer::GoHome);
  waitOder.Cancel();
  // Without this the tick would go on taking units from the stall during the walk home.
  disposable.Cancel();
}

// Pays once per visit, for units actually taken rather than ordered: 2 units at price 5 and 1 at
// price 8 make 18. A line whose product is not found adds nothing.
void CustomerController::PayMoney() {
  if (isPay) return;
  isPay = true;
  float sum = 0;
  for (const Oder& line : oders)
    if (const ItemProduct* p = Product(line.id))
      sum += p->price * static_cast<float>(line.countCurrent);
  money = sum;
  if (cashier) cashier->SpawnMoney(money, &transform());
  ++GameStats::customersPaid;
  timing::After(&gameObject(), 1.0, [this] {
    ChangeStatusCustomer(StatusCustomer::GoHome);
    if (cashier) cashier->RemoveCustomerInListPay(this);
    if (uiProduct) uiProduct->gameObject().SetActive(false);
    ShowMood(FxId::Happy, FxId::Heart);
  });
}

void CustomerController::Reflect(Reflector& r) {
  GF_FIELD(r, Mat_Random);
  GF_FIELD(r, meshChar);
  GF_FIELD(r, anim);
  GF_FIELD(r, arrayPosItem);
  GF_FIELD(r, timeWait);
  GF_FIELD(r, listItemUI);
  GF_FIELD(r, objSave);
  GF_FIELD(r, posEmoji);
  GF_FIELD(r, uiProduct);
}

GF_REGISTER_COMPONENT(CustomerController);

}  // namespace gf
