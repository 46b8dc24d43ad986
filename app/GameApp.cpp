#include "app/GameApp.h"

#include "app/AutoplayBot.h"
#include "app/InputScript.h"
#include "app/WindowRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/OffscreenRenderer.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/ui/BaseUI.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kDefaultHeadlessSeconds = 60.0;

}  // namespace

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
  if (options_.replay) {
    auto script = InputScript::Load(*options_.replay, error);
    if (!script) return false;
    replay_ = std::make_unique<InputScript>(std::move(*script));
    engine_->phases().pollDevices = [this, &input] {
      if (replayFrame_ >= replay_->frames.size()) return;
      const InputFrame& frame = replay_->frames[replayFrame_];
      for (const PointerEvent& e : frame.pointer) input.QueuePointer(e);
      for (const auto& [key, down] : frame.keys) input.SetKey(key, down);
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
  frameMs_.push_back(std::chrono::duration<float, std::milli>(now - lastFrameEnd_).count());
  lastFrameEnd_ = now;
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

  // A replay runs with the seed it was recorded with unless told otherwise.
  if (options_.replay && !options_.seed) {
    std::string peekError;
    if (auto script = InputScript::Load(*options_.replay, peekError)) options_.seed = script->seed;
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

  const auto started = std::chrono::steady_clock::now();
  lastFrameEnd_ = started;
  int code = 0;
  if (options_.headless)
    RunHeadless();
  else
    code = RunInWindow();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  prefs_->Commit();
  if (code != 0) return code;

  if (offscreen_ && !offscreen_->WriteScreenshot(*options_.screenshot, *engine_, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }

  if (options_.report && !WriteReport(wall, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }
  return 0;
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
    if (BaseUI* top = BaseUI::TopPopup()) top->HidePopup();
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
  if (!frameMs_.empty()) {
    std::vector<float> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
      const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()));
      return std::round(sorted[i] * 1000.0) / 1000.0;
    };
    report["frame_ms"] = {{"median", at(0.5)}, {"p99", at(0.99)}};
  }
  report["units_harvested"] = GameStats::unitsHarvested;
  report["units_produced"] = GameStats::unitsProduced;
  report["units_recycled"] = GameStats::unitsRecycled;
  report["customers_spawned"] = GameStats::customersSpawned;
  report["customers_paid"] = GameStats::customersPaid;
  report["customers_gave_up"] = GameStats::customersGaveUp;
  report["units_sold"] = GameStats::unitsSold;
  report["money_collected"] = GameStats::moneyCollected;
  report["unlocked"] = GameStats::unlocked;
  const std::string text = report.dump(2) + "\n";
  if (*options_.report == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::ofstream out(*options_.report, std::ios::binary | std::ios::trunc);
  if (!out || !(out << text)) {
    error = "cannot write the report to " + *options_.report;
    return false;
  }
  return true;
}

}  // namespace gf
