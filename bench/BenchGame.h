/*
 * Assembles small games in memory that benchmarks step frame by frame. BenchGame prepares the
 * process-wide state, an engine and a three-product catalogue, and callers then add piles,
 * carriers or a whole ShopScene to its world. Components keep raw pointers into both classes, so
 * each object must stay where it is while frames run, and a ShopScene has to last until its game's
 * final frame.
 */
#pragma once

// Games built in code for the benchmarks: a catalogue and a game manager,
// helpers to add facilities, and a shop full of customers.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/player/CarrierController.h"
#include "game/production/StorageField.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/CustomerManager.h"
#include "game/shop/StallController.h"
#include "game/ui/EffectManager.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf::bench {

inline constexpr double kFrame = 1.0 / 60.0;

// A running game built in code: catalogue, game manager, helpers to add
// facilities. Objects are built while inactive and woken together.
class BenchGame {
 public:
  BenchGame() : prefs_(PrefsStore::OpenInMemory()) {
    // The current store is process-wide, so two BenchGames must not be alive at once. It is set
    // before the engine exists, so that anything looking it up during set-up finds this in-memory
    // store.
    PrefsStore::SetCurrent(prefs_.get());
    engine_ = std::make_unique<Engine>();
    engine_->SetPrefs(prefs_.get());
    // This state is static and outlives a BenchGame; without the resets, one benchmark's progress
    // and pooled objects would carry over into the next.
    GameStateManager::ResetForNewRun();
    SCR_Pool::Flush();
    GameStats::Reset();
    engine_->physics().SetGroundPlane(0);
    for (int i = 0; i < 3; ++i) {
      // Each unit is a bare object with no renderer or collider, which keeps the cost of spawning
      // one low.
      units_.push_back(std::make_unique<Prefab>([](World& w, Transform* parent, std::string&) {
        return w.CreateObject("unit", parent);
      }));
      ItemProduct p;
      p.price = 2;
      // units_ holds unique_ptrs, so this raw pointer stays valid when the vector grows.
      p.obj = units_.back().get();
      products_.listProduct.push_back(p);
    }
    InfoUpgrade machine;
    machine.targetName = "Mill";
    machine.totalLevelUpgradeSpeed.push_back({0, TypeUpgrade::Money, 2});
    machine.totalLevelUpgradeStack.push_back({0, TypeUpgrade::Money, 6});
    upgrades_.listInfoUpgrade.push_back(machine);
    SceneObject* gm = Create("GameManager");
    // Inactive until the catalogue pointers are set, so that the manager never wakes without them.
    gm->SetActive(false);
    manager_ = &gm->AddComponent<GameManager>();
    manager_->DataProduct = &products_;
    manager_->dataUpgrade = &upgrades_;
    gm->SetActive(true);
  }
  ~BenchGame() {
    // The engine must go first: its components point at the catalogue and prefabs, which are
    // declared after engine_ and would otherwise be destroyed before it. The save store is also
    // still current while the components are torn down.
    engine_.reset();
    PrefsStore::SetCurrent(nullptr);
  }

  SceneObject* Create(const std::string& name, SceneObject* parent = nullptr) {
    return engine_->world().CreateObject(name, parent ? &parent->transform() : nullptr);
  }
  Collider& Zone(SceneObject* o, Vec3 size) {
    auto& c = o->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = size;
    return c;
  }
  // The product and the eight slots are set before the pile is activated, so it wakes fully
  // configured.
  StorageField& Pile(Vec3 at, int product) {
    SceneObject* o = Create("Pile");
    o->SetActive(false);
    o->transform().SetPosition(at);
    Zone(o, {2, 2, 2});
    auto& pile = o->AddComponent<StorageField>();
    pile.idProduct = product;
    for (int i = 0; i < 8; ++i) pile.listItem.push_back(Create("slot", o));
    o->SetActive(true);
    return pile;
  }
  CarrierController& Carrier(Vec3 at, const char* tag) {
    SceneObject* o = Create("Carrier");
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->AddComponent<CharacterMover>();
    auto& c = o->AddComponent<CarrierController>();
    c.typeCarrier = TypeCarrier::StaffMiniMart;
    // Goods are placed relative to the carrier's own transform; no separate holding point is
    // created.
    c.posProduct = &o->transform();
    return c;
  }
  // Gives every frame the same 1/60 s instead of measured time, so the simulated time does not
  // depend on the machine's speed: Frames(300) plays five seconds.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  Engine& engine() { return *engine_; }
  GameManager& manager() { return *manager_; }
  std::vector<std::unique_ptr<Prefab>>& prefabs() { return units_; }

 private:
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Engine> engine_;
  DataProduct products_;
  DataUpgrade upgrades_;
  std::vector<std::unique_ptr<Prefab>> units_;
  GameManager* manager_ = nullptr;
};

