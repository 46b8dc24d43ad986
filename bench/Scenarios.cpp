// Whole-game figures: the real content and scenes, the first map with every
// zone unlocked and the customer boost on, headless and drawn; the game
// binary in a window; a stress shop at growing crowd sizes.
#include "bench/Scenarios.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutoplayBot.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"
#include "bench/CrowdScene.h"
#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/progression/UnlockItem.h"
#include "game/shop/CustomerManager.h"
#include "game/staff/StaffCensus.h"
#include "game/world/GameManager.h"
#include "game/world/GameState.h"
#include "game/world/GameStateManager.h"

#ifndef GF_BENCH_HEADLESS_ONLY
#include "engine/render/GlHeaders.h"
#endif

namespace gf::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

#ifndef GF_BENCH_HEADLESS_ONLY
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
#endif

// The process's resident set now and at its peak, in MB (from /proc).
double ProcMb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size()) / 1024.0;
  return 0;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

struct Figure {
  std::string name;
  double value;
  std::string unit;
};

class Report {
 public:
  explicit Report(bool json) : json_(json) {}
  void Add(std::string name, double value, std::string unit) {
    if (!std::isfinite(value)) value = 0;
    if (!json_) {
      std::printf("%s: %.*f %s\n", name.c_str(), Decimals(value), value, unit.c_str());
      std::fflush(stdout);
    }
    figures_.push_back({std::move(name), value, std::move(unit)});
  }
  void Note(const std::string& line) { std::fprintf(stderr, "scenarios: %s\n", line.c_str()); }
  void Finish() const {
    if (!json_) return;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const Figure& f : figures_) out[f.name] = {{"value", f.value}, {"unit", f.unit}};
    std::printf("%s\n", out.dump(2).c_str());
  }

 private:
  static int Decimals(double v) {
    const double a = std::fabs(v);
    if (v == std::round(v)) return 0;
    return a >= 100 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3;
  }
  bool json_;
  std::vector<Figure> figures_;
};

const ContentDatabase* SharedContent(std::string& error) {
  static std::unique_ptr<ContentDatabase> db;
  static std::string loadError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    db = std::make_unique<ContentDatabase>();
    if (!db->Load(ContentRoot(), loadError) || !db->CheckScenes(loadError)) db.reset();
  }
  error = loadError;
  return db.get();
}

// The game as the app sets it up, on the shared content: a save store (in
// memory, or a fresh one in `saveDir`), an engine with seed 1, the start-up
// scene, and from there the first map.
class RealGame {
 public:
  RealGame(const ContentDatabase& content, const std::filesystem::path& saveDir = {})
      : content_(content) {
    if (saveDir.empty()) {
      prefs_ = PrefsStore::OpenInMemory();
    } else {
      auto opened = PrefsStore::Open(saveDir, PrefsStore::OpenMode::Fresh);
      prefs_ = std::move(opened.store);
      error_ = opened.error;
      if (!prefs_) prefs_ = PrefsStore::OpenInMemory();
    }
    PrefsStore::SetCurrent(prefs_.get());
    Engine::Settings settings;
    settings.seed = 1;
    engine_ = std::make_unique<Engine>(settings);
    engine_->SetPrefs(prefs_.get());
    GameStateManager::ResetForNewRun();
    SCR_Pool::Flush();
    GameStats::Reset();
    engine_->world().SetSceneSource(content.SceneSource());
  }
  ~RealGame() {
    engine_.reset();
    renderer_.reset();
    if (PrefsStore::Current() == prefs_.get()) PrefsStore::SetCurrent(nullptr);
  }

