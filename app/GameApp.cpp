#include "app/GameApp.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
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

GameApp::~GameApp() {
  // The world first (its components may still save), then the store.
  engine_.reset();
  if (prefs_) {
    prefs_->Commit();
    if (PrefsStore::Current() == prefs_.get()) PrefsStore::SetCurrent(nullptr);
  }
}

bool GameApp::OpenSaves(std::string& error) {
  const std::string dir = options_.saveDir ? *options_.saveDir : DefaultSaveDir();
  auto result = PrefsStore::Open(dir, options_.fresh ? PrefsStore::OpenMode::Fresh : PrefsStore::OpenMode::Keep);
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
  if (!options_.headless)
    Log::Info("no window yet: the renderer is not built, so the game runs headless");

  Engine::Settings settings;
  settings.seed = options_.seed.value_or(1);
  engine_ = std::make_unique<Engine>(settings);
  engine_->SetPrefs(prefs_.get());
  GameStateManager::ResetForNewRun();
  SCR_Pool::Flush();
  World& world = engine_->world();
  world.SetSceneSource(content_->SceneSource());
  if (!world.LoadSceneNow(SceneIndex::kStartup, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }

  const auto started = std::chrono::steady_clock::now();
  RunHeadless();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  prefs_->Commit();

  if (options_.report && !WriteReport(wall, error)) {
    std::fprintf(stderr, "greenfield: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

void GameApp::RunHeadless() {
  const double seconds = options_.seconds.value_or(kDefaultHeadlessSeconds);
  bool startSceneRequested = false;
  while (Time::time() + 1e-9 < seconds && !engine_->quitRequested()) {
    engine_->Frame(kHeadlessFrame);
    // --start-scene: once the start-up scene has run its first frame (the
    // managers are up), skip its loading screen.
    if (options_.startScene && !startSceneRequested) {
      startSceneRequested = true;
      switch (*options_.startScene) {
        case SceneIndex::kMap1: GameStateManager::Map1(); break;
        case SceneIndex::kMiniGame: GameStateManager::MiniGame(); break;
        case SceneIndex::kMap2: GameStateManager::Map2(); break;
        default: break;
      }
      engine_->world().LoadScene(*options_.startScene);
    }
  }
}

bool GameApp::WriteReport(double wallSeconds, std::string& error) const {
  nlohmann::ordered_json report;
  report["scene"] = engine_->world().activeSceneIndex();
  report["state"] = GameStateName(GameStateManager::CurrentState());
  report["money"] = PlayerPrefSave::Money();
  report["frames"] = engine_->frames();
  report["game_seconds"] = Time::time();
  report["wall_seconds"] = wallSeconds;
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
