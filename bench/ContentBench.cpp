// Load costs of content: big generated scenes (many components on one object,
// many children under one parent, references between them), to show that
// loading grows with the size of the data and no faster.
#include <benchmark/benchmark.h>

#include <string>

#include "content/loader/ContentDatabase.h"
#include "engine/app/Engine.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"

namespace gf {
namespace {

class BenchTail : public Component {
  GF_COMPONENT(BenchTail)
};
GF_REGISTER_COMPONENT(BenchTail);

class BenchPart : public Component {
  GF_COMPONENT(BenchPart)

 public:
  int count = 1;
  float rate = 0;
  std::string label;
  SceneObject* target = nullptr;
  std::vector<Transform*> slots;
  BenchTail* tail = nullptr;

  void Reflect(Reflector& r) override {
    GF_FIELD(r, tail);
    GF_FIELD(r, count);
    GF_FIELD(r, rate);
    GF_FIELD(r, label);
    GF_FIELD(r, target);
    GF_FIELD(r, slots);
  }
};
GF_REGISTER_COMPONENT(BenchPart);

// One object holding n components, each pointing at the object itself.
std::string ManyComponents(int n) {
  std::string text = R"({"objects": [{"name": "Root", "components": [)";
  for (int i = 0; i < n; ++i) {
    if (i) text += ',';
    text += R"({"type": "BenchPart", "count": )" + std::to_string(i + 1) +
            R"(, "rate": 0.5, "label": "part", "target": "#Root", "slots": ["."]})";
  }
  return text + "]}]}";
}

// One parent with n children, each pointing at its next sibling by path.
std::string ManyChildren(int n) {
  std::string text = R"({"objects": [{"name": "Root", "children": [)";
  for (int i = 0; i < n; ++i) {
    if (i) text += ',';
    const int next = (i + 1) % n;
    text += R"({"name": "C)" + std::to_string(i) +
            R"(", "components": [{"type": "BenchPart", "target": "#Root/C)" + std::to_string(next) +
            R"(", "slots": ["../C)" + std::to_string(next) + R"("]}]})";
  }
  return text + "]}]}";
}

// One object holding n components, each referring to the one component of
// another type, which comes last.
std::string RefsToTheLast(int n) {
  std::string text = R"({"objects": [{"name": "Root", "components": [)";
  for (int i = 0; i < n; ++i) text += R"({"type": "BenchPart", "tail": "."},)";
  return text + R"({"type": "BenchTail"}]}]})";
}

void LoadScene(benchmark::State& state, const std::string& text) {
  ContentDatabase db;
  Engine engine;
  std::string error;
  for (auto _ : state) {
    if (!db.LoadSceneText(text, "bench.json", engine.world(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadManyComponents(benchmark::State& state) {
  LoadScene(state, ManyComponents(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoadManyComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadManyChildren(benchmark::State& state) {
  LoadScene(state, ManyChildren(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoadManyChildren)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadRefsToTheLastComponent(benchmark::State& state) {
  LoadScene(state, RefsToTheLast(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoadRefsToTheLastComponent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
