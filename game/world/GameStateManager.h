#pragma once

#include <any>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/world/GameState.h"

namespace gf {

// The process-wide record of which state the game is in and which came
// before. Every change goes to the subscribers of OnStateChanged, in
// subscription order; the one subscriber of each scene loads the next scene.
// The state lives in statics: it outlasts the start-up scene's component.
class GameStateManager : public Component {
  GF_COMPONENT(GameStateManager)

 public:
  using StateDelegate =
      std::function<void(GameState current, GameState last, const std::any& data)>;

  // A subscription made by a component; removed by the same owner.
  static void Subscribe(const void* owner, StateDelegate handler);
  static void Unsubscribe(const void* owner);

  static GameState LastState() { return lastState; }
  static GameState CurrentState() { return currentState; }

  static void LoadMain(const std::any& data = {});
  static void Map1(const std::any& data = {});
  static void Map2(const std::any& data = {});
  static void MiniGame(const std::any& data = {});
  // Map1 to Map2 and back; false (and no change) in any other state.
  static bool OtherMap();

  // The scene of the last change could not be loaded: back to the states
  // before it, without telling the subscribers (nothing changed for them),
  // and the loading overlay lifted.
  static void TakeBackChange(int buildIndex);

  static GameStateManager* Instance() { return s_instance; }
  // Back to None / None with no subscribers (a new run; tests).
  static void ResetForNewRun();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void ChangeState(GameState next, const std::any& data);

  struct Subscriber {
    const void* owner;
    StateDelegate handler;
  };
  static inline GameStateManager* s_instance = nullptr;
  static inline GameState lastState = GameState::None;
  static inline GameState currentState = GameState::None;
  static inline GameState lastBefore_ = GameState::None;
  static inline GameState currentBefore_ = GameState::None;
  static inline std::vector<Subscriber> subscribers_;
};

// Replaces the current scene by the one with the given build index.
class SceneController {
 public:
  static void Load(int idScene, const std::function<void()>& _startLoad = {});
};

}  // namespace gf
