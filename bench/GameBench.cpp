// Frame costs of the game itself: a busy farm, and a shop full of customers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"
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

using bench::BenchGame;
using bench::kFrame;
using bench::ShopScene;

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
  ShopScene shop(game, (wanted + 1) / 2);
  for (int i = 0; i < 60 * 90; ++i) {
    if (i % 30 == 0) shop.Restock();
    game.engine().Frame(kFrame);
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    if (frames % 30 == 0) {
      state.PauseTiming();
      shop.Restock();
      state.ResumeTiming();
    }
    game.engine().Frame(kFrame);
    ++frames;
  }
  state.counters["customers"] = static_cast<double>(shop.manager().ListCustomerShopping.size());
}
BENCHMARK(BM_ShopFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
