/*
 * Builds and tears down the windowless game that tests run in, and moves it forward in fixed
 * frames. Advance, Frames and Frame all end in Engine::Frame with the same step. Game state
 * outside the engine is reset at both ends, so one test's leftovers don't reach the next.
 */
#include "tests/support/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentPaths.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/GameStats.h"
#include "game/core/SCR_Pool.h"
#include "game/world/GameStateManager.h"

namespace gf {

SimFixture::SimFixture() {
  prefs_ = PrefsStore::OpenInMemory();
  PrefsStore::SetCurrent(prefs_.get());
  engine_ = std::make_unique<Engine>();
  engine_->SetPrefs(prefs_.get());
  engine_->world().SetSceneSource(Content().SceneSource());
  GameStateManager::ResetForNewRun();
  SCR_Pool::Flush();
  GameStats::Reset();
}

SimFixture::~SimFixture() {
  // The engine goes first, while the preferences it points to still exist.
  engine_.reset();
  GameStateManager::ResetForNewRun();
  SCR_Pool::Flush();
  // Another store may have been made current since, and that one is left in place.
  if (PrefsStore::Current() == prefs_.get()) PrefsStore::SetCurrent(nullptr);
}

SceneObject* SimFixture::Create(const std::string& name, SceneObject* parent) {
  return world().CreateObject(name, parent ? &parent->transform() : nullptr);
}

void SimFixture::Frame() {
  engine_->Frame(kFrame);
}

void SimFixture::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void SimFixture::Advance(double seconds) {
  // 2.5 s gives 150 frames; under half a frame, such as 0.008 s (0.48), rounds to none.
  Frames(static_cast<int>(std::lround(seconds * 60.0)));
}

const ContentDatabase& SimFixture::Content() {
  static const ContentDatabase* content = [] {
    // Never deleted, so it stays valid until the process ends.
    auto* db = new ContentDatabase();
    std::string error;
    if (!db->Load(ContentRoot(), error)) ADD_FAILURE() << "content does not load: " << error;
    return db;
  }();
  return *content;
}

void SimFixture::LoadFixture(const std::string& file) {
  std::string path = file;
  if (path.empty() || path[0] != '/') path = std::string(GF_FIXTURE_DIR) + "/" + file;
  std::string error;
  // A failed ASSERT leaves only this function; the calling test carries on.
  ASSERT_TRUE(Content().LoadSceneFile(path, world(), error)) << error;
}

void SimFixture::LoadScene(int buildIndex) {
  std::string error;
  ASSERT_TRUE(world().LoadSceneNow(buildIndex, error)) << error;
}

}  // namespace gf
