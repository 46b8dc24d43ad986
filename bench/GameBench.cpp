// Frame costs of the game itself: a busy farm, and a shop full of customers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/player/CarrierController.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/CustomerManager.h"
#include "game/shop/StallController.h"
#include "game/ui/EffectManager.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A running game built in code: catalogue, game manager, helpers to add
// facilities. Objects are built while inactive and woken together.
class BenchGame {
 public:
  BenchGame() : prefs_(PrefsStore::OpenInMemory()) {
    PrefsStore::SetCurrent(prefs_.get());
    engine_ = std::make_unique<Engine>();
    engine_->SetPrefs(prefs_.get());
    GameStateManager::ResetForNewRun();
    SCR_Pool::Flush();
    GameStats::Reset();
    engine_->physics().SetGroundPlane(0);
    for (int i = 0; i < 3; ++i) {
      units_.push_back(std::make_unique<Prefab>([](World& w, Transform* parent, std::string&) {
        return w.CreateObject("unit", parent);
      }));
      ItemProduct p;
      p.price = 2;
      p.obj = units_.back().get();
      products_.listProduct.push_back(p);
    }
    InfoUpgrade machine;
    machine.targetName = "Mill";
    machine.totalLevelUpgradeSpeed.push_back({0, TypeUpgrade::Money, 2});
    machine.totalLevelUpgradeStack.push_back({0, TypeUpgrade::Money, 6});
    upgrades_.listInfoUpgrade.push_back(machine);
    SceneObject* gm = Create("GameManager");
    gm->SetActive(false);
    manager_ = &gm->AddComponent<GameManager>();
    manager_->DataProduct = &products_;
    manager_->dataUpgrade = &upgrades_;
    gm->SetActive(true);
  }
  ~BenchGame() {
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
    c.posProduct = &o->transform();
    return c;
  }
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

// 20 crop fields growing and ripening, 10 machines producing from their
// materials, 40 piles, 10 carriers standing in pile zones taking and
// handing back units.
void BM_FarmFrame(benchmark::State& state) {
  BenchGame game;
  std::vector<StorageField*> piles;
  for (int f = 0; f < 20; ++f) {
    const Vec3 at(static_cast<float>(f % 5) * 12.0f, 0, static_cast<float>(f / 5) * 12.0f);
    StorageField& pile = game.Pile(at + Vec3(4, 0, 0), 0);
    piles.push_back(&pile);
    SceneObject* root = game.Create("Field");
    root->SetActive(false);
    root->transform().SetPosition(at);
    game.Zone(root, {4, 2, 4});
    auto& field = root->AddComponent<FieldController>();
    field.DataTimeGrow = 3;
    field.storage = &pile;
    for (int c = 0; c < 6; ++c) {
      SceneObject* cell = game.Create("Cell", root);
      cell->transform().SetLocalPosition(
          {static_cast<float>(c % 3) - 1.0f, 0, static_cast<float>(c / 3) - 0.5f});
      game.Zone(cell, {0.8f, 2, 0.8f});
      auto& item = cell->AddComponent<ItemOnField>();
      item.objStatus = {game.Create("a", cell), game.Create("b", cell)};
      item.onTree = true;
      field.ListItemOnField.push_back(&item);
    }
    field.isAuto = true;  // grows by itself: planted cells, a worker's field
    root->SetActive(true);
  }
  for (int m = 0; m < 10; ++m) {
    const Vec3 at(static_cast<float>(m) * 8.0f, 0, 80);
    StorageField& output = game.Pile(at + Vec3(0, 0, 4), 1);
    piles.push_back(&output);
    SceneObject* root = game.Create("Machine");
    root->SetActive(false);
    root->transform().SetPosition(at);
    game.Zone(root, {2, 2, 2});
    auto& machine = root->AddComponent<MachineController>();
    machine.storage = &output;
    machine.nameUpgrade = "Mill";
    ItemMaterial material;
    material.idProduct = 0;
    for (int k = 0; k < 8; ++k) material.Item.push_back(game.Create("t", root));
    machine.ListMaterial.push_back(material);
    root->SetActive(true);
  }
  for (int p = 0; p < 10; ++p)
    piles.push_back(&game.Pile({static_cast<float>(p) * 6.0f, 0, -20}, 2));
  // Carriers stand in ten of the piles' zones.
  for (int c = 0; c < 10; ++c) {
    StorageField* pile = piles[static_cast<size_t>(c)];
    CarrierController& carrier = game.Carrier(pile->transform().position(), "CarrierStaff");
    pile->AddCarrier(&carrier);
    carrier.MaxProduct = 6;
  }
  game.Frames(600);  // warm up: fields ripen, pools fill

  // Keep work flowing: machines are fed and carriers emptied now and then,
  // outside the measured frame.
  uint64_t frames = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (frames % 30 == 0) {
      for (MachineController* m : game.manager().ListMachineUnlocked)
        m->ListMaterial[0].totalCurrent = 4;
      for (StorageField* p : piles)
        if (p->idProduct != 0 && p->totalCurrent > 4) p->RemoveItemStorage();
      for (int c = 0; c < 10; ++c) {
        CarrierController& carrier = *piles[static_cast<size_t>(c)]->carriers[0];
        if (carrier.IsFull()) carrier.RemoveAllProduct();
      }
    }
    const uint64_t before = bench::AllocationCount();
    state.ResumeTiming();
    game.engine().Frame(kFrame);
    state.PauseTiming();
    allocations += bench::AllocationCount() - before;
    ++frames;
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FarmFrame)->Unit(benchmark::kMicrosecond);

// A shop with customers walking to their places, waiting for their units
// and queueing at two cashiers; stalls are kept stocked.
void BM_ShopFrame(benchmark::State& state) {
  BenchGame game;
  const int wanted = static_cast<int>(state.range(0));
  SceneObject* floor = game.Create("Floor");
  floor->AddComponent<NavSurface>().size = {80, 0, 80};
  SceneObject* fxObject = game.Create("Effects");
  fxObject->SetActive(false);
  auto& fx = fxObject->AddComponent<EffectManager>();
  fx.listFx = {nullptr, game.prefabs()[0].get()};
  fxObject->SetActive(true);

  std::vector<StallController*> stalls;
  const int stallCount = (wanted + 1) / 2;  // each crop stall admits two more
  for (int s = 0; s < stallCount; ++s) {
    SceneObject* o = game.Create("Stall");
    o->SetActive(false);
    o->transform().SetPosition(
        {static_cast<float>(s % 8) * 6.0f - 21.0f, 0, static_cast<float>(s / 8) * 8.0f});
    auto& stall = o->AddComponent<StallController>();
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
    stalls.push_back(&stall);
  }
  for (int c = 0; c < 2; ++c) {
    SceneObject* o = game.Create("Cashier");
    o->SetActive(false);
    o->transform().SetPosition({static_cast<float>(c) * 10.0f - 5.0f, 0, -12});
    auto& cashier = o->AddComponent<CashierController>();
    cashier.autoPay = true;
    for (int i = 0; i < 6; ++i) {
      SceneObject* q = game.Create("q", o);
      q->transform().SetLocalPosition({0, 0, -1.5f - static_cast<float>(i)});
      cashier.ListPosWait.push_back(&q->transform());
    }
    cashier.posMoney.push_back(&game.Create("money", o)->transform());
    o->SetActive(true);
  }
  Prefab customer([](World& w, Transform* parent, std::string&) {
    SceneObject* o = w.CreateObject("Customer", parent);
    o->AddComponent<NavAgent>();
    auto& c = o->AddComponent<CustomerController>();
    for (int i = 0; i < 12; ++i)
      c.arrayPosItem.push_back(&w.CreateObject("p", &o->transform())->transform());
    return o;
  });
  SceneObject* managerObject = game.Create("CustomerManager");
  managerObject->SetActive(false);
  auto& manager = managerObject->AddComponent<CustomerManager>();
  manager._customer = &customer;
  for (float x : {-30.f, 30.f}) {
    SceneObject* s = game.Create("spawn", managerObject);
    s->transform().SetPosition({x, 0, -25});
    manager.posSpawn.push_back(&s->transform());
  }
  managerObject->SetActive(true);
  auto restock = [&] {
    for (StallController* s : stalls) s->currentProduct = s->Capacity();
  };
  for (int i = 0; i < 60 * 90; ++i) {
    if (i % 30 == 0) restock();
    game.engine().Frame(kFrame);
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    if (frames % 30 == 0) {
      state.PauseTiming();
      restock();
      state.ResumeTiming();
    }
    game.engine().Frame(kFrame);
    ++frames;
  }
  state.counters["customers"] = static_cast<double>(manager.ListCustomerShopping.size());
}
BENCHMARK(BM_ShopFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
