#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/progression/CarOder.h"
#include "game/progression/ItemUpgrade.h"
#include "game/progression/PanelCarOder.h"
#include "game/progression/PopupUpgrade.h"
#include "game/progression/UnlockItem.h"
#include "game/progression/UpgradeLevels.h"
#include "game/rewards/CardManager.h"
#include "game/rewards/FortuneWheelManager.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/StallController.h"
#include "game/ui/BaseUI.h"
#include "game/world/CarChangeMap.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

constexpr float kDragPixels = 90.0f;
constexpr double kRethink = 0.3;     // seconds between choices
constexpr double kUiRethink = 0.25;  // seconds between looks at the HUD
// Sidesteps in a row that leave a goal out of reach, how long it is then put
// aside, and where the bot walks meanwhile (the middle of the farm).
constexpr int kStuckSteps = 6;
constexpr double kBlockedFor = 20.0;
const Vec3 kWalkOffPoint(0, 0, 4);
constexpr double kSettle = 0.35;  // after a tap, for the UI to answer it
// A popup or button still fading in is not tapped yet.
constexpr float kShownAlpha = 0.9f;
// A pad the balance reaches within this many seconds of income is close:
// its money is not spent on upgrades.
constexpr double kPadClose = 60.0;
// The bag fills in 2 s; a bag that has not paid after this long is left.
constexpr double kBagPatience = 5.0;
// The bag pays again 5 s after it paid; a person with a farm to run (and a
// video to sit through each time) comes back now and then, not at once.
constexpr double kBagEvery = 90.0;
// A task in a popup that takes longer than this is given up (and closed).
constexpr double kTaskPatience = 40.0;

// Boost offers on the HUD; each is pressed again only after kBoostRetry
// seconds, so one that stays pressable (no video to be had) does not hold the
// bot at the HUD.
const char* const kBoostButtons[] = {"HUD/AdsIncomeButton", "HUD/AdsSpeedButton",
                                     "HUD/AdsCustomerButton"};
constexpr double kBoostRetry = 20.0;
// The mini-game, when its button shows: a break from the farm now and then.
constexpr double kMiniGameEvery = 900.0;
// A video that did not come: after this long the plain choice is taken.
constexpr double kVideoPatience = 1.0;
constexpr const char* kUpgradePopup = "HUD/UpgradePopup";
constexpr const char* kWheelPopup = "HUD/LuckySpinPopup";
// The upgrade tabs in the order they are gone through: what lifts income most first.
const char* const kUpgradeTabs[] = {"HUD/UpgradePopup/Panel/Tabs/Workers",
                                    "HUD/UpgradePopup/Panel/Tabs/Machines",
                                    "HUD/UpgradePopup/Panel/Tabs/Animals"};

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// The enabled trigger volume of an object, if it has one.
const Collider* TriggerOf(const SceneObject& o) {
  std::vector<Collider*> colliders;
  o.GetComponents(colliders);
  for (const Collider* k : colliders)
    if (k->isTrigger) return k;
  return nullptr;
}

// Where a facility's trigger volume is, on the ground: that is where a
// player stands to use it.
Vec3 ZoneOf(const Component& c) {
  const Collider* zone = TriggerOf(c.gameObject());
  const Vec3 local = zone ? zone->center : Vec3(0);
  return Flat(c.transform().TransformPoint(local));
}

// Where animals stand to eat, as the pens show them.
void CollectFeedSpots(SceneObject& o, std::vector<Vec3>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.name() == "PosEat") out.push_back(Flat(o.transform().position()));
  for (Transform* child : o.transform().children()) CollectFeedSpots(child->gameObject(), out);
}

// A pile beside an animal's feeding spot holds its feed: taking from it
// would starve the animal.
bool IsFeedPile(const StorageField& pile, const std::vector<Vec3>& feedSpots) {
  const Vec3 at = Flat(pile.transform().position());
  for (const Vec3& spot : feedSpots)
    if (glm::distance(at, spot) <= AutoplayBot::kFeedReach) return true;
  return false;
}

// Units of a product a stall or machine of the scene could still take.
int Demand(const GameManager& gm, int idProduct) {
  int room = 0;
  for (const StallController* s : gm.ListStallUnlocked)
    if (s->idProduct == idProduct) room += s->Capacity() - s->currentProduct;
  for (const MachineController* m : gm.ListMachineUnlocked)
    for (const ItemMaterial& mat : m->ListMaterial)
      if (mat.idProduct == idProduct) room += m->Capacity() - mat.totalCurrent;
  return room;
}

// How well the stalls selling a machine's product are stocked (the emptiest
// one), as seen by a person: a machine whose output pile is empty while its
// stall stands empty is as urgent as that stall. 1 when nothing is missing.
float OutletFill(const GameManager& gm, const MachineController& m) {
  if (m.storage && m.storage->totalCurrent > 0) return 1;
  float fill = 1;
  for (const StallController* s : gm.ListStallUnlocked)
    if (s->idProduct == m.IdProduct) fill = std::min(fill, s->percentOfWork);
  return fill;
}

