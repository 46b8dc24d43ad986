/*
 * Shows and hides the mini-game button of a map's HUD on timers. Start takes over usable remote
 * times, hides the button and, once the mini-game is unlocked, picks an opening action from the
 * last game state; the ActionShowMiniGame topic feeds later actions into the same HandleAction. An
 * action either starts the show/hide cycle at once or sets a timer whose Delay starts it. The
 * running cycle is held in showCycle, which is cancelled before a new one begins, so two cycles
 * never switch the button against each other.
 */
#include "game/rewards/ControlShowButtonMiniGame.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/RemoteConfigManager.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

// Longer than any sensible schedule; a remote value past it is a typo.
constexpr int kLongestWait = 24 * 60 * 60;

// Both ends are allowed: 0 makes a phase pass at once, and 86400 (one day) is the longest. Scene
// values and remote values go through this same test.
bool UsableTime(float seconds) {
  return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestWait;
}

void Show(SceneObject* o) {
  if (o) o->SetActive(true);
}

}  // namespace

void ControlShowButtonMiniGame::OnEnable() {
  // OnDisable removes the listener by building the same object and method pair again, so the two
  // places must change together.
  Observer::RegisterListener(
      this, EventID::ActionShowMiniGame,
      Observer::EventCallback::Of(this, &ControlShowButtonMiniGame::ActionShowMiniGame));
}

void ControlShowButtonMiniGame::OnDisable() {
  // Asking for the dispatcher would make one while the scene is torn down.
  if (Observer::EventDispatcher::HasInstance())
    Observer::EventDispatcher::Instance()->RemoveListener(
        EventID::ActionShowMiniGame,
        Observer::EventCallback::Of(this, &ControlShowButtonMiniGame::ActionShowMiniGame));
}

void ControlShowButtonMiniGame::Start() {
  TakeRemoteTimes();
  ShowButton(false);
  // While locked, the button stays hidden and no timer runs; the unlock action can still start the
  // cycle later in this scene.
  if (PlayerPrefSave::UnlockMiniGameCard() != 1) return;
  switch (GameStateManager::LastState()) {
    case GameState::LoadMain:
      HandleAction(kActionFreshStart);
      break;
    case GameState::MiniGame:
      HandleAction(kActionBackFromMiniGame);
      break;
    default:
      break;  // a map switch: hidden for this scene
  }
}

// Has to run before Start picks an action, because the timers read these fields when they are set.
// With no remote config the scene's own values stay. Each value is judged alone: a TimeShow of 90
// is taken, while a TimeWaitFromAutoHide of -5 is logged and the old wait kept.
void ControlShowButtonMiniGame::TakeRemoteTimes() {
  const RemoteConfigManager* remote = RemoteConfigManager::instance;
  if (!remote) return;
  const Config_Button_MiniGame& c = remote->config_Button_MiniGame;
  struct Entry {
    const char* name;
    int value;
    float* field;
  };
  const Entry entries[] = {{"TimeShow", c.TimeShow, &timeShow},
                           {"TimeWaitFromMiniGame", c.TimeWaitFromMiniGame, &timeWaitFromMiniGame},
                           {"TimeWaitFromAutoHide", c.TimeWaitFromAutoHide, &timeWaitFromAutoHide},
                           {"TimeWaitFromOutGame", c.TimeWaitFromOutGame, &timeWaitFromOutGame}};
  for (const Entry& e : entries) {
    const float seconds = static_cast<float>(e.value);
    if (UsableTime(seconds)) {
      *e.field = seconds;
    } else {
      Log::Warning("ControlShowButtonMiniGame: remote " + std::string(e.name) + " " +
                   std::to_string(e.value) + " is not 0 to " + std::to_string(kLongestWait) +
                   " seconds; keeping " + std::to_string(static_cast<int>(*e.field)));
    }
  }
  // A cycle of no length would flip the button every frame.
  if (timeShow + timeWaitFromAutoHide <= 0) {
    Log::Warning(
        "ControlShowButtonMiniGame: remote TimeShow and TimeWaitFromAutoHide are both 0; "
        "keeping 60 and 120");
    // The loop may already have overwritten the scene's values, so both fields go back to the
    // defaults declared in the class.
    timeShow = 60;
    timeWaitFromAutoHide = 120;
  }
}

