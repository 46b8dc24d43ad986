/*
 * Times two UI operations over a synthetic HUD: the layout call and a raycast at one fixed point.
 * The HudScene constructor builds the whole object tree in an engine of its own and lays it out
 * once, so both benchmarks start from a tree that already has a layout. Each benchmark takes the
 * panel count as its argument and keeps scene construction out of the timed loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace gf {
namespace {

// A HUD-sized tree: `panels` popups of a grid of 12 buttons, each with an
// icon and a label (about 40 graphics a panel).
struct HudScene {
  explicit HudScene(int panels) {
    World& w = engine.world();
    SceneObject* root = w.CreateObject("Hud");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    for (int p = 0; p < panels; ++p) {
      SceneObject* panel = w.CreateObject("Panel" + std::to_string(p), &root->transform());
      // Each panel is stretched over the same root, so panels lie on top of each other and a
      // larger count adds overlap, not area.
      panel->AddComponent<RectTransform>().StretchToParent();
      panel->AddComponent<Image>();
      panel->AddComponent<CanvasGroup>();
      auto& grid = panel->AddComponent<GridLayoutGroup>();
      grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
      grid.constraintCount = 3;
      grid.cellSize = {300, 200};
      // Twelve cells in three columns make four rows, so the cells alone take 900 by 800 units.
      for (int i = 0; i < 12; ++i) {
        SceneObject* cell = w.CreateObject("Cell", &panel->transform());
        cell->AddComponent<RectTransform>();
        cell->AddComponent<Image>();
        cell->AddComponent<Button>();
        SceneObject* icon = w.CreateObject("Icon", &cell->transform());
        icon->AddComponent<RectTransform>().sizeDelta = {90, 90};
        icon->AddComponent<Image>().raycastTarget = false;
        SceneObject* label = w.CreateObject("Label", &cell->transform());
        label->AddComponent<RectTransform>().StretchToParent();
        label->AddComponent<Text>().text = "Upgrade";
      }
    }
    // BM_UiRaycast does no layout of its own, so it depends on this call.
    engine.ui().Layout();
  }
  Engine engine;
};

void BM_UiLayout(benchmark::State& state) {
  HudScene scene(static_cast<int>(state.range(0)));
  UiSystem& ui = scene.engine.ui();
  for (auto _ : state) {
    ui.Layout();
    benchmark::DoNotOptimize(ui.items().data());
  }
  // Reported so that times can be set against the real number of items.
  state.counters["graphics"] = static_cast<double>(ui.items().size());
}
BENCHMARK(BM_UiLayout)->Arg(1)->Arg(4)->Arg(16);

void BM_UiRaycast(benchmark::State& state) {
  HudScene scene(static_cast<int>(state.range(0)));
  UiSystem& ui = scene.engine.ui();
  for (auto _ : state) benchmark::DoNotOptimize(ui.RaycastObject({540, 960}));
}
BENCHMARK(BM_UiRaycast)->Arg(1)->Arg(16);

}  // namespace
}  // namespace gf
