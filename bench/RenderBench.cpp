// Frame cost of the renderer on this machine's GL (Mesa llvmpipe without a
// GPU): the render fixture and a crowded farm at 1080 × 1920, 600 frames
// each, reported as median and 99th percentile milliseconds of a whole frame
// (game step, render, and glFinish so the software rasteriser's work counts),
// the draw calls of a frame, and the time from loading content to the first
// finished frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/CrowdScene.h"
#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace gf {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFrames = 600;

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Scene {
  // First, so it outlives the engine it draws.
  std::unique_ptr<OffscreenRenderer> renderer;
  std::unique_ptr<PrefsStore> prefs = PrefsStore::OpenInMemory();
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

const ContentDatabase* Content(double* loadMs = nullptr) {
  static double ms = 0;
  static const ContentDatabase* db = [] {
    const auto t0 = Clock::now();
    auto* d = new ContentDatabase();
    std::string error;
    if (!d->Load(ContentRoot(), error)) {
      delete d;
      return static_cast<const ContentDatabase*>(nullptr);
    }
    ms = Ms(Clock::now() - t0);
    return static_cast<const ContentDatabase*>(d);
  }();
  if (loadMs) *loadMs = ms;
  return db;
}

void RunFrames(benchmark::State& state, Scene& scene, OffscreenRenderer& renderer,
               const char* name) {
  // raster: the part of a frame spent waiting in glFinish, that is, in the
  // software rasteriser's threads after the draws were binned.
  std::vector<double> times, raster;
  times.reserve(kFrames);
  raster.reserve(kFrames);
  for (auto _ : state) {
    times.clear();
    raster.clear();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = Clock::now();
      scene.engine->Frame(1.0 / 60.0);
      const auto submitted = Clock::now();
      glFinish();
      times.push_back(Ms(Clock::now() - t0));
      raster.push_back(Ms(Clock::now() - submitted));
    }
  }
  // GF_RENDER_BENCH_SHOT=dir writes each scene's last frame there, to look at.
  if (const char* dir = std::getenv("GF_RENDER_BENCH_SHOT")) {
    std::string error;
    if (!renderer.ReadPixels().WritePng(std::string(dir) + "/" + name + ".png", error))
      std::fprintf(stderr, "%s\n", error.c_str());
  }
  std::sort(times.begin(), times.end());
  std::sort(raster.begin(), raster.end());
  state.counters["raster_median_ms"] = raster[raster.size() / 2];
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters["draw_calls"] = renderer.renderer().stats().drawCalls;
  state.counters["instances"] = static_cast<double>(renderer.renderer().stats().instances);
  state.counters["batches"] = static_cast<double>(renderer.renderer().stats().batches);
  state.counters["triangles"] = static_cast<double>(renderer.renderer().stats().triangles);
}

// Gives `scene` a 1080 × 1920 offscreen renderer drawing every frame; false
// (the bench skipped with the reason) when there is no content or no GL.
bool AttachRenderer(benchmark::State& state, const ContentDatabase* content, Scene& scene) {
  std::string error;
  if (content)
    scene.renderer = OffscreenRenderer::Create(kWidth, kHeight,
                                               content->Find<ModelLibrary>("data/models"), error);
  if (!scene.renderer) {
    state.SkipWithError(("no renderer: " + error).c_str());
    return false;
  }
  scene.renderer->Attach(*scene.engine);
  scene.renderer->SetRenderEveryFrame(true);
  return true;
}

void BM_RenderFixtureScene(benchmark::State& state) {
  const ContentDatabase* content = Content();
  Scene scene;
  if (!AttachRenderer(state, content, scene)) return;
  std::string error;
  const auto fixture = ContentRoot().parent_path() / "tests" / "fixtures" / "render_basic.json";
  if (!content->LoadSceneFile(fixture, scene.engine->world(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RunFrames(state, scene, *scene.renderer, "fixture");
}
BENCHMARK(BM_RenderFixtureScene)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderCrowdedFarm(benchmark::State& state) {
  const ContentDatabase* content = Content();
  Scene scene;
  if (!AttachRenderer(state, content, scene)) return;
  {
    World::BuildScope scope(scene.engine->world());
    bench::BuildCrowd(scene.engine->world(), *content);
    scope.Commit();
  }
  RunFrames(state, scene, *scene.renderer, "crowd");
}
BENCHMARK(BM_RenderCrowdedFarm)->Iterations(1)->Unit(benchmark::kMillisecond);

// Content load, GL context, renderer start (shaders, sprites, icons), the
// start-up scene and its first finished frame.
void BM_RenderStartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = Clock::now();
    double loadMs = 0;
    const ContentDatabase* content = Content(&loadMs);
    if (!content) {
      state.SkipWithError("content does not load");
      return;
    }
    std::string error;
    const auto t1 = Clock::now();
    auto renderer =
        OffscreenRenderer::Create(540, 960, content->Find<ModelLibrary>("data/models"), error);
    if (!renderer) {
      state.SkipWithError(("no renderer: " + error).c_str());
      return;
    }
    const auto t2 = Clock::now();
    Scene scene;
    renderer->Attach(*scene.engine);
    renderer->SetRenderEveryFrame(true);
    scene.engine->world().SetSceneSource(content->SceneSource());
    if (!scene.engine->world().LoadSceneNow(0, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    scene.engine->Frame(1.0 / 60.0);
    glFinish();
    const auto t3 = Clock::now();
    state.counters["content_ms"] = loadMs;
    state.counters["renderer_ms"] = Ms(t2 - t1);
    state.counters["icons_ms"] = renderer->renderer().iconMilliseconds();
    state.counters["first_frame_ms"] = Ms(t3 - t2);
    state.counters["total_ms"] = loadMs + Ms(t3 - t0);
  }
}
BENCHMARK(BM_RenderStartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
