#include "app/GameApp.h"

#include "app/AutoplayBot.h"
#include "app/InputScript.h"
#include "app/InvariantChecker.h"
#include "app/WindowRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Button.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/production/Animal.h"
#include "game/progression/UpgradeLevels.h"
#include "game/rewards/CardManager.h"
#include "game/shop/CashierController.h"
#include "game/ui/BaseUI.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kDefaultHeadlessSeconds = 60.0;
// Resident memory is read this often (frames) under --check.
constexpr uint64_t kMemorySampleFrames = 600;
// The save key that numbers frames under --frame-log.
constexpr const char* kFrameKey = "DiagnosticFrame";

// Frame-time bins: every microsecond below 2^15 (a 30 Hz frame fits), then
// 2^9 bins for each doubling up to 2^40 microseconds (12 days; longer frames
// count there). 45568 counts in all.
constexpr int kExactBits = 15;
constexpr int kSubBits = 9;
constexpr int kOctaves = 25;
constexpr uint64_t kExactBins = uint64_t{1} << kExactBits;
constexpr uint64_t kMaxMicros = (uint64_t{1} << (kExactBits + kOctaves)) - 1;

size_t BinOf(uint64_t micros) {
  if (micros < kExactBins) return static_cast<size_t>(micros);
  const int top = std::bit_width(micros) - 1;
  const uint64_t sub = (micros - (uint64_t{1} << top)) >> (top - kSubBits);
  return static_cast<size_t>(kExactBins + (static_cast<uint64_t>(top - kExactBits) << kSubBits) +
                             sub);
}

// The middle of a bin, in whole microseconds.
uint64_t MicrosOf(size_t bin) {
  if (bin < kExactBins) return bin;
  const uint64_t above = bin - kExactBins;
  const int top = static_cast<int>(above >> kSubBits) + kExactBits;
  const uint64_t width = uint64_t{1} << (top - kSubBits);
  return (uint64_t{1} << top) + (above & ((uint64_t{1} << kSubBits) - 1)) * width + width / 2;
}

// Writes all of `text` and flushes; a short write or a failed flush (a full
// disk, a closed pipe) is an error naming `name`.
bool WriteAll(std::FILE* file, const std::string& name, const std::string& text,
              std::string& error) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
    error = "cannot write the report to " + name + ": " +
            (errno != 0 ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

// A replayed frame's debug upgrades, given through the upgrade level rules
// (free, each logged).
void PlayUpgrades(const InputFrame& frame) {
  for (const InputUpgrade& u : frame.upgrades) {
    std::string what;
    UpgradeLevels::DebugAdvance(u.targetName, u.track, what);
    Log::Info(what);
  }
}

}  // namespace

FrameTimeSummary::FrameTimeSummary()
    : bins_(static_cast<size_t>(kExactBins) + (static_cast<size_t>(kOctaves) << kSubBits), 0) {}

void FrameTimeSummary::Add(float ms) {
  // The same rounding as the report's, so a bin holds exactly the times
  // that print alike.
  const double micros = static_cast<double>(ms) * 1000.0;
  uint64_t key = 0;
  if (micros >= static_cast<double>(kMaxMicros))
    key = kMaxMicros;
  else if (micros > 0)
    key = static_cast<uint64_t>(std::llround(micros));
  ++bins_[BinOf(key)];
  ++count_;
}

double FrameTimeSummary::Quantile(double q) const {
  if (count_ == 0) return 0;
  const uint64_t rank = std::min(
      count_ - 1, static_cast<uint64_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_)));
  uint64_t seen = 0;
  for (size_t bin = 0; bin < bins_.size(); ++bin) {
    seen += bins_[bin];
    if (seen > rank) return static_cast<double>(MicrosOf(bin)) / 1000.0;
  }
  return static_cast<double>(kMaxMicros) / 1000.0;
}

std::string DefaultSaveDir() {
  // SDL knows each platform's convention (XDG on Linux, app data on phones).
  if (char* path = SDL_GetPrefPath("Greenfield", "Greenfield")) {
    std::string dir = path;
    SDL_free(path);
    return dir;
  }
  return "saves";
}

GameApp::GameApp(CommandLine options) : options_(std::move(options)) {}