  bool Start() { return engine_->world().LoadSceneNow(SceneIndex::kStartup, error_); }
  // Into the first map, as the start-up scene's loading screen would go.
  bool EnterMap1() {
    // Entering the state again would count as leaving it (for the second map).
    if (GameStateManager::CurrentState() != GameState::Map1) GameStateManager::Map1();
    return engine_->world().LoadSceneNow(SceneIndex::kMap1, error_);
  }
  // Marks every unlock zone of the map in play as bought, then reloads the map
  // so it starts with all of them open. Returns the number of zones.
  int UnlockEverything() {
    std::set<std::string> names;
    std::vector<UnlockItem*> items;
    for (SceneObject* root : engine_->world().roots()) {
      items.clear();
      root->GetComponentsInChildren(items, true);
      for (const UnlockItem* item : items) names.insert(item->gameObject().name());
    }
    for (const std::string& name : names) PlayerPrefSave::UnlockItem(name);
    if (!EnterMap1()) return -1;
    return static_cast<int>(names.size());
  }
  void Boost() {
    if (CustomerManager::instance) CustomerManager::instance->OnAdsCustomer();
  }
  // Sets up the whole unlocked, boosted map; false with error() when it fails.
  bool UnlockedBoostedMap(int* zones = nullptr) {
    if (!Start()) return false;
    engine_->Frame(kFrame);
    if (!EnterMap1()) return false;
    const int n = UnlockEverything();
    if (n < 0) return false;
    if (zones) *zones = n;
    engine_->Frame(kFrame);
    Boost();
    return true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  bool AttachRenderer(int width, int height) {
    renderer_ = OffscreenRenderer::Create(width, height, content_.Find<ModelLibrary>("data/models"),
                                          error_);
    if (!renderer_) return false;
    renderer_->Attach(*engine_);
    renderer_->SetRenderEveryFrame(true);
    return true;
  }

  Engine& engine() { return *engine_; }
  PrefsStore& prefs() { return *prefs_; }
  OffscreenRenderer* renderer() { return renderer_.get(); }
  const std::string& error() const { return error_; }

 private:
  const ContentDatabase& content_;
  std::unique_ptr<PrefsStore> prefs_;
  // Before the engine, so it is gone after it.
  std::unique_ptr<OffscreenRenderer> renderer_;
  std::unique_ptr<Engine> engine_;
  std::string error_;
};

struct Options {
  bool json = false;
  std::set<std::string> only;
  std::string game;
  bool Wants(const std::string& group) const { return only.empty() || only.count(group) > 0; }
};

// Content load, engine, start-up scene and its first frame, in this process.
void StartupHeadless(Report& report) {
  const auto t0 = Clock::now();
  std::string error;
  const ContentDatabase* content = SharedContent(error);
  if (!content) return report.Note("no content: " + error);
  const auto loaded = Clock::now();
  RealGame game(*content);
  if (!game.Start()) return report.Note(game.error());
  game.engine().Frame(kFrame);
  const auto first = Clock::now();
  report.Add("startup_headless_content", Ms(loaded - t0), "ms");
  report.Add("startup_headless_first_frame", Ms(first - t0), "ms");
  const auto s0 = Clock::now();
  if (!game.EnterMap1()) return report.Note(game.error());
  report.Add("scene_change_startup_to_map1", Ms(Clock::now() - s0), "ms");
  game.engine().Frame(kFrame);
  const int zones = game.UnlockEverything();
  if (zones < 0) return report.Note(game.error());
  const auto s1 = Clock::now();
  if (!game.EnterMap1()) return report.Note(game.error());
  report.Add("scene_change_map1_unlocked", Ms(Clock::now() - s1), "ms");
}

// Headless speed of the whole unlocked map with the boost on; heap use and
// allocations of its steady state, the bot playing.
void SimSpeed(Report& report) {
  std::string error;
  const ContentDatabase* content = SharedContent(error);
  if (!content) return report.Note("no content: " + error);
  RealGame game(*content);
  int zones = 0;
  if (!game.UnlockedBoostedMap(&zones)) return report.Note(game.error());
  report.Add("unlock_zones_opened", zones, "zones");
  game.Frames(60 * 30);  // the boost fills the shop
  constexpr int kMeasured = 60 * 240;
  const double rssBefore = ProcMb("VmRSS:");
  const auto t0 = Clock::now();
  game.Frames(kMeasured);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  report.Add("sim_speed", (kMeasured * kFrame) / wall, "x");
  report.Add("sim_frame", wall * 1e6 / kMeasured, "us");
  report.Add("sim_customers",
             static_cast<double>(CustomerManager::instance
                                     ? CustomerManager::instance->ListCustomerShopping.size()
                                     : 0),
             "customers");
  report.Add("sim_rss_growth_4min", ProcMb("VmRSS:") - rssBefore, "MB");

  // The bot plays from here; what it allocates for its own choices is not
  // the game's.
  AutoplayBot bot(game.engine().input());
  bot.miniGameBreaks = false;
  uint64_t botAllocs = 0;
  game.engine().phases().pollDevices = [&] {
    const uint64_t before = AllocationCount();
    bot.Tick(game.engine().world(), Time::time());
    botAllocs += AllocationCount() - before;
  };
  // Past the bot's first visit to the upgrade popup, whose rows are made
  // once and pooled from then on.
  game.Frames(60 * 90);
  constexpr int kCounted = 60 * 60;
  botAllocs = 0;
  const uint64_t before = AllocationCount();
  game.Frames(kCounted);
  const double perFrame =
      static_cast<double>(AllocationCount() - before - botAllocs) / static_cast<double>(kCounted);
  report.Add("allocs_per_frame", perFrame, "allocs");
  report.Add("peak_memory_headless", ProcMb("VmHWM:"), "MB");
}

// One frame of the whole unlocked map at full stretch: the customer limit
// reached and the hired staff at work, the bot playing. Also how fast the
// bot's game runs headless.
void MapFrame(Report& report) {
  std::string error;
  const ContentDatabase* content = SharedContent(error);
  if (!content) return report.Note("no content: " + error);
  RealGame game(*content);
  if (!game.UnlockedBoostedMap()) return report.Note(game.error());
  AutoplayBot bot(game.engine().input());
  bot.miniGameBreaks = false;
  game.engine().phases().pollDevices = [&] { bot.Tick(game.engine().world(), Time::time()); };
  game.Frames(60 * 90);  // customers fill the shop, piles fill, jobs go out
  constexpr int kFrames = 60 * 120;
  std::vector<double> costs;
  costs.reserve(kFrames);
  StaffCensus census;
  StaffUsage usage;
  long fullFrames = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    const auto f0 = Clock::now();
    game.engine().Frame(kFrame);
    costs.push_back(Ms(Clock::now() - f0) * 1000.0);
    if (GameManager::instance) {
      census.Take(*GameManager::instance);
      usage.Sample(census);
    }
    if (const CustomerManager* customers = CustomerManager::instance)
      fullFrames += static_cast<long>(customers->ListCustomerShopping.size()) >=
                            customers->CaculatorMaxCustomer()
                        ? 1
                        : 0;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  report.Add("BM_MapFrame", Quantile(costs, 0.5), "us");
  report.Add("BM_MapFrame_p99", Quantile(costs, 0.99), "us");
  report.Add("sim_speed_bot", (kFrames * kFrame) / wall, "x");
  report.Add("map_customer_limit_share", static_cast<double>(fullFrames) / kFrames, "of frames");
  int hired = 0;
  for (const StaffCensus::Count& c : census.now) hired += c.hired;
  report.Add("map_workers_hired", hired, "workers");
  for (size_t k = 0; k < StaffCensus::kKinds; ++k)
    if (census.now[k].hired > 0)
      report.Add(std::string("map_busy_share_") + StaffCensus::kNames[k],
                 usage.BusyShare(static_cast<StaffCensus::Kind>(k)), "of frames");
}

// Save commits of a played, unlocked map on a real save file: how many
// frames write, and what a write costs.
void Saves(Report& report) {
  std::string error;
  const ContentDatabase* content = SharedContent(error);
  if (!content) return report.Note("no content: " + error);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gf_scenarios_" + std::to_string(getpid()));
  {
    RealGame game(*content, dir);
    if (!game.error().empty()) report.Note(game.error());
    if (!game.UnlockedBoostedMap()) return report.Note(game.error());
    AutoplayBot bot(game.engine().input());
    bot.miniGameBreaks = false;
    game.engine().phases().pollDevices = [&] { bot.Tick(game.engine().world(), Time::time()); };
    game.Frames(60 * 20);
    // Committed here rather than by the frame, to be timed.
    game.engine().SetPrefs(nullptr);
    constexpr int kFrames = 60 * 60;
    int commits = 0;
    std::vector<double> costs;
    for (int i = 0; i < kFrames; ++i) {
      game.engine().Frame(kFrame);
      if (!game.prefs().HasUncommittedChanges()) continue;
      const auto t0 = Clock::now();
      game.prefs().Commit();
      costs.push_back(Ms(Clock::now() - t0) * 1000.0);
      ++commits;
    }
    game.engine().SetPrefs(&game.prefs());
    report.Add("save_commits_per_s", commits / (kFrames * kFrame), "commits/s");
    report.Add("save_commit_median", Quantile(costs, 0.5), "us");
    report.Add("save_commit_p99", Quantile(costs, 0.99), "us");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

#ifndef GF_BENCH_HEADLESS_ONLY
// Frames drawn at 1080 × 1920: the main thread's part (update and render
// submission, wall and CPU) and the rasteriser's part (the wait in
// glFinish) apart.
void MeasureFrames(Report& report, const std::string& prefix, Engine& engine,
                   OffscreenRenderer& renderer) {
  constexpr int kFrames = 300;
  // The game's own part: the same frames without drawing.
  std::vector<double> update;
  renderer.SetRenderEveryFrame(false);
  for (int i = 0; i < kFrames / 2; ++i) {
    const auto t0 = Clock::now();
    engine.Frame(kFrame);
    update.push_back(Ms(Clock::now() - t0));
  }
  renderer.SetRenderEveryFrame(true);
  std::vector<double> submit, cpu, raster, whole;
  for (int i = 0; i < kFrames; ++i) {
    const double c0 = ThreadCpuMs();
    const auto t0 = Clock::now();
    engine.Frame(kFrame);
    const auto t1 = Clock::now();
    const double c1 = ThreadCpuMs();
    glFinish();
    const auto t2 = Clock::now();
    submit.push_back(Ms(t1 - t0));
    cpu.push_back(c1 - c0);
    raster.push_back(Ms(t2 - t1));
    whole.push_back(Ms(t2 - t0));
  }
  report.Add(prefix + "_frame_median", Quantile(whole, 0.5), "ms");
  report.Add(prefix + "_frame_p99", Quantile(whole, 0.99), "ms");
  report.Add(prefix + "_main_thread_median", Quantile(submit, 0.5), "ms");
  report.Add(prefix + "_main_thread_p99", Quantile(submit, 0.99), "ms");
  report.Add(prefix + "_main_thread_cpu_median", Quantile(cpu, 0.5), "ms");
  report.Add(prefix + "_update_only_median", Quantile(update, 0.5), "ms");
  report.Add(prefix + "_raster_median", Quantile(raster, 0.5), "ms");
  const RenderStats& stats = renderer.renderer().stats();
  report.Add(prefix + "_draw_calls", stats.drawCalls, "calls");
  report.Add(prefix + "_triangles", static_cast<double>(stats.triangles), "triangles");
  report.Add(prefix + "_instances", static_cast<double>(stats.instances), "parts");
  report.Add(prefix + "_gpu_instances", static_cast<double>(stats.batches), "instances");
  report.Add(prefix + "_culled", static_cast<double>(stats.culled), "renderers");
}
#endif

// The unlocked map, then the crowded farm (300 walking characters, 2 000
// small objects), each drawn every frame at 1080 × 1920.
void FrameCost(Report& report) {
#ifdef GF_BENCH_HEADLESS_ONLY
  report.Note("frame: this build has no renderer");
#else
  std::string error;
  const ContentDatabase* content = SharedContent(error);
  if (!content) return report.Note("no content: " + error);
  {
    RealGame game(*content);
    if (!game.AttachRenderer(1080, 1920)) return report.Note("no renderer: " + game.error());
    if (!game.UnlockedBoostedMap()) return report.Note(game.error());
    game.renderer()->SetRenderEveryFrame(false);
    game.Frames(60 * 30);
    game.renderer()->SetRenderEveryFrame(true);
    game.Frames(30);
    MeasureFrames(report, "map1", game.engine(), *game.renderer());
  }
  auto renderer =
      OffscreenRenderer::Create(1080, 1920, content->Find<ModelLibrary>("data/models"), error);
  if (!renderer) return report.Note("no renderer: " + error);
  auto prefs = PrefsStore::OpenInMemory();
  auto engine = std::make_unique<Engine>();
  engine->SetPrefs(prefs.get());
  renderer->Attach(*engine);
  renderer->SetRenderEveryFrame(true);
  {
    World::BuildScope scope(engine->world());
    BuildCrowd(engine->world(), *content);
    scope.Commit();
  }
  for (int i = 0; i < 30; ++i) engine->Frame(kFrame);
  MeasureFrames(report, "crowd", *engine, *renderer);
  engine.reset();
#endif
}

// The game binary in a window: time from exec to its first frame (it logs
// the moment), its peak memory, and process CPU per frame.
struct ChildRun {
  bool ok = false;
  double firstFrameMs = 0;
  double cpuMs = 0;
  double peakMb = 0;
  double frames = 0;
  std::string error;
};

ChildRun RunGameWindowed(const std::string& game, int width, int height, double seconds) {
  ChildRun run;
  char dirTemplate[] = "/tmp/gf_scenario_window_XXXXXX";
  if (!mkdtemp(dirTemplate)) {
    run.error = "cannot make a temp dir";
    return run;
  }
  const std::string dir = dirTemplate;
  const std::string reportFile = dir + "/report.json";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    run.error = "cannot make a pipe";
    return run;
  }
  std::vector<std::string> args = {game,         "--fresh",
                                   "--save-dir", dir + "/save",
                                   "--seconds",  std::to_string(seconds),
                                   "--width",    std::to_string(width),
                                   "--height",   std::to_string(height),
                                   "--report",   reportFile};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    run.error = "cannot start " + game;
    return run;
  }
  std::string text;
  char buffer[4096];
  bool seen = false;
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (!seen && text.find("first frame") != std::string::npos) {
      seen = true;
      run.firstFrameMs = Ms(Clock::now() - t0);
    }
  }
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::ifstream in(reportFile);
  const auto parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_object() && parsed.contains("frames")) run.frames = parsed["frames"].get<double>();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !seen) {
    const size_t end = text.find('\n', text.find("greenfield:"));
    run.error = text.find("greenfield:") != std::string::npos
                    ? text.substr(text.find("greenfield:"), end - text.find("greenfield:"))
                    : "the game exited without a first frame";
    return run;
  }
  run.ok = true;
  return run;
}