void ControlShowButtonMiniGame::ActionShowMiniGame(const std::any& payload) {
  // The pointer form of any_cast gives null for a payload that is not exactly an int, so such an
  // event is ignored instead of throwing.
  if (const int* action = std::any_cast<int>(&payload)) HandleAction(*action);
}

// An unknown action still stops the running cycle, which leaves the button in its present state
// until another action or a pending timer restarts it.
void ControlShowButtonMiniGame::HandleAction(int action) {
  showCycle.Cancel();  // the button keeps whatever it shows now
  switch (action) {
    case kActionUnlocked:
      // Saved as well as acted on, so that Start passes its unlock check in later scenes.
      PlayerPrefSave::SetUnlockMiniGameCard(1);
      StartCycle();
      break;
    case kActionFreshStart:
      OpenGame();
      break;
    case kActionBackFromMiniGame:
      BackFromMiniGame();
      break;
    default:
      break;
  }
}

void ControlShowButtonMiniGame::ShowButton(bool isShow) {
  if (btnMiniGame) btnMiniGame->SetActive(isShow);
}

// The delayed runs are timers of their own: a later stop of the cycle leaves
// them pending.
void ControlShowButtonMiniGame::OpenGame() {
  timing::After(&gameObject(), timeWaitFromOutGame, [this] { Delay(); });
}

// The button is already on when Delay starts the cycle, so its first showing lasts both times
// together: with 30 and 60 seconds it is visible for 90, then hidden.
void ControlShowButtonMiniGame::BackFromMiniGame() {
  ShowButton(true);
  if (GameManager::instance && GameManager::instance->uIController) {
    const UIController& hud = *GameManager::instance->uIController;
    Show(hud.btnUpgrade);
    Show(hud.btnSkin);
    Show(hud.btnAdsSpeed);
    Show(hud.btnAdsIncome);
    Show(hud.btnSetting);
  }
  timing::After(&gameObject(), timeWaitFromMiniGame, [this] { Delay(); });
}

// A cycle may have started while this timer was pending, for example through an unlock, so it is
// stopped and begun afresh.
void ControlShowButtonMiniGame::Delay() {
  showCycle.Cancel();
  StartCycle();
}

// Each step waits its time and then acts, so the button is shown here first. With 60 and 120 it
// hides at 60 s, returns at 180 s, and the loop hides it again at 240 s.
void ControlShowButtonMiniGame::StartCycle() {
  ShowButton(true);
  showCycle = timing::Sequence(&gameObject(),
                               {{timeShow, [this] { ShowButton(false); }},
                                {timeWaitFromAutoHide, [this] { ShowButton(true); }}},
                               /*loop=*/true);
}

void ControlShowButtonMiniGame::Reflect(Reflector& r) {
  GF_FIELD(r, btnMiniGame);
  GF_FIELD(r, timeShow);
  GF_FIELD(r, timeWaitFromMiniGame);
  GF_FIELD(r, timeWaitFromAutoHide);
  GF_FIELD(r, timeWaitFromOutGame);
}

void ControlShowButtonMiniGame::Validate(std::vector<FieldProblem>& problems) const {
  const std::string range = "must be 0 to " + std::to_string(kLongestWait) + " seconds";
  if (!UsableTime(timeShow)) problems.push_back({"timeShow", range});
  if (!UsableTime(timeWaitFromMiniGame)) problems.push_back({"timeWaitFromMiniGame", range});
  if (!UsableTime(timeWaitFromAutoHide)) problems.push_back({"timeWaitFromAutoHide", range});
  if (!UsableTime(timeWaitFromOutGame)) problems.push_back({"timeWaitFromOutGame", range});
  // Either time may be 0 alone, but not both, since the loop would then have no length.
  if (timeShow + timeWaitFromAutoHide <= 0)
    problems.push_back({"timeShow", "a cycle needs timeShow or timeWaitFromAutoHide above 0"});
}

GF_REGISTER_COMPONENT(ControlShowButtonMiniGame);
GF_REGISTER_METHODS(ControlShowButtonMiniGame, {
  r.Method("OpenGame", &ControlShowButtonMiniGame::OpenGame);
  r.Method("BackFromMiniGame", &ControlShowButtonMiniGame::BackFromMiniGame);
  r.Method("Delay", &ControlShowButtonMiniGame::Delay);
});

}  // namespace gf