bool GameApp::SetUpInput(std::string& error) {
  Input& input = engine_->input();
  if (replay_) {
    engine_->phases().pollDevices = [this, &input] {
      if (replayFrame_ >= replay_->frames.size()) return;
      const InputFrame& frame = replay_->frames[replayFrame_];
      for (const PointerEvent& e : frame.pointer) input.QueuePointer(e);
      for (const auto& [key, down] : frame.keys) input.SetKey(key, down);
      PlayUpgrades(frame);
    };
  } else if (options_.autoplay) {
    bot_ = std::make_unique<AutoplayBot>(input);
    engine_->phases().pollDevices = [this] { bot_->Tick(engine_->world(), Time::time()); };
  }
  if (options_.record) {
    recorder_ = std::make_unique<InputRecorder>();
    if (!recorder_->Open(*options_.record, seed_, error)) return false;
  }
  return true;
}

void GameApp::AfterFrame(double dt, bool& startSceneRequested) {
  const auto now = std::chrono::steady_clock::now();
  frameTimes_.Add(std::chrono::duration<float, std::milli>(now - lastFrameEnd_).count());
  lastFrameEnd_ = now;
  income_.Sample(Time::time(), GameStats::moneyCollected);
  if (GameManager::instance) {
    staffNow_.Take(*GameManager::instance);
    staffUsage_.Sample(staffNow_);
  }
  if (nextTap_ < options_.tap.size()) TapButtons();
  if (checker_ && !checkFailed_ && !CheckFrame()) {
    checkFailed_ = true;
    engine_->RequestQuit();
  }
  // --start-scene: once the start-up scene has run its first frame (the
  // managers are up), skip its loading screen.
  if (options_.startScene && !startSceneRequested) {
    startSceneRequested = true;
    switch (*options_.startScene) {
      case SceneIndex::kMap1:
        GameStateManager::Map1();
        break;
      case SceneIndex::kMiniGame:
        GameStateManager::MiniGame();
        break;
      case SceneIndex::kMap2:
        GameStateManager::Map2();
        break;
      default:
        break;
    }
    engine_->world().LoadScene(*options_.startScene);
  }
  if (!recorder_) return;
  const Input& input = engine_->input();
  std::vector<std::pair<Key, bool>> keys;
  for (size_t k = 0; k < recordedKeys_.size(); ++k) {
    const bool down = input.keyHeld(static_cast<Key>(k));
    if (down != recordedKeys_[k]) keys.emplace_back(static_cast<Key>(k), down);
    recordedKeys_[k] = down;
  }
  recorder_->WriteFrame(dt, input.frameEvents(), keys);
  // Playing on would only make a longer run that cannot be replayed.
  if (!recorder_->error().empty()) engine_->RequestQuit();
}

void GameApp::TapButtons() {
  // Counted from the first scene that is played: a map or the mini-game.
  if (!GameManager::instance && !CardManager::instance) return;
  if (mapSeenAt_ < 0) mapSeenAt_ = Time::time();
  if (Time::time() + 1e-9 < mapSeenAt_ + options_.tap[nextTap_].at) return;
  const std::string& path = options_.tap[nextTap_++].path;
  SceneObject* object = engine_->world().Find(path);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button) {
    std::fprintf(stderr, "greenfield: --tap: no button at %s in the scene\n", path.c_str());
    tapFailed_ = true;
    engine_->RequestQuit();
    return;
  }
  button->Click();
}

bool GameApp::CheckFrame() {
  FrameFigures& f = *figures_;
  InvariantChecker::Gather(f);
  const uint64_t frame = engine_->frames();
  f.residentBytes = frame % kMemorySampleFrames == 0 ? InvariantChecker::ResidentBytes() : 0;
  if (checker_->Check(frame, Time::time(), f)) return true;
  std::fprintf(stderr, "greenfield: %s\n", checker_->violation().c_str());
  return false;
}

bool GameApp::OpenFrameLog(std::string& error) {
  frameLog_ = std::fopen(options_.frameLog->c_str(), options_.fresh ? "w" : "a");
  if (!frameLog_) {
    error = "cannot write the frame log " + *options_.frameLog + ": " + std::strerror(errno);
    return false;
  }
  savedFrame_ = std::max(prefs_->GetInt(kFrameKey, 0), 0);
  // Runs after drawing, the last step before the frame's commit.
  auto draw = std::move(engine_->phases().render);
  engine_->phases().render = [this, draw = std::move(draw)] {
    if (draw) draw();
    WriteFrameRecord();
  };
  return true;
}

