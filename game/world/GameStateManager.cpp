#include "game/world/GameStateManager.h"

#include <algorithm>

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
  subscribers_.push_back({owner, std::move(handler)});
}

void GameStateManager::Unsubscribe(const void* owner) {
  auto it = std::find_if(subscribers_.rbegin(), subscribers_.rend(),
                         [owner](const Subscriber& s) { return s.owner == owner; });
  if (it != subscribers_.rend()) subscribers_.erase(std::next(it).base());
}

void GameStateManager::ResetForNewRun() {
  lastState = GameState::None;
  currentState = GameState::None;
  subscribers_.clear();
}

void GameStateManager::ChangeState(GameState next, const std::any& data) {
  lastState = currentState;
  currentState = next;
  // A handler may load a scene, whose components unsubscribe; run over a copy.
  const std::vector<Subscriber> snapshot = subscribers_;
  for (const Subscriber& s : snapshot) s.handler(currentState, lastState, data);

  // The overlay covers the scene change; the next map hides it at start-up.
  NotiManager* noti = NotiManager::instance;
  if (!noti) return;
  const bool show = next == GameState::Map2 || next == GameState::MiniGame ||
                    (next == GameState::Map1 && lastState != GameState::LoadMain);
  if (show) noti->OnOffLoading(true);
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
  if (World* world = World::Current()) world->LoadScene(idScene);
}

GF_REGISTER_COMPONENT(GameStateManager);

}  // namespace gf