int Carried(const CarrierController& c, int idProduct) {
  int n = 0;
  for (const ItemProductCurrent& item : c.ListProductCurrent) n += item.id == idProduct ? 1 : 0;
  return n;
}

// The truck while it waits for deliveries, with at least `margin` seconds
// of its order left.
const CarOder* WaitingTruck(int margin) {
  const CarOder* truck = CarOder::instance;
  if (!truck || !truck->isActiveAndEnabled() || truck->currentStatus != StatusCarOder::WaitOder)
    return nullptr;
  if (truck->ElapsedOder() > CarOder::timeWait - margin) return nullptr;
  return truck;
}

// Units of a product the truck's order still lacks.
int TruckNeed(const CarOder& truck, int idProduct) {
  int need = 0;
  for (const ItemOderCar& line : truck.oderCars)
    if (line.idProduct == idProduct) need += std::max(0, line.totalNeed - line.totalCurrent);
  return need;
}

bool TruckOrderFull(const CarOder& truck) {
  for (const ItemOderCar& line : truck.oderCars)
    if (line.totalCurrent < line.totalNeed) return false;
  return !truck.oderCars.empty();
}

// The alpha an element is drawn with: its canvas groups' alphas multiplied.
float DrawnAlpha(const SceneObject& o) {
  float alpha = 1;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->isActiveAndEnabled()) continue;
    alpha *= g->alpha;
    if (g->ignoreParentGroups) break;
  }
  return alpha;
}

