/*
 * Decides what the next level on an upgrade track costs and whether it may be taken, then records
 * the step. The level lives in the save store and the prices in the catalogue entry, so each query
 * reads the saved level again instead of keeping a copy. The three ways to advance (money, videos,
 * free) run their checks first and meet in Advance, which saves, lists paid levels for the report
 * and posts the message. The debug calls choose a catalogue target and go through the free path.
 */
#include "game/progression/UpgradeLevels.h"

#include <cmath>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/UpgradeTarget.h"
#include "game/world/GameManager.h"

namespace gf {

// The switch has no default, so a compiler can warn when a new result is left out; "?" is reached
// only by a value outside the enum.
const char* UpgradeResultName(UpgradeResult result) {
  switch (result) {
    case UpgradeResult::Bought:
      return "bought";
    case UpgradeResult::Counted:
      return "video counted";
    case UpgradeResult::AtMax:
      return "already at the top level";
    case UpgradeResult::EmptyTrack:
      return "no levels on this track";
    case UpgradeResult::NotEnoughMoney:
      return "not enough money";
    case UpgradeResult::WrongPayment:
      return "the next level is paid another way";
    case UpgradeResult::BadPrice:
      return "the price in the upgrade catalogue is not usable";
    case UpgradeResult::NoGameManager:
      return "no game manager in the scene";
  }
  return "?";
}

const std::vector<InfoLevelUpgrade>& UpgradeLevels::Track(const InfoUpgrade& info,
                                                          TypeActionUpgrade track) {
  return track == TypeActionUpgrade::Stack ? info.totalLevelUpgradeStack
                                           : info.totalLevelUpgradeSpeed;
}

int UpgradeLevels::Level(const InfoUpgrade& info, TypeActionUpgrade track) {
  return PlayerPrefSave::GetLevelUpgrade(info.targetName, track);
}

bool UpgradeLevels::IsMax(const InfoUpgrade& info, TypeActionUpgrade track) {
  const auto& levels = Track(info, track);
  // Entry 0 is the starting state, so four entries allow three purchases: level 2 gives 2 >= 3,
  // not max, and level 3 is. The size becomes an int before the subtraction, so an empty track
  // gives -1 and counts as maxed instead of wrapping to a huge number.
  return Level(info, track) >= static_cast<int>(levels.size()) - 1;
}

const InfoLevelUpgrade* UpgradeLevels::Current(const InfoUpgrade& info, TypeActionUpgrade track) {
  const auto& levels = Track(info, track);
  if (levels.empty()) return nullptr;
  const size_t level = static_cast<size_t>(Level(info, track));
  // With four entries and a saved level of 7 this reads index 3.
  return &levels[std::min(level, levels.size() - 1)];
}

const InfoLevelUpgrade* UpgradeLevels::Next(const InfoUpgrade& info, TypeActionUpgrade track) {
  if (IsMax(info, track)) return nullptr;
  // IsMax has already ruled out the last entry, so level + 1 is a valid index here. The pointer
  // leads into the catalogue's own vector and lasts only as long as that does.
  return &Track(info, track)[static_cast<size_t>(Level(info, track) + 1)];
}

int UpgradeLevels::VideosTowardNext(const InfoUpgrade& info, TypeActionUpgrade track) {
  if (IsMax(info, track)) return 0;
  // The count is stored under the level being bought, so videos for level 2 do not carry over to
  // level 3.
  return PlayerPrefSave::GetAdsCountUpgrade(info.targetName, track, Level(info, track) + 1);
}

// The entry must be the one Next returned, because the warning works out its level number from the
// save and not from the entry.
bool UpgradeLevels::PriceUsable(const InfoUpgrade& info, TypeActionUpgrade track,
                                const InfoLevelUpgrade& entry) {
  // A negative or infinite money price would pay the player instead of
  // charging; a video count must be a whole number the counter can reach.
  const float p = entry.price;
  bool usable = std::isfinite(p) && p >= 0;
  // A price of 0 is fine for money but not for videos, and 2.5 videos is refused. The upper bound
  // also keeps the cast to int in CountVideo within range.
  if (usable && entry.type == TypeUpgrade::Ads) usable = p >= 1 && p == std::floor(p) && p <= 1e6f;
  if (usable) return true;
  static std::set<std::string> reported;
  const int next = Level(info, track) + 1;
  std::ostringstream price;
  price << p;
  const std::string key =
      info.targetName + "/" + TypeActionUpgradeName(track) + "/" + std::to_string(next);
  // insert().second is true only the first time a key is seen, so a popup asking repeatedly logs
  // once per target, track and level for the life of the process.
  if (reported.insert(key).second)
    Log::Warning("upgrade \"" + info.targetName + "\" " + TypeActionUpgradeName(track) + " level " +
                 std::to_string(next) + ": price " + price.str() + " cannot be paid (" +
                 (entry.type == TypeUpgrade::Ads ? "videos must be a whole number from 1"
                                                 : "money must be finite and not negative") +
                 "); the level is not for sale");
  return false;
}

void UpgradeLevels::Advance(const InfoUpgrade& info, TypeActionUpgrade track, bool paid) {
  // The save comes first because both the report line and the listeners of the message read the
  // level back and must find the new one.
  PlayerPrefSave::SaveLevelUpgrade(info.targetName, track);
  // Listed before the message goes out, so the list stays in purchase order
  // even when a handler buys again.
  if (paid)
    GameStats::upgradeTimes.emplace_back(info.targetName + " " + TypeActionUpgradeName(track) +
                                             " " + std::to_string(Level(info, track)),
                                         Time::time());
  Observer::EventDispatcher::Instance()->PostEvent(EventID::UpgradeStats,
                                                   MessageUpgrade{info.targetName, track, false});
}

UpgradeResult UpgradeLevels::BuyWithMoney(const InfoUpgrade& info, TypeActionUpgrade track) {
  // Asked before Next, which returns null for an empty track as well and would turn this case into
  // AtMax.
  if (Track(info, track).empty()) return UpgradeResult::EmptyTrack;
  const InfoLevelUpgrade* next = Next(info, track);
  if (!next) return UpgradeResult::AtMax;
  if (next->type != TypeUpgrade::Money) return UpgradeResult::WrongPayment;
  if (!PriceUsable(info, track, *next)) return UpgradeResult::BadPrice;
  if (!GameManager::instance) return UpgradeResult::NoGameManager;
  // A balance equal to the price is enough.
  if (PlayerPrefSave::Money() < next->price) return UpgradeResult::NotEnoughMoney;
  // Measured on the balance: whatever ChangeMoney really took is what was paid.
  const double before = PlayerPrefSave::Money();
  GameManager::instance->ChangeMoney(-static_cast<double>(next->price), true);
  // A balance going from 500 to 380 adds 120 to moneyBought.
  GameStats::moneyBought += before - PlayerPrefSave::Money();
  Advance(info, track, true);
  return UpgradeResult::Bought;
}

UpgradeResult UpgradeLevels::CountVideo(const InfoUpgrade& info, TypeActionUpgrade track) {
  if (Track(info, track).empty()) return UpgradeResult::EmptyTrack;
  const InfoLevelUpgrade* next = Next(info, track);
  if (!next) return UpgradeResult::AtMax;
  if (next->type != TypeUpgrade::Ads) return UpgradeResult::WrongPayment;
  if (!PriceUsable(info, track, *next)) return UpgradeResult::BadPrice;
  const int level = Level(info, track) + 1;
  // No count is passed in; the store keeps the tally, and the check below reads it back. With a
  // price of 3, the first two videos return Counted and the third advances the level.
  PlayerPrefSave::SaveAdsCountUpgrade(info.targetName, track, level);
  // At or past the price: a count saved above it must not strand the level.
  if (PlayerPrefSave::GetAdsCountUpgrade(info.targetName, track, level) <
      static_cast<int>(next->price))
    return UpgradeResult::Counted;
  Advance(info, track, true);
  return UpgradeResult::Bought;
}

// Neither the payment type nor the price is looked at, so this also passes a level that is paid in
// videos or has an unusable price.
UpgradeResult UpgradeLevels::AdvanceFree(const InfoUpgrade& info, TypeActionUpgrade track) {
  if (Track(info, track).empty()) return UpgradeResult::EmptyTrack;
  if (IsMax(info, track)) return UpgradeResult::AtMax;
  // Logged before the step, while level + 1 still names the level about to be reached.
  Log::Info("debug purchase: \"" + info.targetName + "\" " + TypeActionUpgradeName(track) +
            " level " + std::to_string(Level(info, track) + 1) + " for free");
  Advance(info, track, false);
  return UpgradeResult::Bought;
}

namespace {

void TargetsInScene(std::set<std::string>& names) {
  World* world = World::Current();
  if (!world) return;
  std::vector<UpgradeTarget*> found;
  for (SceneObject* root : world->roots()) root->GetComponentsInChildren(found);
  for (const UpgradeTarget* target : found)
    if (!target->UpgradeTargetName().empty()) names.insert(target->UpgradeTargetName());
}

}  // namespace

bool UpgradeLevels::DebugAdvanceNext(std::string& cursor, std::string& what) {
  const GameManager* manager = GameManager::instance;
  if (!manager || !manager->dataUpgrade) {
    what = "debug upgrade: no game manager with an upgrade catalogue in this scene";
    return false;
  }
  const auto& list = manager->dataUpgrade->listInfoUpgrade;
  std::set<std::string> present;
  TargetsInScene(present);
  // An empty or unknown cursor leaves the start at 0. In a list A, B, C with the cursor at B,
  // start is 2 and the order is C, A, B. The last target advanced is thus tried again at the end,
  // so a lone target can climb level by level.
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].targetName == cursor) {
      start = i + 1;
      break;
    }
  for (size_t k = 0; k < list.size(); ++k) {
    const InfoUpgrade& info = list[(start + k) % list.size()];
    if (!present.count(info.targetName)) continue;
    for (TypeActionUpgrade track : {TypeActionUpgrade::Speed, TypeActionUpgrade::Stack}) {
      // This skips empty tracks too, so the AdvanceFree call below cannot be refused and its
      // result needs no check.
      if (IsMax(info, track)) continue;
      AdvanceFree(info, track);
      cursor = info.targetName;
      what = "debug upgrade: \"" + info.targetName + "\" " + TypeActionUpgradeName(track) +
             " now level " + std::to_string(Level(info, track));
      return true;
    }
  }
  what = "debug upgrade: every upgrade target in the scene is at its top level";
  return false;
}

// Unlike DebugAdvanceNext, this does not ask whether the target is present in the scene. A missing
// catalogue and an unknown name both end as EmptyTrack.
UpgradeResult UpgradeLevels::DebugAdvance(const std::string& targetName, TypeActionUpgrade track,
                                          std::string& what) {
  const GameManager* manager = GameManager::instance;
  const InfoUpgrade* info =
      manager && manager->dataUpgrade ? manager->dataUpgrade->Find(targetName) : nullptr;
  if (!manager) {
    what = "debug upgrade: no game manager in this scene";
    return UpgradeResult::NoGameManager;
  }
  if (!info) {
    what = "debug upgrade: \"" + targetName + "\" is not in the upgrade catalogue";
    return UpgradeResult::EmptyTrack;
  }
  const UpgradeResult result = AdvanceFree(*info, track);
  what = "debug upgrade: \"" + targetName + "\" " + TypeActionUpgradeName(track) + ": " +
         UpgradeResultName(result);
  return result;
}

}  // namespace gf