void GameApp::WriteFrameRecord() {
  ++savedFrame_;
  prefs_->SetInt(kFrameKey, savedFrame_);
  // Exact round trips: a double in 17 digits, a float in 9.
  std::fprintf(frameLog_, "%d %.17g %.9g %d\n", savedFrame_, PlayerPrefSave::Money(),
               static_cast<double>(PlayerPrefSave::TotalMoneyUsed()),
               PlayerPrefSave::TotalItemUnlocked());
  std::fflush(frameLog_);
}

GameApp::~GameApp() {
  // The world first (its components may still save and play), then sound
  // and the store.
  engine_.reset();
  offscreen_.reset();
  if (AudioBackend::Current() == audio_.get()) AudioBackend::SetCurrent(nullptr);
  audio_.reset();
  clips_.reset();
  if (prefs_) {
    prefs_->Commit();
    if (PrefsStore::Current() == prefs_.get()) PrefsStore::SetCurrent(nullptr);
  }
  if (frameLog_) std::fclose(frameLog_);
}

bool GameApp::OpenSaves(std::string& error) {
  const std::string dir = options_.saveDir ? *options_.saveDir : DefaultSaveDir();
  auto result = PrefsStore::Open(
      dir, options_.fresh ? PrefsStore::OpenMode::Fresh : PrefsStore::OpenMode::Keep);
  if (!result.store) {
    error = result.error;
    return false;
  }
  prefs_ = std::move(result.store);
  PrefsStore::SetCurrent(prefs_.get());
  return true;
}

bool GameApp::LoadContent(std::string& error) {
  content_ = std::make_unique<ContentDatabase>();
  return content_->Load(ContentRoot(), error) && content_->CheckScenes(error);
}

