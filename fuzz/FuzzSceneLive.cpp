// A scene's text loaded for real: built, woken, and run for a few frames of a
// headless engine, so the game's components meet the values the loader lets
// through. Each input gets a fresh engine and save store.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/app/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/world/GameStateManager.h"

using gf::FuzzContent;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzContent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto prefs = gf::PrefsStore::OpenInMemory();
  gf::PrefsStore::SetCurrent(prefs.get());
  gf::GameStateManager::ResetForNewRun();
  gf::SCR_Pool::Flush();
  gf::GameStats::Reset();
  {
    gf::Engine engine;
    engine.SetPrefs(prefs.get());
    engine.world().SetSceneSource(FuzzContent().SceneSource());
    std::string error;
    if (FuzzContent().LoadSceneText(text, "fuzz.json", engine.world(), error))
      for (int frame = 0; frame < 3; ++frame) engine.Frame(1.0 / 60.0);
  }
  gf::GameStateManager::ResetForNewRun();
  gf::SCR_Pool::Flush();
  gf::PrefsStore::SetCurrent(nullptr);
  return 0;
}
