// Frame costs of the engine core: component updates, pending timers, event
// posts and loading the first map.
#include <benchmark/benchmark.h>

#include <any>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/timing/Subscription.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/EventDispatcher.h"

namespace gf {
namespace {

class Ticker : public Component {
  GF_COMPONENT(Ticker)

 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// One frame's Update phase over N enabled components on active objects.
void BM_ComponentUpdate(benchmark::State& state) {
  Engine engine;
  World& world = engine.world();
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("T")->AddComponent<Ticker>();
  world.RunPendingStarts();
  for (auto _ : state) world.RunUpdate();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The timer phase of a frame with N pending timers of which none is due.
void BM_TimersPerFrame(benchmark::State& state) {
  Engine engine;
  TimerScheduler& timers = engine.timers();
  SceneObject* owner = engine.world().CreateObject("Owner");
  for (int i = 0; i < state.range(0); ++i) timers.After(owner, 1000.0 + i, [] {});
  double now = 0;
  for (auto _ : state) {
    now += 1.0 / 60.0;
    if (now > 900) now = 0;
    timers.Advance(now);
  }
}
BENCHMARK(BM_TimersPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The timer phase of a frame as the game sees it: N repeating timers spread
// evenly over their period so that about 40 fire each frame, each doing a
// little work; the rest wait in the heap.
void BM_TimersPerFrameFiring(benchmark::State& state) {
  constexpr double kFiredPerFrame = 40;
  Engine engine;
  TimerScheduler& timers = engine.timers();
  SceneObject* owner = engine.world().CreateObject("Owner");
  const double count = static_cast<double>(state.range(0));
  const double period = count / (kFiredPerFrame * 60.0);
  uint64_t fired = 0;
  std::vector<Subscription> subscriptions;
  subscriptions.reserve(static_cast<size_t>(state.range(0)));
  for (int i = 0; i < state.range(0); ++i)
    subscriptions.push_back(
        timers.Every(owner, period, period * (i + 1) / count, [&fired] { ++fired; }));
  double now = 0;
  for (int i = 0; i < 120; ++i) timers.Advance(now += 1.0 / 60.0);  // settle into the rhythm
  const uint64_t firedBefore = fired;
  for (auto _ : state) timers.Advance(now += 1.0 / 60.0);
  state.counters["fired_per_frame"] =
      static_cast<double>(fired - firedBefore) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(fired - firedBefore));
}
BENCHMARK(BM_TimersPerFrameFiring)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Hearer : public Component {
  GF_COMPONENT(Hearer)

 public:
  int heard = 0;
  void On(const std::any&) { ++heard; }
};

// One post to N listeners with an int payload.
void BM_EventPost(benchmark::State& state) {
  Engine engine;
  auto* dispatcher = Observer::EventDispatcher::Instance();
  for (int i = 0; i < state.range(0); ++i) {
    auto& h = engine.world().CreateObject("H")->AddComponent<Hearer>();
    dispatcher->RegisterListener(EventID::UpgradeStats,
                                 Observer::EventCallback::Of(&h, &Hearer::On));
  }
  const std::any payload = 3;
  for (auto _ : state) dispatcher->PostEvent(EventID::UpgradeStats, payload);
}
BENCHMARK(BM_EventPost)->Arg(8)->Unit(benchmark::kNanosecond);

// Building and waking the first map (scene 1) from its content, replacing the
// previous copy each time.
void BM_LoadScene(benchmark::State& state) {
  static ContentDatabase content;
  static const bool loaded = [] {
    std::string error;
    return content.Load(ContentRoot(), error);
  }();
  if (!loaded) {
    state.SkipWithError("content does not load");
    return;
  }
  auto prefs = PrefsStore::OpenInMemory();
  PrefsStore::SetCurrent(prefs.get());
  Engine engine;
  engine.world().SetSceneSource(content.SceneSource());
  std::string error;
  for (auto _ : state) {
    if (!engine.world().LoadSceneNow(1, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  PrefsStore::SetCurrent(nullptr);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
