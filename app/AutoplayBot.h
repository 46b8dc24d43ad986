#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/MiniGameBot.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"

namespace gf {

class Button;
class Component;
class UiPointerHandler;
class CarChangeMap;
class Input;
class SceneObject;
class UnlockItem;
class World;

// Plays the game through the pointer the way a person would: it looks at
// what the scene shows (piles, stalls, machines, cashiers, unlock pads and
// their prices, the HUD's buttons and popups), picks the most useful thing to
// do, and walks there by pressing and dragging the floating joystick, or taps
// a button. It never moves the character or calls game logic itself, so a
// recording of a bot run replays like any other input.
//
// In the mini-game scene it plays cards (MiniGameBot). On the HUD, before
// any walking:
//   - a popup that is up is dealt with: the truck's collection form collects
//     three times the reward, the unlock-by-video offer is closed (pads are
//     bought with money), anything else the bot did not open is closed
//   - a boost button that is shown and can be pressed is pressed
//   - the mini-game's button, when it shows, at most every fifteen minutes
//   - with today's free spin waiting, the wheel is opened, spun and closed
//   - now and then the upgrade popup is opened, its tabs gone through and
//     what the spare money (and a free video) buys is bought
// Walking goals, most urgent first:
//   1. take money waiting at a cashier (or serve a customer waiting to pay)
//   2. hand carried goods to a stall or machine that wants them, the emptiest
//      first (a machine counts as empty as the stall its product is missing from)
//   3. stand on the reward bag while it can be used, until it pays (now and
//      then: not again within a minute and a half)
//   4. stand on an unlock pad the balance can pay for
//   5. deliver goods to a waiting truck, or fetch what its order still lacks
//   6. plant a free field or harvest a ripe one whose pile has room
//   7. pick up goods from a pile that some stall or machine wants (never from
//      a pile that feeds animals: one within kFeedReach of a pen's PosEat)
//   8. throw away goods nobody wants at the recycle bin
//   9. wait by a cashier
// Where to head on the way from `from` to `to` so as not to step on a pad
// (centres `pads`) other than the one at `goal`: `to` itself when the stretch
// keeps clear of every pad, else a point beside the first pad it would
// cross, on the side the stretch already passes.
Vec3 RouteRoundPads(const Vec3& from, const Vec3& to, const Vec3& goal,
                    const std::vector<Vec3>& pads);

// Where a person would tap to press `button`: the centre of its rectangle on
// the screen, when the button is shown (its object active, not faded out),
// reacts (interactable, canvas groups too), lies on the screen, and nothing
// drawn above it there takes the pointer (a popup over it). False otherwise.
bool TapPoint(Button& button, Vec2& at);
// The same for any component that takes the pointer (`handler`, the same
// object as `target`): a card of the mini-game, say.
bool TapPointOf(const Component& target, const UiPointerHandler& handler, Vec2& at);
// A popup is up for the bot once it has faded in far enough to be read.
bool PopupUp(const SceneObject* popup);

// How much of the balance may go on upgrades. Pads come first: with no pad
// left, all of it; with the next pad close (the balance covers it, or
// `income`, money a second, brings it within `close` seconds), only what
// lies above its price; while saving for a pad further off, the
// `allowance` (the share of income set aside for upgrades and not yet spent
// on them), so upgrades soak up part of the money without putting the pad
// off for long.
double UpgradeBudget(double money, double nextPad, double income, double allowance, double close);

class AutoplayBot {
 public:
  // World units from a pen's feeding spot within which a pile counts as feed.
  static constexpr float kFeedReach = 3.0f;
  // Seconds between visits to the upgrade popup, and the least gap between
  // two visits when money lies idle (nothing on the map to buy).
  static constexpr double kUpgradeEvery = 45.0;
  static constexpr double kUpgradeIdleEvery = 15.0;
  // The share of income that may go on upgrades while saving for a pad.
  static constexpr double kUpgradeShare = 0.35;

  // A bot that does not `decide` only carries out the taps it is asked for
  // (tests of the pointer work).
  explicit AutoplayBot(Input& input, bool decide = true);

  // Off: the mini-game's button is left alone, so the bot stays on the map
  // (measuring the map's steady state, where a scene change does not belong).
  bool miniGameBreaks = true;

  // Once per frame, before the frame's input is applied.
  void Tick(World& world, double time);

  // Presses and releases `button` over the next frames, as a finger would,
  // when TapPoint finds it can be tapped; false (and nothing happens) when it
  // cannot or another tap is under way.
  bool RequestTap(Button& button);

  const std::string& goal() const { return goalName_; }
  // Buttons the bot pressed and released so far (the clicks it meant).
  long taps() const { return taps_; }