void Windowed(Report& report, const Options& options) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return report.Note("window: no display (run under xvfb-run for the window figures)");
  // The start-up runs are short. The CPU figure is the difference of two
  // runs that both end on the farm, well past the loading screen (3 s) and
  // the farm's own loading: what is left is steady farm frames only.
  std::vector<double> firsts;
  for (int i = 0; i < 3; ++i) {
    const ChildRun run = RunGameWindowed(options.game, 540, 960, 0.05);
    if (!run.ok) return report.Note("window: " + run.error);
    firsts.push_back(run.firstFrameMs);
  }
  report.Add("startup_window_first_frame", Quantile(firsts, 0.5), "ms");
  const ChildRun shortRun = RunGameWindowed(options.game, 540, 960, 4);
  const ChildRun run = RunGameWindowed(options.game, 540, 960, 10);
  if (!run.ok || !shortRun.ok || run.frames <= shortRun.frames)
    return report.Note("window: " + (run.ok ? shortRun.error : run.error));
  report.Add("window_cpu_per_frame_540x960",
             (run.cpuMs - shortRun.cpuMs) / (run.frames - shortRun.frames), "ms");
  const ChildRun big = RunGameWindowed(options.game, 1080, 1920, 4);
  if (!big.ok) return report.Note("window: " + big.error);
  report.Add("peak_memory_window_1080x1920", big.peakMb, "MB");
}

