#pragma once

#include <string>
#include <vector>

#include "game/core/UpgradeTypes.h"

namespace gf {

// Why a level change did or did not happen, for the popup to turn into a
// notice. Only Bought and Counted change anything.
enum class UpgradeResult {
  Bought,          // the level advanced (and the message went out)
  Counted,         // a video was counted; the level needs more
  AtMax,           // the track has no next level
  EmptyTrack,      // the target has no levels on this track
  NotEnoughMoney,  // the balance is below the price
  WrongPayment,    // the next level is paid the other way (money vs videos)
  BadPrice,        // the content's price cannot be paid (logged once)
  NoGameManager,   // no map scene to pay in
};

const char* UpgradeResultName(UpgradeResult result);

// The level rules of the upgrade tracks. A track's current level L lives in
// the save store; the next level is L + 1; the track is maxed once L reaches
// its last entry. Every level change posts one MessageUpgrade (isStart false)
// on UpgradeStats, so the target's components re-read their values.
class UpgradeLevels {
 public:
  static const std::vector<InfoLevelUpgrade>& Track(const InfoUpgrade& info,
                                                    TypeActionUpgrade track);
  // The saved level (0 when never bought).
  static int Level(const InfoUpgrade& info, TypeActionUpgrade track);
  static bool IsMax(const InfoUpgrade& info, TypeActionUpgrade track);
  // The entry of the current level, or null for an empty track; a saved
  // level past the end reads the last entry.
  static const InfoLevelUpgrade* Current(const InfoUpgrade& info, TypeActionUpgrade track);
  // The entry that would be bought next, or null at the maximum.
  static const InfoLevelUpgrade* Next(const InfoUpgrade& info, TypeActionUpgrade track);
  // Videos counted so far toward the next level.
  static int VideosTowardNext(const InfoUpgrade& info, TypeActionUpgrade track);

  // A Money level: needs balance ≥ price, which is taken with the counting
  // animation. Paid levels (here and in CountVideo) are counted in GameStats:
  // the money taken in moneyBought, the level in upgradeTimes.
  static UpgradeResult BuyWithMoney(const InfoUpgrade& info, TypeActionUpgrade track);
  // One completed video toward an Ads level; the level advances when the
  // count reaches the price.
  static UpgradeResult CountVideo(const InfoUpgrade& info, TypeActionUpgrade track);
  // Advances the next level without payment (debug tools), logged as such.
  static UpgradeResult AdvanceFree(const InfoUpgrade& info, TypeActionUpgrade track);

  // The debug purchase: the next level of the next catalogue target after
  // `cursor` (the name of the one advanced last; empty: from the start),
  // wrapping, that has an active component in the scene and a track not at
  // max (Speed before Stack). Moves the cursor to it. False when there is
  // none (or no game manager); `what` says what happened.
  static bool DebugAdvanceNext(std::string& cursor, std::string& what);
  // The debug purchase of one named target's track.
  static UpgradeResult DebugAdvance(const std::string& targetName, TypeActionUpgrade track,
                                    std::string& what);

 private:
  // `paid`: bought with money or videos, so the run's report lists it.
  static void Advance(const InfoUpgrade& info, TypeActionUpgrade track, bool paid);
  static bool PriceUsable(const InfoUpgrade& info, TypeActionUpgrade track,
                          const InfoLevelUpgrade& entry);
};

}  // namespace gf