bool ContainsNoCase(const std::string& text, const char* word) {
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const size_t n = std::char_traits<char>::length(word);
  for (size_t i = 0; i + n <= text.size(); ++i) {
    size_t k = 0;
    while (k < n && lower(text[i + k]) == lower(word[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

}  // namespace

bool PopupUp(const SceneObject* popup) {
  if (!popup || !popup->activeInHierarchy()) return false;
  const BaseUI* ui = popup->GetComponent<BaseUI>();
  return ui && ui->shown() && DrawnAlpha(*popup) >= kShownAlpha;
}

bool TapPoint(Button& button, Vec2& at) {
  return button.IsInteractable() && TapPointOf(button, button, at);
}

bool TapPointOf(const Component& target, const UiPointerHandler& handler, Vec2& at) {
  if (!target.isActiveAndEnabled()) return false;
  if (DrawnAlpha(target.gameObject()) < kShownAlpha) return false;
  const RectTransform* rect = target.GetComponent<RectTransform>();
  UiSystem* ui = UiSystem::Current();
  if (!rect || !ui || rect->onWorldCanvas()) return false;
  const UiRect r = rect->screenRect();
  // A button popping in from nothing is not there yet.
  if (r.size.x < 4 || r.size.y < 4) return false;
  const Vec2 centre = r.center();
  const Vec2 screen = ui->screenSize();
  if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) return false;
  // The same hit test the pointer goes through: whatever takes a click there
  // must be this button, not a popup's dimmer or another control above it.
  if (UiSystem::FindHandler(ui->RaycastObject(centre), UiSystem::HandlerNeed::Click) != &handler)
    return false;
  at = centre;
  return true;
}

double UpgradeBudget(double money, double nextPad, double income, double allowance, double close) {
  if (!(money > 0)) return 0;
  if (!(nextPad > 0)) return money;
  const double rate = std::max(0.0, income);
  const bool closeBy = money >= nextPad || (rate > 0 && (nextPad - money) / rate <= close);
  if (closeBy) return std::max(0.0, money - nextPad);
  return std::clamp(allowance, 0.0, money);
}

AutoplayBot::AutoplayBot(Input& input, bool decide)
    : input_(input), decide_(decide), miniGame_(input) {}

bool AutoplayBot::RequestTap(Button& button) {
  if (tapPhase_ != 0) return false;
  Vec2 at;
  if (!TapPoint(button, at)) return false;
  tapButton_ = button.gameObject().handle();
  tapAt_ = at;
  tapPhase_ = pressed_ ? 1 : 2;
  return true;
}

bool AutoplayBot::StartTap(Button* button, const char* what, double time) {
  if (!button || !RequestTap(*button)) return false;
  Log::Debug(std::string("bot: tap ") + what + " at t=" + std::to_string(time));
  return true;
}

void AutoplayBot::AdvanceTap(World& world, double time) {
  switch (tapPhase_) {
    case 1:
      Release();
      tapPhase_ = 2;
      return;
    case 2: {
      // Looked at again: the button may have gone or moved since.
      SceneObject* o = world.Resolve(tapButton_);
      Button* b = o ? o->GetComponent<Button>() : nullptr;
      if (!b || !TapPoint(*b, tapAt_)) {
        tapPhase_ = 0;
        return;
      }
      input_.Press(tapAt_);
      tapPhase_ = 3;
      return;
    }
    case 3:
      input_.Release(tapAt_);
      tapPhase_ = 0;
      ++taps_;
      nextUi_ = time + kSettle;
      return;
    default:
      tapPhase_ = 0;
  }
}

Button* AutoplayBot::ButtonAt(World& world, const char* path) const {
  SceneObject* o = world.Find(path);
  return o ? o->GetComponent<Button>() : nullptr;
}

bool AutoplayBot::ClosePopup(SceneObject& popup, double time) {
  // Its close control: a button named so, else the dimmer behind the panel.
  std::vector<Button*> buttons;
  popup.GetComponentsInChildren(buttons);
  Button* dim = nullptr;
  for (Button* b : buttons) {
    const std::string& name = b->gameObject().name();
    if (ContainsNoCase(name, "close") && StartTap(b, "close", time)) return true;
    if (name == "Dim") dim = b;
  }
  return StartTap(dim, "close (dimmer)", time);
}

void AutoplayBot::EndTask(double time) {
  videoTried_ = {};
  videoFailed_.clear();
  task_ = Task::None;
  taskStep_ = 0;
  taskTab_ = 0;
  taskSince_ = time;
}

double AutoplayBot::Budget() const {
  double nextPad = 0;
  const double money = PlayerPrefSave::Money();
  for (const UnlockItem* z : zones_)
    if (z->gameObject().activeInHierarchy() && !z->unlocked() &&
        (nextPad <= 0 || z->price < nextPad))
      nextPad = z->price;
  const double allowance = kUpgradeShare * (GameStats::moneyCollected + GameStats::moneyRewarded) -
                           GameStats::moneyBought;
  return UpgradeBudget(money, nextPad, incomePerSecond_, allowance, kPadClose);
}

void AutoplayBot::SampleIncome(double time) {
  const double earned = GameStats::moneyCollected + GameStats::moneyRewarded;
  if (time - incomeSampledAt_ < 60.0) return;
  if (incomeSampledAt_ > 0 || time > 0)
    incomePerSecond_ = (earned - incomeSampled_) / std::max(1.0, time - incomeSampledAt_);
  incomeSampledAt_ = time;
  incomeSampled_ = earned;
}

bool AutoplayBot::UpgradeWorthAVisit(World& world, double budget) const {
  // What the popup would offer, as a player who knows the price list sees it:
  // a free video level, or a money level the budget covers, of an unlocked
  // target.
  const GameManager* gm = GameManager::instance;
  const SceneObject* popupObject = world.Find(kUpgradePopup);
  const PopupUpgrade* popup = popupObject ? popupObject->GetComponent<PopupUpgrade>() : nullptr;
  if (!gm || !gm->dataUpgrade || !popup) return false;
  for (const auto* tab :
       {&popup->_ArrayTargetHuman, &popup->_ArrayTargetAnimal, &popup->_ArrayTargetMachine})
    for (const PopupUpgrade::ArrayUpgrade& entry : *tab) {
      if (!entry.target || !entry.target->activeInHierarchy()) continue;
      const InfoUpgrade* info = gm->dataUpgrade->Find(entry.targetName);
      if (!info) continue;
      for (TypeActionUpgrade track : {TypeActionUpgrade::Stack, TypeActionUpgrade::Speed}) {
        const InfoLevelUpgrade* next = UpgradeLevels::Next(*info, track);
        if (!next) continue;
        if (next->type == TypeUpgrade::Ads) return true;
        if (next->price <= budget) return true;
      }
    }
  return false;
}

bool AutoplayBot::BuyInUpgradeList(World& world, double time) {
  const SceneObject* popupObject = world.Find(kUpgradePopup);
  const PopupUpgrade* popup = popupObject ? popupObject->GetComponent<PopupUpgrade>() : nullptr;
  if (!popup || !popup->contentScroll) return false;
  const double budget = Budget();
  for (Transform* child : popup->contentScroll->children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    const ItemUpgrade* row = child->gameObject().GetComponent<ItemUpgrade>();
    if (!row || !row->unlocked()) continue;
    for (const int section : {ItemUpgrade::kSectionStack, ItemUpgrade::kSectionSpeed}) {
      SceneObject* part =
          section == ItemUpgrade::kSectionStack ? row->objUpgradeStack : row->objUpgradeSpeed;
      if (!part || !part->activeInHierarchy() || part->transform().children().size() < 2) continue;
      const TypeActionUpgrade track = section == ItemUpgrade::kSectionStack
                                          ? TypeActionUpgrade::Stack
                                          : TypeActionUpgrade::Speed;
      const InfoLevelUpgrade* next = UpgradeLevels::Next(row->info, track);
      if (!next) continue;
      // Child 0 the video button ("Free"), child 1 the money button.
      SceneObject& video = part->transform().children()[0]->gameObject();
      SceneObject& paid = part->transform().children()[1]->gameObject();
      const int videos = UpgradeLevels::Level(row->info, track) * 1000 +
                         UpgradeLevels::VideosTowardNext(row->info, track);
      const std::pair<const SceneObject*, int> shows{&video, videos};
      const bool failed =
          std::find(videoFailed_.begin(), videoFailed_.end(), shows) != videoFailed_.end();
      if (video.activeInHierarchy() && !failed) {
        // The same count as at the last tap: that video did not come.
        if (videoTried_ == shows) {
          videoFailed_.push_back(videoTried_);
        } else if (StartTap(video.GetComponent<Button>(), "free upgrade", time)) {
          videoTried_ = shows;
          return true;
        }
      }
      if (paid.activeInHierarchy() && next->type == TypeUpgrade::Money && next->price <= budget &&
          StartTap(paid.GetComponent<Button>(), "upgrade", time))
        return true;
    }
  }
  return false;
}

bool AutoplayBot::StepUpgrades(World& world, double time) {
  SceneObject* popup = world.Find(kUpgradePopup);
  switch (taskStep_) {
    case 0:  // open it
      if (!StartTap(ButtonAt(world, "HUD/UpgradeButton"), "upgrades", time)) {
        EndTask(time);
        return false;
      }
      taskStep_ = 1;
      return true;
    case 1:  // wait for it to show
      if (PopupUp(popup)) {
        taskStep_ = 2;
        taskTab_ = 0;
      }
      return true;
    case 2:  // the next tab
      if (taskTab_ >= static_cast<int>(std::size(kUpgradeTabs))) {
        taskStep_ = 4;
        return true;
      }
      if (StartTap(ButtonAt(world, kUpgradeTabs[taskTab_]), "upgrade tab", time))
        taskStep_ = 3;
      else if (PopupUp(popup))
        ++taskTab_;  // a tab that cannot be tapped is passed over
      return true;
    case 3:  // buy down the list; a purchase fades the popup out for a while
      if (!PopupUp(popup)) return true;
      if (BuyInUpgradeList(world, time)) return true;
      ++taskTab_;
      taskStep_ = 2;
      return true;
    case 4:  // close it
      if (!popup || !popup->GetComponent<BaseUI>()->shown()) {
        EndTask(time);
        return false;
      }
      if (PopupUp(popup)) ClosePopup(*popup, time);
      return true;
    default:
      EndTask(time);
      return false;
  }
}

bool AutoplayBot::StepWheel(World& world, double time) {
  SceneObject* popup = world.Find(kWheelPopup);
  FortuneWheelManager* wheel = popup ? popup->GetComponent<FortuneWheelManager>() : nullptr;
  if (!wheel) {
    EndTask(time);
    return false;
  }
  switch (taskStep_) {
    case 0:
      if (!StartTap(ButtonAt(world, "HUD/LuckySpinButton"), "wheel", time)) {
        EndTask(time);
        return false;
      }
      taskStep_ = 1;
      return true;
    case 1:  // shown: spin for free while the offer lasts
      if (!PopupUp(popup)) return true;
      if (wheel->isFreeTurnAvailable() && !wheel->isStarted() && wheel->FreeTurnButton &&
          StartTap(wheel->FreeTurnButton, "spin", time)) {
        taskStep_ = 2;
        return true;
      }
      taskStep_ = 3;
      return true;
    case 2:  // the wheel turns; the close button comes back when it stops
      if (wheel->isStarted()) return true;
      taskStep_ = 3;
      return true;
    case 3:
      if (!popup->GetComponent<BaseUI>()->shown()) {
        EndTask(time);
        return false;
      }
      if (!wheel->isStarted() && !StartTap(wheel->btnClose, "close wheel", time) && PopupUp(popup))
        ClosePopup(*popup, time);
      return true;
    default:
      EndTask(time);
      return false;
  }
}

bool AutoplayBot::AnswerPopup(World& world, SceneObject& popup, double time) {
  // The truck's collection form cannot be closed: collect, three times over
  // for a video when that button shows.
  if (popup.GetComponent<PanelCarOder>()) {
    const PanelCarOder* panel = popup.GetComponent<PanelCarOder>();
    if (panel->isComlete) {
      // Three times the reward for a video; the plain collect when the
      // video did not come.
      const bool videoFailed = collectTriedAt_ >= 0 && time - collectTriedAt_ > kVideoPatience;
      SceneObject* x3 = videoFailed ? nullptr : panel->btnCollectReward;
      if (x3 && x3->activeInHierarchy() &&
          StartTap(x3->GetComponent<Button>(), "collect x3", time)) {
        if (collectTriedAt_ < 0) collectTriedAt_ = time;
        return true;
      }
      SceneObject* plain = panel->btnCollect;
      return plain && plain->activeInHierarchy() &&
             StartTap(plain->GetComponent<Button>(), "collect", time);
    }
  }
  collectTriedAt_ = -1;
  (void)world;
  // Anything else: the unlock-by-video offer (pads are bought with money),
  // or a popup the bot had no business in.
  return ClosePopup(popup, time);
}

bool AutoplayBot::ChooseTap(World& world, double time) {
  GameManager* gm = GameManager::instance;
  if (task_ != Task::None && time - taskSince_ > kTaskPatience) {
    Log::Debug("bot: gave up a popup task at t=" + std::to_string(time));
    EndTask(time);
  }
  if (task_ == Task::Upgrades) return StepUpgrades(world, time);
  if (task_ == Task::Wheel) return StepWheel(world, time);

  // A popup the bot did not open: answer it, or close it.
  if (BaseUI* top = BaseUI::TopPopup()) {
    SceneObject& popup = top->gameObject();
    if (!PopupUp(&popup)) return false;
    return AnswerPopup(world, popup, time);
  }
  if (gm->OffControl) return false;

  // Boosts cost a video, and videos are free.
  for (size_t i = 0; i < std::size(kBoostButtons); ++i)
    if (time >= nextBoost_[i] && StartTap(ButtonAt(world, kBoostButtons[i]), "boost", time)) {
      nextBoost_[i] = time + kBoostRetry;
      return true;
    }

  if (miniGameBreaks && time >= nextMiniGame_ &&
      StartTap(ButtonAt(world, "HUD/MiniGameButton"), "mini-game", time)) {
    nextMiniGame_ = time + kMiniGameEvery;
    return true;
  }

  // Today's free spin.
  if (const SceneObject* popup = world.Find(kWheelPopup)) {
    const FortuneWheelManager* wheel = popup->GetComponent<FortuneWheelManager>();
    Button* open = ButtonAt(world, "HUD/LuckySpinButton");
    Vec2 at;
    if (wheel && wheel->CanSpin() && wheel->isFreeTurnAvailable() && open && TapPoint(*open, at)) {
      task_ = Task::Wheel;
      taskStep_ = 0;
      taskSince_ = time;
      return StepWheel(world, time);
    }
  }

  // Upgrades, now and then, and sooner while money lies idle.
  const bool idle = !world.Resolve(buying_);
  if (time >= nextUpgradeVisit_ || (idle && time >= nextIdleVisit_)) {
    nextIdleVisit_ = time + kUpgradeIdleEvery;
    if (time >= nextUpgradeVisit_) nextUpgradeVisit_ = time + kUpgradeEvery;
    Button* open = ButtonAt(world, "HUD/UpgradeButton");
    Vec2 at;
    if (open && TapPoint(*open, at) && UpgradeWorthAVisit(world, Budget())) {
      task_ = Task::Upgrades;
      taskStep_ = 0;
      taskSince_ = time;
      nextUpgradeVisit_ = time + kUpgradeEvery;
      return StepUpgrades(world, time);
    }
  }
  return false;
}

bool AutoplayBot::Ui(World& world, double time) {
  if (tapPhase_ != 0) {
    AdvanceTap(world, time);
    return true;
  }
  GameManager* gm = GameManager::instance;
  const bool hold = task_ != Task::None || BaseUI::TopPopup() != nullptr || gm->OffControl;
  if (time >= nextUi_) {
    nextUi_ = time + kUiRethink;
    if (ChooseTap(world, time)) {
      AdvanceTap(world, time);
      return true;
    }
  }
  return hold;
}

bool AutoplayBot::ChooseGoal(World& world, Goal& goal, double time) {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->player) return false;
  const CarrierController* carrier = gm->player->GetComponent<CarrierController>();
  if (!carrier) return false;
  const Vec3 me = Flat(gm->player->transform().position());
  auto nearer = [&](const Vec3& a, const Vec3& b) {
    return glm::distance2(me, a) < glm::distance2(me, b);
  };

  // The scene's pads, hidden ones too, gathered once: pads are only ever
  // shown or hidden, never made.
  if (!gathered_) {
    gathered_ = true;
    std::vector<UnlockItem*> found;
    std::vector<CarChangeMap*> cars;
    for (SceneObject* root : world.roots()) {
      found.clear();
      root->GetComponentsInChildren(found, true);
      zones_.insert(zones_.end(), found.begin(), found.end());
      cars.clear();
      root->GetComponentsInChildren(cars, true);
      cars_.insert(cars_.end(), cars.begin(), cars.end());
    }
  }

  // A trip to a pad is seen through: a person walking across the map to buy
  // something does not turn back for every coin that lands on a counter.
  // Held by handle: the pad goes with its scene.
  const SceneObject* padObject = world.Resolve(buying_);
  const UnlockItem* pad = padObject ? padObject->GetComponent<UnlockItem>() : nullptr;
  if (pad && !pad->unlocked() && padObject->activeInHierarchy() &&
      pad->price <= PlayerPrefSave::Money()) {
    goal = {"buy " + padObject->name(), ZoneOf(*pad), 0.5f, true};
    return true;
  }
  buying_ = {};

  // The reward bag, once stepped on, is stood on until it pays (its trigger
  // goes off) or plainly will not.
  const SceneObject* bag = world.Find("Farm/BagReward");
  const Collider* bagZone = bag && bag->activeInHierarchy() ? TriggerOf(*bag) : nullptr;
  const bool bagUsable = bagZone && bagZone->isActiveAndEnabled();
  if (bagSince_ >= 0) {
    if (bagUsable && time - bagSince_ < kBagPatience) {
      goal = {"bag", Flat(bag->transform().TransformPoint(bagZone->center)), 0.3f, true};
      return true;
    }
    bagSince_ = -1;
    nextBag_ = time + kBagEvery;
  }

  // 1. Money waiting at a counter, or a customer waiting to pay at one.
  // The nearest counter first: walking past one queue to reach another can
  // leave the bot pressed against that queue.
  const Vec3 at = Flat(gm->player->transform().position());
  float nearest = std::numeric_limits<float>::max();
  for (const CashierController* c : gm->ListCashierUnlocked) {
    const bool payer = !c->autoPay && !c->ListCustomerWait.empty() &&
                       c->ListCustomerWait.front()->statusCustomer == StatusCustomer::Pay;
    const bool money = !c->listMoney.empty() ||
                       (c->TotalMoney > 0 && c->TotalMoney < static_cast<float>(c->moneyPerModel));
    const Vec3 zone = ZoneOf(*c);
    if (!(payer || money) || Blocked(zone, time)) continue;
    const float d = glm::distance(Flat(zone), at);
    if (d < nearest) {
      nearest = d;
      goal = {"collect money", zone, 0.5f, true};
    }
  }
  if (nearest < std::numeric_limits<float>::max()) return true;

  // Goods the waiting truck's order lacks go to the truck before anywhere
  // else: it pays far more for them than the stalls do. A full order is
  // recognised only while someone stands at the truck.
  if (const CarOder* truck = WaitingTruck(2)) {
    bool wanted = TruckOrderFull(*truck) && !truck->isComplete;
    for (const ItemProductCurrent& item : carrier->ListProductCurrent)
      wanted = wanted || TruckNeed(*truck, item.id) > 0;
    if (wanted) {
      goal = {"deliver to truck", ZoneOf(*truck), 1.0f, true};
      return true;
    }
  }

  // 2. Carried goods to whoever takes them, the emptiest first: a stall that
  // sells them or a machine that makes something of them.
  {
    const Component* best = nullptr;
    float bestFill = 2;
    const char* what = "";
    for (const ItemProductCurrent& item : carrier->ListProductCurrent) {
      for (const StallController* s : gm->ListStallUnlocked)
        if (s->idProduct == item.id && s->currentProduct < s->Capacity() &&
            s->percentOfWork < bestFill) {
          best = s;
          bestFill = s->percentOfWork;
          what = "stock stall";
        }
      for (const MachineController* m : gm->ListMachineUnlocked)
        for (const ItemMaterial& mat : m->ListMaterial) {
          // Ties go to the machine: what it makes sells for more.
          const float fill = std::min(mat.percentOfWork, OutletFill(*gm, *m));
          if (mat.idProduct == item.id && mat.totalCurrent < m->Capacity() && fill <= bestFill) {
            best = m;
            bestFill = fill;
            what = "feed machine";
          }
        }
    }
    if (best) {
      goal = {what, ZoneOf(*best), 0.5f, true};
      return true;
    }
  }

  // 3. The reward bag while it can be used: it pays for standing on it.
  if (bagUsable && time >= nextBag_) {
    const Vec3 at = Flat(bag->transform().TransformPoint(bagZone->center));
    if (glm::distance(me, at) < 0.5f) bagSince_ = time;
    goal = {"bag", at, 0.3f, true};
    return true;
  }

  // 4. The cheapest pad the balance can pay for.
  const std::vector<UnlockItem*>& zones = zones_;
  const double money = PlayerPrefSave::Money();
  const UnlockItem* best = nullptr;
  for (const UnlockItem* z : zones)
    if (z->gameObject().activeInHierarchy() && !z->unlocked() && z->price <= money &&
        (!best || z->price < best->price))
      best = z;
  if (best) {
    buying_ = best->gameObject().handle();
    goal = {"buy " + best->gameObject().name(), ZoneOf(*best), 0.5f, true};
    return true;
  }

  std::vector<Vec3> feedSpots;
  for (SceneObject* root : world.roots()) CollectFeedSpots(*root, feedSpots);

  // 5. What the truck still lacks, from the nearest pile that has it;
  // fetching takes a while, so not for an order about to run out.
  if (const CarOder* truck = WaitingTruck(45); truck && !carrier->IsFull()) {
    const StorageField* source = nullptr;
    for (const StorageField* p : gm->ListStorageFieldUnlocked) {
      if (p->totalCurrent <= 0 || IsFeedPile(*p, feedSpots)) continue;
      if (TruckNeed(*truck, p->idProduct) - Carried(*carrier, p->idProduct) <= 0) continue;
      if (!source || nearer(ZoneOf(*p), ZoneOf(*source))) source = p;
    }
    // Nothing ready: wait at the nearest pile of what it lacks, for the
    // next units to come out before the staff take them.
    if (!source && WaitingTruck(120))
      for (const StorageField* p : gm->ListStorageFieldUnlocked) {
        if (IsFeedPile(*p, feedSpots) || p->CheckStorageFull()) continue;
        if (TruckNeed(*truck, p->idProduct) - Carried(*carrier, p->idProduct) <= 0) continue;
        if (!source || nearer(ZoneOf(*p), ZoneOf(*source))) source = p;
      }
    if (source) {
      goal = {"fetch for truck", ZoneOf(*source), 0.5f, true};
      return true;
    }
  }

  // 6. Field work: plant a free field, harvest a ripe one while its pile has
  // room. A cell acts when it is stepped on, so the cell underfoot comes last;
  // when it is the only one left the bot steps off it first.
  for (const FieldController* f : gm->ListFieldUnlocked) {
    const bool planting = f->currentStatus == StatusField::free;
    const bool harvesting =
        f->currentStatus == StatusField::havest && f->storage && !f->storage->CheckStorageFull();
    if (!planting && !harvesting) continue;
    const ItemOnField* pick = nullptr;
    const ItemOnField* underfoot = nullptr;
    for (const ItemOnField* cell : f->ListItemOnField) {
      if (!cell || cell->onTree != harvesting) continue;
      const Vec3 at = Flat(cell->transform().position());
      if (glm::distance(me, at) < 0.7f) {
        underfoot = cell;
        continue;
      }
      if (!pick || nearer(at, Flat(pick->transform().position()))) pick = cell;
    }
    const char* name = planting ? "plant" : "harvest";
    if (pick) {
      goal = {name, Flat(pick->transform().position()), 0.25f, false};
      return true;
    }
    if (underfoot) {
      goal = {std::string(name) + " (step off)",
              Flat(underfoot->transform().position()) + Vec3(0, 0, -1.6f), 0.3f, false};
      return true;
    }
  }

  // 7. Goods from a pile that some stall or machine wants, but never an
  // animal's feed.
  if (!carrier->IsFull()) {
    const StorageField* source = nullptr;
    for (const StorageField* p : gm->ListStorageFieldUnlocked) {
      if (p->totalCurrent <= 0 || IsFeedPile(*p, feedSpots)) continue;
      if (Demand(*gm, p->idProduct) - Carried(*carrier, p->idProduct) <= 0) continue;
      if (!source || nearer(ZoneOf(*p), ZoneOf(*source))) source = p;
    }
    if (source) {
      goal = {"pick up", ZoneOf(*source), 0.5f, true};
      return true;
    }
  }

  // 8. Goods nobody wants go to the bin.
  for (const ItemProductCurrent& item : carrier->ListProductCurrent)
    if (Demand(*gm, item.id) <= 0 && gm->recyle) {
      goal = {"recycle", ZoneOf(*gm->recyle), 0.4f, false};
      return true;
    }

  // 9. Nothing to do: wait by the first counter.
  if (!gm->ListCashierUnlocked.empty()) {
    goal = {"wait", ZoneOf(*gm->ListCashierUnlocked.front()), 0.8f, true};
    return true;
  }
  return false;
}

void AutoplayBot::Release() {
  if (!pressed_) return;
  input_.Release(anchor_);
  pressed_ = false;
}

Vec2 AutoplayBot::JoystickAnchor() const {
  // A person puts the thumb down where it presses no button.
  const Vec2 screen = input_.screenSize();
  static constexpr Vec2 kSpots[] = {{0.5f, 0.3f}, {0.5f, 0.4f}, {0.3f, 0.3f},
                                    {0.7f, 0.3f}, {0.5f, 0.2f}, {0.5f, 0.5f}};
  UiSystem* ui = UiSystem::Current();
  for (const Vec2& spot : kSpots) {
    const Vec2 at = screen * spot;
    if (!ui || !ui->IsScreenPointOverUi(at)) return at;
  }
  return screen * kSpots[0];
}

Vec3 AutoplayBot::NextWaypoint(const Vec3& from, const Vec3& to) {
  // Like a person who sees the stall in the way: head for the next corner
  // of the walkable route, not straight at the goal.
  const NavWorld* nav = NavWorld::Current();
  if (!nav || !nav->FindCorners(from, to, corners_) || corners_.size() <= 2) return to;
  for (size_t i = 1; i + 1 < corners_.size(); ++i)
    if (glm::distance(Flat(corners_[i]), Flat(from)) > 0.35f) return Flat(corners_[i]);
  return to;
}

Vec3 RouteRoundPads(const Vec3& from, const Vec3& to, const Vec3& goal,
                    const std::vector<Vec3>& pads) {
  constexpr float kClear = 2.1f;  // half a pad's diagonal plus a character's radius
  const Vec3 a = Flat(from), b = Flat(to);
  const Vec3 ab = b - a;
  const float length2 = glm::length2(ab);
  if (length2 < 1e-6f) return to;
  const Vec3* nearest = nullptr;
  float nearestT = 2;
  for (const Vec3& centre : pads) {
    const Vec3 c = Flat(centre);
    if (glm::distance(c, Flat(goal)) < kClear || glm::distance(c, a) < kClear) continue;
    const float t = std::clamp(glm::dot(c - a, ab) / length2, 0.0f, 1.0f);
    if (glm::distance(a + ab * t, c) >= kClear || t >= nearestT) continue;
    nearest = &centre;
    nearestT = t;
  }
  if (!nearest) return to;
  const Vec3 c = Flat(*nearest);
  Vec3 side = glm::normalize(Vec3(-ab.z, 0, ab.x));
  if (glm::dot(a + ab * nearestT - c, side) < 0) side = -side;
  return c + side * (kClear + 0.4f);
}

Vec3 AutoplayBot::AroundPads(const Vec3& from, const Vec3& to, const Vec3& goal) {
  // Standing on a pad pays into it, so a person walks round the ones they
  // do not mean to buy.
  padCentres_.clear();
  for (const UnlockItem* pad : zones_)
    if (pad->gameObject().activeInHierarchy() && !pad->unlocked())
      padCentres_.push_back(ZoneOf(*pad));
  // Nor does anyone board the car to the other map by walking past it.
  for (const CarChangeMap* car : cars_)
    if (car->gameObject().activeInHierarchy()) padCentres_.push_back(ZoneOf(*car));
  return RouteRoundPads(from, to, goal, padCentres_);
}

bool AutoplayBot::Blocked(const Vec3& target, double time) const {
  return time < blockedUntil_ && glm::distance(Flat(target), Flat(blockedTarget_)) < 0.5f;
}

void AutoplayBot::Steer(const Vec3& from, const Vec3& goal, float reach, double time) {
  if (glm::length(Flat(goal - from)) <= reach) {
    Release();
    return;
  }
  if (time >= nextRoute_ || glm::distance(Flat(waypoint_), Flat(from)) < 0.35f) {
    nextRoute_ = time + kRethink;
    waypoint_ = AroundPads(from, NextWaypoint(from, goal), goal);
  }
  const Vec3 to = waypoint_;
  Vec3 d = Flat(to - from);
  const float distance = std::max(glm::length(d), 1e-4f);
  // No progress for a second: step aside for a moment (walls and counters).
  if (distance < glm::distance(Flat(lastPosition_), Flat(to)) - 0.1f) {
    lastPosition_ = from;
    lastProgress_ = time;
    stuckSteps_ = 0;
  } else if (time - lastProgress_ > 1.0 && time > sidestepUntil_) {
    if (++stuckSteps_ >= kStuckSteps) {
      stuckSteps_ = 0;
      blockedTarget_ = goal;
      blockedUntil_ = time + kBlockedFor;
      nextChoice_ = time;
    }
    if (Log::MinimumLevel() <= LogLevel::Debug)
      Log::Debug("bot: no progress at (" + std::to_string(from.x) + ", " + std::to_string(from.z) +
                 ") toward (" + std::to_string(to.x) + ", " + std::to_string(to.z) + ")");
    sidestepUntil_ = time + 0.6;
    sidestepSign_ = -sidestepSign_;
    lastProgress_ = time;
    lastPosition_ = from;
  }
  d /= distance;
  if (time < sidestepUntil_) d = glm::normalize(d + Vec3(-d.z, 0, d.x) * (2.0f * sidestepSign_));
  if (!pressed_) {
    anchor_ = JoystickAnchor();
    input_.Press(anchor_);
    pressed_ = true;
    return;
  }
  // Screen up walks along +z: the camera looks down the z axis.
  input_.MoveTo(anchor_ + Vec2(d.x, d.z) * kDragPixels);
}

void AutoplayBot::Tick(World& world, double time) {
  if (CardManager::instance) {
    Release();
    tapPhase_ = 0;
    if (decide_) miniGame_.Tick(world, time);
    return;
  }
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->player) {
    Release();
    tapPhase_ = 0;
    return;
  }
  // A new scene: nothing seen in the old one is there any more.
  if (gm->gameObject().handle() != seenManager_) {
    seenManager_ = gm->gameObject().handle();
    zones_.clear();
    cars_.clear();
    gathered_ = false;
    goal_ = {};
    goalName_.clear();
    nextChoice_ = 0;
    buying_ = {};
    bagSince_ = -1;
    nextBag_ = 0;
    tapPhase_ = 0;
    EndTask(time);
    nextUpgradeVisit_ = time + kUpgradeEvery;
  }
  if (!decide_) {
    if (tapPhase_ != 0) AdvanceTap(world, time);
    return;
  }
  SampleIncome(time);
  if (Ui(world, time)) {
    if (tapPhase_ == 0) Release();
    return;
  }
  if (time >= nextChoice_) {
    nextChoice_ = time + kRethink;
    Goal next;
    if (ChooseGoal(world, next, time)) {
      if (Blocked(next.target, time)) {
        // Step back toward the middle of the farm, then look again.
        const Vec3 from = Flat(gm->player->transform().position());
        const Vec3 away = Flat(kWalkOffPoint - from);
        const float length = glm::length(away);
        next = {"walk off", length > 3.0f ? from + away * (3.0f / length) : kWalkOffPoint, 0.5f,
                false};
      }
      if (next.name != goal_.name || glm::distance2(next.target, goal_.target) > 0.01f) {
        lastPosition_ = gm->player->transform().position();
        lastProgress_ = time;
      }
      if (next.name != goalName_) Log::Debug("bot: " + next.name + " at t=" + std::to_string(time));
      goal_ = next;
      goalName_ = next.name;
    } else {
      goal_ = {};
      goalName_.clear();
    }
  }
  if (goalName_.empty()) {
    Release();
    return;
  }
  Steer(gm->player->transform().position(), goal_.target, goal_.reach, time);
}

}  // namespace gf
