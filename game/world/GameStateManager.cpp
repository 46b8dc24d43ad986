/*
 * Moves the game from state to state and tells the subscribers, which may load scenes in response.
 * A change saves the old pair of states, sets the new pair, runs the handlers and then decides on
 * the loading overlay. SceneController installs a failure hook that puts the saved pair back. The
 * states and subscribers are static, so changes work without an instance.
 */
#include "game/world/GameStateManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/ui/NotiManager.h"

namespace gf {

void GameStateManager::Awake() {
  s_instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void GameStateManager::OnDestroy() {
  if (s_instance == this) s_instance = nullptr;
}

void GameStateManager::Subscribe(const void* owner, StateDelegate handler) {
  // Duplicates are kept: an owner that subscribes twice is called twice and needs two Unsubscribe
  // calls.
  subscribers_.push_back({owner, std::move(handler)});
}

void GameStateManager::Unsubscribe(const void* owner) {
  // Searching from the back removes the owner's newest entry; an unknown owner changes nothing.
  auto it = std::find_if(subscribers_.rbegin(), subscribers_.rend(),
                         [owner](const Subscriber& s) { return s.owner == owner; });
  // base() points one past the element found, hence the step by next() first.
  if (it != subscribers_.rend()) subscribers_.erase(std::next(it).base());
}

void GameStateManager::ResetForNewRun() {
  lastState = GameState::None;
  currentState = GameState::None;
  subscribers_.clear();
}

void GameStateManager::ChangeState(GameState next, const std::any& data) {
  // Saved before the handlers run, since one of them may start a load that fails and needs this
  // pair.
  lastBefore_ = lastState;
  currentBefore_ = currentState;
  lastState = currentState;
  currentState = next;
  // A handler may load a scene, whose components unsubscribe; run over a copy.
  const std::vector<Subscriber> snapshot = subscribers_;
  // The states are read anew for each handler: if one changes the state, those after it get the
  // newer pair.
  for (const Subscriber& s : snapshot) s.handler(currentState, lastState, data);

  // The overlay covers the scene change; the next map hides it at start-up.
  NotiManager* noti = NotiManager::instance;
  if (!noti) return;
  // Map1 raises the overlay when coming from Map2 or MiniGame, but not from LoadMain.
  const bool show = next == GameState::Map2 || next == GameState::MiniGame ||
                    (next == GameState::Map1 && lastState != GameState::LoadMain);
  if (show) noti->OnOffLoading(true);
}

bool GameStateManager::OtherMap() {
  switch (currentState) {
    case GameState::Map1:
      Map2();
      return true;
    case GameState::Map2:
      Map1();
      return true;
    default:
      return false;
  }
}

void GameStateManager::TakeBackChange(int buildIndex) {
  // Left as it was, the state would name a scene that is not there and the
  // overlay would cover the one that is, with no way back.
  Log::Warning("scene " + std::to_string(buildIndex) + " did not load; staying in " +
               GameStateName(currentBefore_));
  // Set directly, as ChangeState would run the handlers again. After LoadMain, Map1 and a failed
  // Map2, the pair is LoadMain / Map1 again.
  lastState = lastBefore_;
  currentState = currentBefore_;
  if (NotiManager::instance) NotiManager::instance->OnOffLoading(false);
}

void GameStateManager::LoadMain(const std::any& data) {
  ChangeState(GameState::LoadMain, data);
}
void GameStateManager::Map1(const std::any& data) {
  ChangeState(GameState::Map1, data);
}
void GameStateManager::Map2(const std::any& data) {
  ChangeState(GameState::Map2, data);
}
void GameStateManager::MiniGame(const std::any& data) {
  ChangeState(GameState::MiniGame, data);
}

void SceneController::Load(int idScene, const std::function<void()>& _startLoad) {
  if (_startLoad) _startLoad();
  World* world = World::Current();
  if (!world) return;
  // Installed before LoadScene, so that a failure reported during that call already finds it.
  world->onSceneLoadFailed = [](int buildIndex) { GameStateManager::TakeBackChange(buildIndex); };
  world->LoadScene(idScene);
}

GF_REGISTER_COMPONENT(GameStateManager);

}  // namespace gf
