// The cost of the work assignment: one farm, shop and machine tick on a big
// map, with every worker idle so that each tick builds, sorts and hands out.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/timing/TimerScheduler.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/staff/FarmStaffController.h"
#include "game/staff/MachineStaffController.h"
#include "game/staff/MiniMartStaffController.h"

namespace gf {
namespace {

using bench::BenchGame;

// Spreads fill levels over 0 to slots without randomness, so each run builds the same map: with 8
// slots, i = 0, 1, 2, 3 gives 0, 5, 1, 6. The spread needs slots + 1 not to be a multiple of 5;
// with 4 slots every result would be 0.
float Fill(int i, int slots) {
  return static_cast<float>((i * 5) % (slots + 1));
}

// 30 storages (20 source piles and the output piles of 10 machines), 20
// stalls, 10 machines of 3 materials, 10 crop fields, and 40 workers: 10 farm
// workers, 15 shop haulers, 15 machine haulers. Products, fills and slots
// vary so that many pairs are candidates and scores differ.
void BM_StaffTick(benchmark::State& state) {
  BenchGame game;
  // The rows below span x from -40 to 36 and z from -30 to 50, so a row added further out may need
  // a larger floor.
  game.Create("Floor")->AddComponent<NavSurface>().size = {120, 0, 120};
  std::vector<StorageField*> sources;
  for (int s = 0; s < 20; ++s) {
    StorageField& pile = game.Pile({static_cast<float>(s) * 4 - 40, 0, -30}, s % 3);
    // The extra unit keeps every source pile stocked, and the second test caps it at 8: s = 0 gets
    // 1 unit, while s = 7 has a fill of 8 and stops at 8 rather than 9.
    for (int u = 0; u < static_cast<int>(Fill(s, 8)) + 1 && u < 8; ++u) pile.AddItemInStorage();
    sources.push_back(&pile);
  }
  std::vector<StallController*> stalls;
  for (int t = 0; t < 20; ++t) {
    SceneObject* o = game.Create("Stall");
    // Kept inactive until its product and slots are set, so the stall is never active half built.
    // The machines, fields and workers below follow the same order.
    o->SetActive(false);
    o->transform().SetPosition({static_cast<float>(t) * 4 - 40, 0, 0});
    auto& stall = o->AddComponent<StallController>();
    stall.idProduct = t % 3;
    for (int i = 0; i < 8; ++i) stall.listObjectOnStall.push_back(game.Create("m", o));
    o->SetActive(true);
    stalls.push_back(&stall);
  }
  std::vector<MachineController*> machines;
  for (int m = 0; m < 10; ++m) {
    const Vec3 at(static_cast<float>(m) * 8 - 40, 0, 30);
    StorageField& output = game.Pile(at + Vec3(0, 0, 4), m % 3);
    SceneObject* root = game.Create("Machine");
    root->SetActive(false);
    root->transform().SetPosition(at);
    auto& machine = root->AddComponent<MachineController>();
    machine.storage = &output;
    machine.nameUpgrade = "Mill";
    for (int k = 0; k < 3; ++k) {
      ItemMaterial material;
      // Each machine takes all three products, starting with the one its output pile holds: m = 1
      // wants 1, 2, 0.
      material.idProduct = (m + k) % 3;
      for (int i = 0; i < 6; ++i) material.Item.push_back(game.Create("t", root));
      machine.ListMaterial.push_back(material);
    }
    root->SetActive(true);
    machines.push_back(&machine);
  }
  std::vector<FieldController*> fields;
  for (int f = 0; f < 10; ++f) {
    const Vec3 at(static_cast<float>(f) * 8 - 40, 0, 50);
    // Every field pile holds product 0, and the setup puts no units in it.
    StorageField& pile = game.Pile(at + Vec3(4, 0, 0), 0);
    SceneObject* root = game.Create("Field");
    root->SetActive(false);
    root->transform().SetPosition(at);
    auto& field = root->AddComponent<FieldController>();
    field.storage = &pile;
    for (int c = 0; c < 6; ++c) {
      SceneObject* cell = game.Create("Cell", root);
      cell->transform().SetLocalPosition({static_cast<float>(c % 3) * 1.3f, 0, 0});
      field.ListItemOnField.push_back(&cell->AddComponent<ItemOnField>());
    }
    root->SetActive(true);
    fields.push_back(&field);
  }
  game.Frames(2);  // everything registers
  for (StallController* t : stalls) {
    const int units = static_cast<int>(Fill(t->Capacity() + static_cast<int>(stalls.size()), 6));
    for (int u = 0; u < units; ++u) t->TakeOne(0);
  }
  // Each material starts with 0 to 3 units of its 6 slots, so none is full: machine 0 gets 0, 1, 2
  // and machine 3 gets 3, 0, 1.
  for (size_t m = 0; m < machines.size(); ++m)
    for (int k = 0; k < 3; ++k)
      for (int u = 0; u < static_cast<int>((m + static_cast<size_t>(k)) % 4); ++u)
        machines[m]->TakeOne(k);

  // Workers; "Mill" is the bench catalogue's only target with a Speed track.
  auto body = [&](const char* tag, float z) {
    // The worker is returned inactive; the caller adds the controller, sets its fields and only
    // then activates it. Workers of one kind all start on the same spot.
    SceneObject* o = game.Create("Worker");
    o->SetActive(false);
    o->SetTag(tag);
    o->transform().SetPosition({0, 0, z});
    o->AddComponent<NavAgent>();
    return o;
  };
  std::vector<FarmStaffController*> farmers;
  std::vector<MiniMartStaffController*> shop;
  std::vector<MachineStaffController*> mill;
  for (int w = 0; w < 10; ++w) {
    SceneObject* o = body("FarmStaff", 40);
    auto& c = o->AddComponent<FarmStaffController>();
    c.nameUpgrade = "Mill";
    o->SetActive(true);
    farmers.push_back(&c);
  }
  for (int w = 0; w < 15; ++w) {
    SceneObject* o = body("CarrierStaff", 10);
    o->AddComponent<CarrierController>().posProduct = &o->transform();
    auto& c = o->AddComponent<MiniMartStaffController>();
    c.nameUpgrade = "Mill";
    o->SetActive(true);
    shop.push_back(&c);
  }
  for (int w = 0; w < 15; ++w) {
    SceneObject* o = body("CarrierStaff", 20);
    o->AddComponent<CarrierController>().posProduct = &o->transform();
    auto& c = o->AddComponent<MachineStaffController>();
    c.nameUpgrade = "Mill";
    o->SetActive(true);
    mill.push_back(&c);
  }
  game.Frames(2);

  // Back to idle between ticks, outside the measured time: every tick then
  // has all 40 workers to place.
  auto idle = [&] {
    // Each worker's pending check is cancelled before the manager takes back its job, so no check
    // from the previous tick is left running on a worker that is idle again.
    for (FarmStaffController* w : farmers) {
      w->checkComplete.Cancel();
      game.manager().RemoveFarmerStaff(w, w->field);
      // The field carries a flag of its own that has to be cleared too; the test covers a farmer
      // who holds no field.
      if (w->field) w->field->isAuto = false;
    }
    for (MiniMartStaffController* w : shop) {
      w->disposable.Cancel();
      game.manager().RemoveMiniMartStaff(w, w->stall);
    }
    for (MachineStaffController* w : mill) {
      w->disposable.Cancel();
      game.manager().RemoveMachineStaff(w, w->machine);
    }
    // Cancelled route checks are let go in a timer phase; run one without
    // moving time, so the map stays as it is.
    TimerScheduler& timers = *TimerScheduler::Current();
    timers.Advance(timers.now());
  };
  GameManager& manager = game.manager();
  // Untimed rounds in the same order as the measured ones, so work done just once by the first
  // ticks stays out of both the time and the allocation count.
  for (int warm = 0; warm < 3; ++warm) {
    idle();
    manager.FarmerStaffTick();
    manager.MiniMartStaffTick();
    manager.MachineStaffTick();
  }
  uint64_t ticks = 0, allocations = 0;
  size_t sent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    idle();
    // Read after idle(), so that what the reset allocates is not charged to the ticks.
    const uint64_t before = bench::AllocationCount();
    state.ResumeTiming();
    // No engine frame runs between iterations, so nobody walks to a job: the figure is the cost of
    // assignment alone, for all three ticks together.
    manager.FarmerStaffTick();
    manager.MiniMartStaffTick();
    manager.MachineStaffTick();
    state.PauseTiming();
    allocations += bench::AllocationCount() - before;
    ++ticks;
    // Starts again at each iteration, so the counter reports the last tick's workers, 40 at most,
    // whereas ticks and allocations add up over the run. The counting is done with the clock
    // paused.
    sent = 0;
    for (FarmStaffController* w : farmers) sent += w->isWorking;
    for (MiniMartStaffController* w : shop) sent += w->isWorking;
    for (MachineStaffController* w : mill) sent += w->isWorking;
    state.ResumeTiming();
  }
  // The job lists are read once after the loop, so these two counters show their size as the last
  // tick left them, not an average.
  state.counters["shop_jobs"] = static_cast<double>(manager.workDataMiniMarts.size());
  state.counters["machine_jobs"] = static_cast<double>(manager.workDataMachines.size());
  state.counters["sent"] = static_cast<double>(sent);
  state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
}
BENCHMARK(BM_StaffTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
