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
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/progression/UnlockItem.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/StallController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

constexpr float kDragPixels = 90.0f;
constexpr double kRethink = 0.3;  // seconds between choices

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// Where a facility's trigger volume is, on the ground: that is where a
// player stands to use it.
Vec3 ZoneOf(const Component& c) {
  const Collider* zone = nullptr;
  std::vector<Collider*> colliders;
  c.gameObject().GetComponents(colliders);
  for (const Collider* k : colliders)
    if (k->isTrigger) zone = k;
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

}  // namespace

AutoplayBot::AutoplayBot(Input& input) : input_(input) {}

bool AutoplayBot::ChooseGoal(World& world, Goal& goal) {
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
  if (zones_.empty()) {
    std::vector<UnlockItem*> found;
    for (SceneObject* root : world.roots()) {
      found.clear();
      root->GetComponentsInChildren(found, true);
      zones_.insert(zones_.end(), found.begin(), found.end());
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

  // 1. Money waiting at a counter, or a customer waiting to pay at one.
  for (const CashierController* c : gm->ListCashierUnlocked) {
    const bool payer = !c->autoPay && !c->ListCustomerWait.empty() &&
                       c->ListCustomerWait.front()->statusCustomer == StatusCustomer::Pay;
    const bool money = !c->listMoney.empty() ||
                       (c->TotalMoney > 0 && c->TotalMoney < static_cast<float>(c->moneyPerModel));
    if (payer || money) {
      goal = {"collect money", ZoneOf(*c), 0.5f, true};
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

  // 3. The cheapest pad the balance can pay for.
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

  // 4. Field work: plant a free field, harvest a ripe one while its pile has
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

  // 5. Goods from a pile that some stall or machine wants, but never an
  // animal's feed.
  if (!carrier->IsFull()) {
    std::vector<Vec3> feedSpots;
    for (SceneObject* root : world.roots()) CollectFeedSpots(*root, feedSpots);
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

  // 6. Goods nobody wants go to the bin.
  for (const ItemProductCurrent& item : carrier->ListProductCurrent)
    if (Demand(*gm, item.id) <= 0 && gm->recyle) {
      goal = {"recycle", ZoneOf(*gm->recyle), 0.4f, false};
      return true;
    }

  // 7. Nothing to do: wait by the first counter.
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
  return RouteRoundPads(from, to, goal, padCentres_);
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
  } else if (time - lastProgress_ > 1.0 && time > sidestepUntil_) {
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
  const Vec2 screen = input_.screenSize();
  if (!pressed_) {
    anchor_ = {screen.x * 0.5f, screen.y * 0.3f};
    input_.Press(anchor_);
    pressed_ = true;
    return;
  }
  // Screen up walks along +z: the camera looks down the z axis.
  input_.MoveTo(anchor_ + Vec2(d.x, d.z) * kDragPixels);
}

void AutoplayBot::Tick(World& world, double time) {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->player || gm->OffControl) {
    Release();
    return;
  }
  // A new scene: nothing seen in the old one is there any more.
  if (gm != seenManager_) {
    seenManager_ = gm;
    zones_.clear();
    goal_ = {};
    goalName_.clear();
    nextChoice_ = 0;
  }
  if (time >= nextChoice_) {
    nextChoice_ = time + kRethink;
    Goal next;
    if (ChooseGoal(world, next)) {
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
