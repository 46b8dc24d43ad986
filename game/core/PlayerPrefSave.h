#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "game/core/UpgradeTypes.h"
#include "game/ui/TypeSkin.h"

namespace gf {

class PrefsStore;

// Typed accessors over the save store: one pair per global value and the
// functions that build composite keys. Every key the game reads is here.
//
// Numbers and date-times inside stored texts and keys use one fixed form
// whatever the device's culture (see TextForms), so a player who changes
// language or region keeps their progress.
//
// Every number is checked as it is read: a value of the wrong kind, NaN,
// infinite or outside what play can reach is logged once per key and read as
// a sane value (the default, or the nearest bound for counts and levels), so
// damage in a save never spreads into the balance. Counts stay below 10^9 and
// levels below 1000, so "+ 1" cannot overflow; flags read 0 or 1.
class PlayerPrefSave {
 public:
  // The balance, as text under "money"; absent reads 100. A text that is not a
  // finite number reads 100 too (logged once) rather than stopping the game; a
  // decimal comma is read as the point; a negative balance reads 0 and one
  // beyond 10^18 reads 10^18. Setting NaN or an infinity keeps the saved
  // balance (logged once); a negative one saves 0.
  static double Money();
  static void SetMoney(double value);

  static int IdLanguage();
  static void SetIdLanguage(int value);
  static float TotalMoneyUsed();
  static void SetTotalMoneyUsed(float value);
  static int TotalItemUnlocked();
  static void SetTotalItemUnlocked(int value);
  static int TotalWatchAdsX2Money();
  static void SetTotalWatchAdsX2Money(int value);
  static int TotalWatchAdsX2Speed();
  static void SetTotalWatchAdsX2Speed(int value);
  static int TotalWatchAdsBagMoney();
  static void SetTotalWatchAdsBagMoney(int value);
  static int LuckySpin();
  static void SetLuckySpin(int value);
  static float Music();  // default 1
  static void SetMusic(float value);
  static float Sound();  // default 1
  static void SetSound(float value);
  static int SkinCurrent();
  static void SetSkinCurrent(int value);
  static int NotiUpgradeWorker();
  static void SetNotiUpgradeWorker(int value);
  static int NotiUpgradeAnimal();
  static void SetNotiUpgradeAnimal(int value);
  static int NotiUpgradeMachine();
  static void SetNotiUpgradeMachine(int value);
  static int LevelCardMatching();
  static void SetLevelCardMatching(int value);
  static int UnlockMiniGameCard();
  static void SetUnlockMiniGameCard(int value);
  static int TotalMap();
  static void SetTotalMap(int value);

  // Keyed by the current game state's name, so each map has its own truck.
  static int UnlockCarOder();
  static void SetUnlockCarOder(int value);
  static int TotalOderCar();
  static void SetTotalOderCar(int value);
  // Read in the store's culture-invariant form or, from older saves, the
  // device culture's general form (then rewritten in the store's form); any
  // other text reads as none (empty), logged once.
  static std::string TimeStartCarOder();
  static void SetTimeStartCarOder(const std::string& value);

  static void UnlockItem(const std::string& nameItem);
  static bool CheckUnlockItem(const std::string& nameItem);
  // A non-finite price is not saved (logged once).
  static void SavePrice(const std::string& nameItem, float priceChange);
  // The remaining price; on first use stores priceOrigin and returns it. A
  // saved price that is negative, not finite or not a number asks the full
  // priceOrigin again.
  static float GetPrice(const std::string& nameItem, float priceOrigin);

  static bool CheckSaveSkin(int id);
  static void SaveTypeSkin(int id, TypeSkin typeSkin);
  // Absent reads LockAds; a text naming no member reads Selected.
  static TypeSkin ConvertToEnumTypeSkin(int id);
  static void SaveCountUnlock(int id);
  static float GetCountUnlock(int id);

  static int GetLevelUpgrade(const std::string& targetName, TypeActionUpgrade typeAction);
  static void SaveLevelUpgrade(const std::string& targetName, TypeActionUpgrade typeAction);
  static int GetAdsCountUpgrade(const std::string& targetName, TypeActionUpgrade typeAction,
                                int Level);
  static void SaveAdsCountUpgrade(const std::string& targetName, TypeActionUpgrade typeAction,
                                  int Level);

  static void SetOder(int idOder, int idProduct, int totalCurrent, int totalNeed);
  static void ResetDataOder(int idOder);
  static int GetIDProductOderCar(int idOder);
  static int GetTotalCurrentOderCar(int idOder);
  static int GetTotalNeedOderCarOderCar(int idOder);

  // key + text(x) + text(z) of a world position (y is not used).
  static std::string PositionKey(std::string_view key, const Vec3& worldPosition);

  // The store these accessors use: the current one, or an in-memory one when
  // none is set (so a component used outside a running game cannot crash).
  static PrefsStore& Store();
};

}  // namespace gf