 private:
  struct Goal {
    std::string name;
    Vec3 target{0, 0, 0};
    float reach = 0.6f;  // close enough, world units
    bool stay = false;   // keep standing there while the goal holds
  };
  // A sequence of taps in one popup, followed through over several decisions.
  enum class Task : uint8_t { None, Upgrades, Wheel };

  bool ChooseGoal(World& world, Goal& goal, double time);
  void Steer(const Vec3& from, const Vec3& goal, float reach, double time);
  bool Blocked(const Vec3& target, double time) const;
  Vec3 NextWaypoint(const Vec3& from, const Vec3& to);
  Vec3 AroundPads(const Vec3& from, const Vec3& to, const Vec3& goal);
  void Release();
  Vec2 JoystickAnchor() const;

  // The HUD and popups: true while the pointer belongs to them this frame
  // (a tap under way, a popup up, a task in a popup), so nobody walks.
  bool Ui(World& world, double time);
  bool ChooseTap(World& world, double time);
  bool StartTap(Button* button, const char* what, double time);
  void AdvanceTap(World& world, double time);
  Button* ButtonAt(World& world, const char* path) const;
  bool ClosePopup(SceneObject& popup, double time);
  bool StepUpgrades(World& world, double time);
  bool StepWheel(World& world, double time);
  void EndTask(double time);
  bool UpgradeWorthAVisit(World& world, double budget) const;
  bool BuyInUpgradeList(World& world, double time);
  bool AnswerPopup(World& world, SceneObject& popup, double time);
  double Budget() const;
  void SampleIncome(double time);

  Input& input_;
  bool decide_ = true;
  Vec2 anchor_{0, 0};
  bool pressed_ = false;
  Goal goal_;
  // The scene's game manager last seen, to notice a new scene. By handle: a
  // new scene's manager may be made where the old one was.
  ObjectHandle seenManager_;
  ObjectHandle buying_;  // the pad the bot set off to buy
  std::string goalName_;
  double nextChoice_ = 0;
  // Unstick: if the character makes no progress, step sideways for a moment.
  Vec3 lastPosition_{0, 0, 0};
  double lastProgress_ = 0;
  double sidestepUntil_ = 0;
  float sidestepSign_ = 1;
  // A goal that sidestepping does not free (a queue standing across the way)
  // is put aside for a while, and the bot walks off before trying it again.
  int stuckSteps_ = 0;
  Vec3 blockedTarget_{0, 0, 0};
  double blockedUntil_ = -1;
  // The walkable route to the goal, planned again every rethink.
  std::vector<Vec3> corners_;
  std::vector<UnlockItem*> zones_;   // the scene's pads, hidden ones too
  std::vector<CarChangeMap*> cars_;  // the cars to the other map, never walked into
  bool gathered_ = false;
  std::vector<Vec3> padCentres_;
  Vec3 waypoint_{0, 0, 0};
  double nextRoute_ = 0;

  // The reward bag: once stood on, stayed on until it pays or gives up.
  double bagSince_ = -1;
  double nextBag_ = 0;  // when the bag is next worth the walk

  // Taps: the joystick lets go first, then a press and a release on
  // separate frames at the same point, so the press never steers.
  ObjectHandle tapButton_;
  Vec2 tapAt_{0, 0};
  int tapPhase_ = 0;  // 0 none, 1 let the joystick go, 2 press, 3 release
  long taps_ = 0;
  double nextUi_ = 0;

  Task task_ = Task::None;
  int taskStep_ = 0;
  int taskTab_ = 0;
  double taskSince_ = 0;
  double taskWaitUntil_ = 0;
  double nextUpgradeVisit_ = kUpgradeEvery;
  double nextIdleVisit_ = 0;
  // The mini-game: played through its own bot, visited now and then.
  MiniGameBot miniGame_;
  double nextMiniGame_ = 0;
  // Boost buttons pressed, and when each may be pressed again.
  double nextBoost_[3] = {0, 0, 0};
  // The truck's collect-x3 first pressed (-1: not yet), for a video that never comes.
  double collectTriedAt_ = -1;
  // Free upgrade buttons: the last pressed with the level and count it
  // showed, and those that showed the same after a press (no video), for
  // this visit of the popup.
  std::pair<const SceneObject*, int> videoTried_{nullptr, 0};
  std::vector<std::pair<const SceneObject*, int>> videoFailed_;

  // Income as the balance shows it, sampled each minute.
  double incomeSampledAt_ = 0;
  double incomeSampled_ = 0;
  double incomePerSecond_ = 0;
};

}  // namespace gf
