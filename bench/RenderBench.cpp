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

// Walks its object round a circle, as customers and workers cross the farm.
class CircleWalk : public Component {
  GF_COMPONENT(CircleWalk)

 public:
  Vec3 centre{0, 0, 0};
  float radius = 3;
  float phase = 0;

 protected:
  void Update() override {
    phase += 0.6f / std::max(radius, 0.5f) / 60.0f;
    const Vec3 p = centre + Vec3(std::cos(phase), 0, std::sin(phase)) * radius;
    transform().SetPosition(p);
    transform().SetRotation(LookRotation(Vec3(-std::sin(phase), 0, std::cos(phase))));
  }
};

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

SceneObject* Place(World& world, const char* model, Vec3 p, bool shadow = false) {
  SceneObject* o = world.CreateObject(model);
  o->transform().SetPosition(p);
  auto& r = o->AddComponent<ModelRenderer>();
  r.model = model;
  r.castShadow = shadow;
  return o;
}

// 300 walking, animated people and 2 000 small objects: stacked products,
// money piles, crops in fields, plus the facilities they belong to.
void BuildCrowd(World& world, const ContentDatabase& content) {
  const auto* controller = content.Find<AnimatorController>("data/anim_character");
  SceneObject* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 22, -20});
  cam->transform().SetEulerAngles({45, 0, 0});
  cam->AddComponent<Camera>().fieldOfView = 40;
  world.CreateObject("Ground")->transform().SetLocalScale({80, 1, 80});
  world.Find("Ground")->AddComponent<ModelRenderer>().model = "ground";
  const char* facilities[] = {"stall", "machine", "cashier",    "pile",
                              "truck", "tree",    "apple_tree", "fence"};
  for (int i = 0; i < 24; ++i) {
    const int column = i % 6, row = i / 6;
    Place(world, facilities[i % 8],
          {static_cast<float>(column) * 5 - 12, 0, static_cast<float>(row) * 6 - 2});
  }
  const char* people[] = {"customer", "worker", "character", "cow", "chicken"};
  for (int i = 0; i < 300; ++i) {
    SceneObject* o = Place(world, people[i % 5], {0, 0, 0}, true);
    auto& walk = o->AddComponent<CircleWalk>();
    const int column = i % 10, row = i / 30;
    walk.centre =
        Vec3(static_cast<float>(column) * 3 - 13.5f, 0, static_cast<float>(row) * 2.5f - 4);
    walk.radius = 0.8f + static_cast<float>(i % 7) * 0.3f;
    walk.phase = static_cast<float>(i) * 0.7f;
    auto& animator = o->AddComponent<Animator>();
    animator.controller = controller;
    animator.SetFloat("velocity", 1.0f);
  }
  const char* small[] = {"tomato", "money", "egg", "corn", "crop_grown", "milk", "apple", "bread"};
  for (int i = 0; i < 2000; ++i) {
    const int stack = i / 10, level = i % 10, column = stack % 20, row = stack / 20;
    const Vec3 p(static_cast<float>(column) * 1.3f - 13, static_cast<float>(level) * 0.25f,
                 static_cast<float>(row) * 1.6f - 6);
    Place(world, small[stack % 8], p);
  }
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
    BuildCrowd(scene.engine->world(), *content);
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
