#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace gf {
namespace {

// A save dir under the system temp dir, removed afterwards.
class BenchSaveDir {
 public:
  BenchSaveDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gf-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchSaveDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Keys shaped like the game's position keys.
std::vector<std::string> MakeKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    keys.push_back("CurrentProductStorageField" + std::to_string(i) + ".5-" +
                   std::to_string(i % 7));
  }
  return keys;
}

// One frame that changed range(0) keys, committed to a real file.
void BM_PrefsCommit(benchmark::State& state) {
  BenchSaveDir dir;
  PrefsStore::OpenResult opened = PrefsStore::Open(dir.path());
  if (!opened.store) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  PrefsStore& store = *opened.store;
  const std::vector<std::string> keys = MakeKeys(static_cast<int>(state.range(0)));
  std::int32_t value = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) store.SetInt(key, ++value);
    if (!store.Commit()) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrefsCommit)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// Reads from memory, the way facilities look up their saved state.
void BM_PrefsGetInt(benchmark::State& state) {
  auto store = PrefsStore::OpenInMemory();
  const std::vector<std::string> keys = MakeKeys(1000);
  for (const std::string& key : keys) store->SetInt(key, 1);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[next]));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
}  // namespace gf