// Frame cost against crowd size on a stress shop built in code.
void Scaling(Report& report) {
  for (int count : {50, 200, 1000}) {
    BenchGame game;
    ShopScene shop(game, (count + 1) / 2);
    // Walk them in a few a frame, rather than waiting for the spawn timer.
    CustomerManager& manager = shop.manager();
    manager.MaxCustomer = count;
    for (int frame = 0;
         static_cast<int>(manager.ListCustomerShopping.size()) < count && frame < 60 * 60;
         ++frame) {
      if (frame % 30 == 0) shop.Restock();
      for (int k = 0; k < 4; ++k)
        if (static_cast<int>(manager.ListCustomerShopping.size()) < count)
          manager.DistributionCustomer();
      game.engine().Frame(kFrame);
    }
    game.Frames(60 * 5);
    constexpr int kFrames = 300;
    std::vector<double> times;
    size_t customers = 0;
    for (int i = 0; i < kFrames; ++i) {
      if (i % 30 == 0) shop.Restock();
      const auto t0 = Clock::now();
      game.engine().Frame(kFrame);
      times.push_back(Ms(Clock::now() - t0) * 1000.0);
      customers += manager.ListCustomerShopping.size();
    }
    const double median = Quantile(times, 0.5);
    const double average = static_cast<double>(customers) / kFrames;
    const std::string n = std::to_string(count);
    report.Add("crowd_" + n + "_frame", median, "us");
    report.Add("crowd_" + n + "_customers", average, "customers");
    report.Add("crowd_" + n + "_per_agent", average > 0 ? median / average : 0, "us");
  }
}