// A shop of `stallCount` stocked stalls (each admits two customers) and two
// self-paying cashiers on an 80 × 80 walkable floor, with a customer manager
// spawning at two doors.
class ShopScene {
 public:
  // The lambda runs once for each customer built from the prefab, giving it twelve child
  // transforms as places for carried items.
  ShopScene(BenchGame& game, int stallCount)
      : customer_([](World& w, Transform* parent, std::string&) {
          SceneObject* o = w.CreateObject("Customer", parent);
          o->AddComponent<NavAgent>();
          auto& c = o->AddComponent<CustomerController>();
          for (int i = 0; i < 12; ++i)
            c.arrayPosItem.push_back(&w.CreateObject("p", &o->transform())->transform());
          return o;
        }) {
    // Rows of stalls 6 apart, rows 8 apart, in front of the cashiers and the
    // doors; a big shop is laid out square, on a floor that fits it.
    const int columns =
        stallCount <= 64 ? 8
                         : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(stallCount))));
    // Rounds up so that a partly filled last row is counted. For 100 stalls there are 10 columns
    // and 10 rows, and the floor is 80 wide (10 × 6 + 20) and 130 deep (10 × 8 + 50).
    const int rows = (stallCount + columns - 1) / columns;
    const float width = std::max(80.0f, static_cast<float>(columns) * 6.0f + 20.0f);
    const float depth = std::max(80.0f, static_cast<float>(rows) * 8.0f + 50.0f);
    SceneObject* floor = game.Create("Floor");
    // Keeps the near edge at z = -40 whatever the depth, so the doors and cashiers stay on the
    // floor and extra depth goes behind them. A depth of 130 puts the centre at z = 25 and the far
    // edge at 90.
    floor->transform().SetPosition({0, 0, depth / 2 - 40.0f});
    floor->AddComponent<NavSurface>().size = {width, 0, depth};
    SceneObject* fxObject = game.Create("Effects");
    fxObject->SetActive(false);
    auto& fx = fxObject->AddComponent<EffectManager>();
    // Effect 0 has no prefab, and effect 1 borrows the first unit prefab, which the game owns.
    fx.listFx = {nullptr, game.prefabs()[0].get()};
    fxObject->SetActive(true);
    for (int s = 0; s < stallCount; ++s) {
      SceneObject* o = game.Create("Stall");
      o->SetActive(false);
      // Columns are centred on x = 0. With 8 columns, stall 9 is in column 1 of row 1, at x = 6 -
      // 21 = -15 and z = 8.
      o->transform().SetPosition(
          {static_cast<float>(s % columns) * 6.0f - static_cast<float>(columns - 1) * 3.0f, 0,
           static_cast<float>(s / columns) * 8.0f});
      auto& stall = o->AddComponent<StallController>();
      // Cycles through ids 0 to 2, matching the three products in the catalogue.
      stall.idProduct = s % 3;
      for (int i = 0; i < 8; ++i) stall.listObjectOnStall.push_back(game.Create("m", o));
      std::vector<Transform*> waits;
      for (int i = 0; i < 3; ++i) {
        SceneObject* w = game.Create("w", o);
        w->transform().SetLocalPosition({static_cast<float>(i) - 1.0f, 0, 2});
        waits.push_back(&w->transform());
      }
      stall.SetWaitingPlaces(waits);
      o->SetActive(true);
      stalls_.push_back(&stall);
    }
    for (int c = 0; c < 2; ++c) {
      SceneObject* o = game.Create("Cashier");
      o->SetActive(false);
      o->transform().SetPosition({static_cast<float>(c) * 10.0f - 5.0f, 0, -12});
      auto& cashier = o->AddComponent<CashierController>();
      cashier.autoPay = true;
      for (int i = 0; i < 6; ++i) {
        SceneObject* q = game.Create("q", o);
        // The queue runs from the cashier towards the doors, at world z from -13.5 to -18.5, and
        // stops short of the spawn points at z = -25.
        q->transform().SetLocalPosition({0, 0, -1.5f - static_cast<float>(i)});
        cashier.ListPosWait.push_back(&q->transform());
      }
      cashier.posMoney.push_back(&game.Create("money", o)->transform());
      o->SetActive(true);
    }
    SceneObject* managerObject = game.Create("CustomerManager");
    managerObject->SetActive(false);
    manager_ = &managerObject->AddComponent<CustomerManager>();
    // Points at a member of this ShopScene, so the scene must outlive all spawning.
    manager_->_customer = &customer_;
    for (float x : {-30.f, 30.f}) {
      SceneObject* s = game.Create("spawn", managerObject);
      s->transform().SetPosition({x, 0, -25});
      manager_->posSpawn.push_back(&s->transform());
    }
    managerObject->SetActive(true);
  }

  // Sets the stock counts directly. The scene has no carriers to bring goods, so callers refill
  // the stalls here to keep customers buying.
  void Restock() {
    for (StallController* s : stalls_) s->currentProduct = s->Capacity();
  }
  CustomerManager& manager() { return *manager_; }

 private:
  Prefab customer_;
  std::vector<StallController*> stalls_;
  CustomerManager* manager_ = nullptr;
};

}  // namespace gf::bench