int GameApp::Run() {
  std::string error;
  if (!OpenSaves(error) || !LoadContent(error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }
  // Refused before anything runs: falling back to the first map would look
  // like a run of the scene that was asked for.
  if (options_.startScene && !content_->HasScene(*options_.startScene)) {
    std::fprintf(stderr, "greenfield: --start-scene: there is no scene with build index %d\n",
                 *options_.startScene);
    return 2;
  }

  // Read once: a replay may come from a pipe. It runs with the seed it was
  // recorded with unless told otherwise.
  if (options_.replay) {
    auto script = InputScript::Load(*options_.replay, error);
    if (!script) {
      std::fprintf(stderr, "greenfield: %s\n", error.c_str());
      return 1;
    }
    replay_ = std::make_unique<InputScript>(std::move(*script));
    if (!options_.seed) options_.seed = replay_->seed;
  }
  // A report that cannot be written is refused before the run, not after it.
  if (options_.report && *options_.report != "-") {
    const std::filesystem::path folder = std::filesystem::path(*options_.report).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "greenfield: cannot write the report to %s: there is no folder %s\n",
                   options_.report->c_str(), folder.string().c_str());
      return 1;
    }
  }
  // Headless runs repeat themselves (seed 1); a window plays a new game each time.
  seed_ = options_.seed.value_or(options_.headless ? 1 : static_cast<uint64_t>(std::time(nullptr)));
  Engine::Settings settings;
  settings.seed = seed_;
  engine_ = std::make_unique<Engine>(settings);
  engine_->SetPrefs(prefs_.get());
  GameStateManager::ResetForNewRun();
  SCR_Pool::Flush();
  GameStats::Reset();
  income_.Reset();
  staffNow_ = {};
  staffUsage_ = {};
  if (!SetUpInput(error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }
  World& world = engine_->world();
  world.SetSceneSource(content_->SceneSource());
  if (!world.LoadSceneNow(SceneIndex::kStartup, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }

  // A headless screenshot draws through an offscreen context: only the last
  // frame is drawn, so the run stays fast.
  if (options_.headless && options_.screenshot) {
    offscreen_ = OffscreenRenderer::Create(options_.width, options_.height,
                                           content_->Find<ModelLibrary>("data/models"), error);
    if (!offscreen_) {
      std::fprintf(stderr, "greenfield: %s\n", error.c_str());
      return 1;
    }
    offscreen_->Attach(*engine_);
  }
  if (options_.frameLog) {
    if (!options_.headless) {
      std::fprintf(stderr, "greenfield: --frame-log needs --headless\n");
      return 1;
    }
    if (!OpenFrameLog(error)) {
      std::fprintf(stderr, "greenfield: %s\n", error.c_str());
      return 1;
    }
  }
  if (options_.check) {
    checker_ = std::make_unique<InvariantChecker>();
    figures_ = std::make_unique<FrameFigures>();
    figures_->agents.reserve(256);
  }

  const auto started = std::chrono::steady_clock::now();
  lastFrameEnd_ = started;
  int code = 0;
  if (options_.headless) {
    // Headless game time runs far ahead of the wall, so the date follows game
    // time from the moment of launch: a truck order's eight minutes are eight
    // minutes of play, and a seed replays the same.
    // From a whole second, so a seed plays the same whatever the launch's
    // fraction of a second (stamps are compared in whole seconds).
    DateTime launched = Clock::WallClockNow();
    launched.microsecond = 0;
    Clock::SetSource([launched] { return launched.AddSeconds(Time::time()); });
    RunHeadless();
    Clock::SetSource({});
  } else
    code = RunInWindow();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  prefs_->Commit();
  if (code != 0) return code;
  // A lost recording fails the run, but the rest of its results are still written.
  int result = 0;
  if (recorder_) recorder_->Close();
  if (!RecordingOk(error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    result = 1;
  }

  if (result == 0 && offscreen_ &&
      !offscreen_->WriteScreenshot(*options_.screenshot, *engine_, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }

  if (options_.report && !WriteReport(wall, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }
  if (checkFailed_) return 3;
  if (tapFailed_) return 1;
  return result;
}

void GameApp::RunHeadless() {
  // A replay ends with its recording unless --seconds stops it sooner.
  const double seconds = options_.seconds.value_or(replay_ ? 1e300 : kDefaultHeadlessSeconds);
  bool startSceneRequested = false;
  while (Time::time() + 1e-9 < seconds && !engine_->quitRequested()) {
    double dt = kHeadlessFrame;
    if (replay_) {
      if (replayFrame_ >= replay_->frames.size()) break;
      dt = replay_->frames[replayFrame_].dt;
    }
    if (offscreen_ && Time::time() + dt + 1e-9 >= seconds) offscreen_->CaptureNextFrame();
    engine_->Frame(dt);
    ++replayFrame_;
    AfterFrame(dt, startSceneRequested);
  }
}

int GameApp::RunInWindow() {
  WindowHooks hooks;
  // Sound once the window is open (a machine with no display gets its one
  // line about that, not the sound system's): every clip synthesized, then
  // the device, or silence.
  hooks.onOpened = [this] {
    clips_ = std::make_unique<ClipLibrary>();
    if (const auto* bank = content_->Find<SoundBank>("data/sounds")) clips_->AddBank(*bank);
    std::string note;
    audio_ = OpenAudioOutput(*clips_, note);
    Log::Info(note);
    AudioBackend::SetCurrent(audio_.get());
  };
  hooks.onPause = [this](bool paused) {
    if (audio_) audio_->SetPaused(paused);
  };
  hooks.onEscape = [] {
    if (BaseUI* top = BaseUI::TopPopup())
      top->Close();
    else if (CardManager::instance)
      CardManager::instance->OnBackKey();
  };
  bool startSceneRequested = false;
  hooks.afterFrame = [this, &startSceneRequested] {
    AfterFrame(Time::unscaledDeltaTime(), startSceneRequested);
  };
  return RunWindowed(*engine_, options_, *prefs_, content_->Find<ModelLibrary>("data/models"),
                     hooks);
}

bool GameApp::WriteReport(double wallSeconds, std::string& error) const {
  nlohmann::ordered_json report;
  report["scene"] = engine_->world().activeSceneIndex();
  report["state"] = GameStateName(GameStateManager::CurrentState());
  report["money"] = PlayerPrefSave::Money();
  report["frames"] = engine_->frames();
  // Rounded to the microsecond: the sum of 1/60 s steps is not exact.
  const double gameSeconds = std::round(Time::time() * 1e6) / 1e6;
  report["game_seconds"] = gameSeconds;
  report["wall_seconds"] = wallSeconds;
  report["sim_speed"] = wallSeconds > 0 ? std::round(gameSeconds / wallSeconds) : 0.0;
  // A window's frames include the wait for the display; the first frame
  // after a pause includes the pause, so no maximum is given.
  if (frameTimes_.count() > 0)
    report["frame_ms"] = {{"median", frameTimes_.Quantile(0.5)},
                          {"p99", frameTimes_.Quantile(0.99)}};
  report["units_harvested"] = GameStats::unitsHarvested;
  report["units_produced"] = GameStats::unitsProduced;
  report["units_recycled"] = GameStats::unitsRecycled;
  report["customers_spawned"] = GameStats::customersSpawned;
  report["customers_paid"] = GameStats::customersPaid;
  report["customers_gave_up"] = GameStats::customersGaveUp;
  report["units_sold"] = GameStats::unitsSold;
  report["money_collected"] = GameStats::moneyCollected;
  report["money_spent"] = GameStats::moneySpent;
  // What customers paid that still lies on the counters of the scene in play.
  double atCounters = 0;
  if (GameManager::instance)
    for (const CashierController* cashier : GameManager::instance->ListCashierUnlocked)
      if (cashier) atCounters += cashier->TotalMoney;
  report["money_at_counters"] = atCounters;
  report["units_consumed"] = GameStats::unitsConsumed;
  report["money_paid"] = GameStats::moneyPaid;
  report["money_taken"] = GameStats::moneyTaken;
  report["animal_cycles"] = GameStats::animalCycles;
  report["fruits_picked"] = GameStats::fruitsPicked;
  report["money_rewarded"] = GameStats::moneyRewarded;
  report["money_bought"] = GameStats::moneyBought;
  report["truck_orders_completed"] = GameStats::truckOrdersCompleted;
  report["units_delivered"] = GameStats::unitsDelivered;
  report["boosts_granted"] = GameStats::boostsGranted;
  report["bags_paid"] = GameStats::bagsPaid;
  report["spins"] = GameStats::spins;
  report["minigame_levels_won"] = GameStats::minigameLevelsWon;
  nlohmann::ordered_json upgrades = nlohmann::ordered_json::array();
  for (const auto& [level, when] : GameStats::upgradeTimes) upgrades.push_back({level, when});
  report["upgrade_times"] = upgrades;
  report["skin"] = PlayerPrefSave::SkinCurrent();
  // Cycles and produce per animal and how long it has been in play, to see
  // that none of them starves or stands blocked.
  nlohmann::ordered_json animals = nlohmann::ordered_json::object();
  if (GameManager::instance)
    for (const Animal* animal : GameManager::instance->ListAnimal)
      if (animal)
        animals[animal->gameObject().name()] = {
            {"cycles", animal->cyclesDone},
            {"dropped", animal->unitsDropped},
            {"seconds", std::round((Time::time() - animal->startedAt) * 10.0) / 10.0}};
  report["animals"] = std::move(animals);
  // Hired staff by kind: how many now, how many of them busy now, and the
  // share of the run's worker-frames they spent busy.
  nlohmann::ordered_json workers = nlohmann::ordered_json::object();
  for (size_t k = 0; k < StaffCensus::kKinds; ++k) {
    const StaffCensus::Count& c = staffNow_.now[k];
    if (c.hired == 0) continue;
    workers[StaffCensus::kNames[k]] = {
        {"hired", c.hired},
        {"busy", c.busy},
        {"idle", c.hired - c.busy},
        {"busy_share",
         std::round(staffUsage_.BusyShare(static_cast<StaffCensus::Kind>(k)) * 1000.0) / 1000.0}};
  }
  report["workers"] = std::move(workers);
  report["income_by_minute"] = income_.PerMinute(GameStats::moneyCollected);
  if (checker_) report["check"] = checkFailed_ ? checker_->violation() : "passed";
  report["unlocked"] = GameStats::unlocked;
  nlohmann::ordered_json times = nlohmann::ordered_json::object();
  for (const auto& [zone, second] : GameStats::unlockTimes)
    times[zone] = std::round(second * 1000.0) / 1000.0;
  report["unlock_times"] = std::move(times);
  const std::string text = report.dump(2) + "\n";
  if (*options_.report == "-") return WriteAll(stdout, "stdout", text, error);
  std::FILE* file = std::fopen(options_.report->c_str(), "wb");
  if (!file) {
    error = "cannot write the report to " + *options_.report + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(file, *options_.report, text, error);
  // Data still buffered meets a full disk only here.
  if (std::fclose(file) != 0 && written) {
    error = "cannot write the report to " + *options_.report + ": " + std::strerror(errno);
    return false;
  }
  return written;
}

bool GameApp::RecordingOk(std::string& error) const {
  if (!recorder_ || recorder_->error().empty()) return true;
  error = recorder_->error();
  return false;
}

}  // namespace gf