std::string DefaultGameBinary() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "app/greenfield";
  return (self.parent_path().parent_path() / "app" / "greenfield").string();
}

}  // namespace

int RunScenarios(int argc, char** argv) {
  Options options;
  options.game = DefaultGameBinary();
  const std::set<std::string> groups = {"startup", "sim",    "map",  "saves",
                                        "frame",   "window", "crowd"};
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      options.json = true;
    } else if ((arg == "--only" || arg == "--game") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--game") {
        options.game = value;
        continue;
      }
      std::stringstream list(value);
      std::string group;
      while (std::getline(list, group, ',')) {
        if (!groups.count(group)) {
          std::fprintf(stderr,
                       "scenarios: no group %s (startup, sim, saves, frame, window, crowd)\n",
                       group.c_str());
          return 2;
        }
        options.only.insert(group);
      }
    } else {
      std::fprintf(stderr,
                   "usage: greenfield_bench --scenarios [--json] [--only GROUP,...] "
                   "[--game PATH]\n");
      return 2;
    }
  }
  // The game's own lines (a zone opened, a customer gave up) are not figures.
  Log::SetMinimumLevel(LogLevel::Warning);
  Report report(options.json);
  // The window runs come first, while this process is small: a child's peak
  // memory counts what it shared of this process before it ran the game.
  if (options.Wants("window")) Windowed(report, options);
  if (options.Wants("startup")) StartupHeadless(report);
  if (options.Wants("sim")) SimSpeed(report);
  if (options.Wants("map")) MapFrame(report);
  if (options.Wants("saves")) Saves(report);
  if (options.Wants("frame")) FrameCost(report);
  if (options.Wants("crowd")) Scaling(report);
  report.Finish();
  return 0;
}

}  // namespace gf::bench
