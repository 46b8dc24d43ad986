/*
 * Reads and writes the player's progress as entries of the current PrefsStore. Numeric getters
 * check what they read against a range, so a damaged entry comes back as a usable value, while
 * float and money setters refuse non-finite numbers. Keys are fixed names or are built from an
 * item, id, upgrade or position; the truck order keys also carry the current game state, so the
 * same call reaches other entries once that state changes.
 */
#include "game/core/PlayerPrefSave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/prefs/PrefsStore.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

using Range = PrefsStore::OutOfRange;

// Bounds of what play can reach, with room to spare; anything beyond is damage.
// Counts stay far from the int limit so that callers' "+ 1" cannot overflow.
constexpr double kMaxMoney = 1e18;
constexpr int kMaxCount = 1'000'000'000;
// Both the read check and the save of an upgrade level use this cap, so a level at the top still
// reads back.
constexpr int kMaxLevel = 1000;
// Far below the largest float, about 3.4e38, so adding to a total at this bound stays finite.
constexpr float kMaxTotal = 1e30f;

// Looked up on every call, never cached: a key built before a state change must not be used after
// it.
std::string StateName() {
  return GameStateName(GameStateManager::CurrentState());
}

std::string Int(int v) {
  return TextForms::FormatInt(v);
}

// An absent entry counts as 0.
int Count(std::string_view key) {
  return PlayerPrefSave::Store().GetIntChecked(key, 0, 0, kMaxCount);
}

int Flag(std::string_view key) {
  return PlayerPrefSave::Store().GetIntChecked(key, 0, 0, 1);
}

// A non-finite number is never written: it would read back as the default
// at best, and spread through every sum it entered at worst.
bool Writable(std::string_view key, float value) {
  if (std::isfinite(value)) return true;
  PrefsStore& store = PlayerPrefSave::Store();
  // HasKey only picks the wording of the warning; the entry itself is left untouched.
  store.WarnOnce(key, std::string("was to be set to ") +
                          (std::isnan(value) ? "NaN" : "an infinity") + "; keeping " +
                          (store.HasKey(key) ? "the saved value" : "the default"));
  return false;
}

void SetFloatChecked(std::string_view key, float value) {
  if (Writable(key, value)) PlayerPrefSave::Store().SetFloat(key, value);
}

// Also reads a balance written with a decimal comma, the only other form a
// general number text takes; the game writes no grouping separators.
bool ParseMoney(const std::string& text, double& value) {
  if (TextForms::ParseDouble(text, value)) return true;
  const std::size_t comma = text.find(',');
  // Exactly one comma and no point may pass: "12,5" becomes "12.5", while "1,234,5" and "1,234.5"
  // are refused. A lone comma is taken as the decimal mark, so "1,234" means 1.234.
  if (comma == std::string::npos || text.find_first_of(",.", comma + 1) != std::string::npos ||
      text.find('.') != std::string::npos) {
    return false;
  }
  std::string pointed = text;
  pointed[comma] = '.';
  return TextForms::ParseDouble(pointed, value);
}

}  // namespace

// Asks for the current store on each call, so callers should not hold the reference across a
// change of store. Without one, a single in-memory store serves for the rest of the process; what
// is written there is not carried over to a store set later.
PrefsStore& PlayerPrefSave::Store() {
  if (PrefsStore* store = PrefsStore::Current()) return *store;
  static std::unique_ptr<PrefsStore> fallback = PrefsStore::OpenInMemory();
  return *fallback;
}

double PlayerPrefSave::Money() {
  PrefsStore& s = Store();
  // A new game has no entry and starts with 100. This getter never writes, so the starting sum and
  // the corrected values below reach the store only through SetMoney.
  if (!s.HasKey("money")) return 100.0;
  const std::string text = s.GetString("money", "100");
  double value = 100.0;
  if (!ParseMoney(text, value)) {
    // Only the first 40 characters are quoted, which keeps a long damaged entry from filling the
    // log.
    s.WarnOnce("money", "\"" + text.substr(0, 40) + "\" is not a number; reading 100");
    return 100.0;
  }
  if (value < 0) {
    s.WarnOnce("money", "is negative (" + text + "); reading 0");
    return 0.0;
  }
  if (value > kMaxMoney) {
    s.WarnOnce("money", "is beyond any balance play can reach (" + text + "); reading " +
                            TextForms::FormatMoney(kMaxMoney));
    return kMaxMoney;
  }
  return value;
}

void PlayerPrefSave::SetMoney(double value) {
  // Must come before the clamp, which would turn positive infinity into the largest balance and
  // save it.
  if (!std::isfinite(value)) {
    Store().WarnOnce("money", "was to be set to " + TextForms::FormatMoney(value) +
                                  "; keeping the saved balance");
    return;
  }
  // The same range as Money accepts: -5 is saved as 0 and 2e18 as 1e18, so a saved balance reads
  // back without a range warning.
  Store().SetString("money", TextForms::FormatMoney(std::clamp(value, 0.0, kMaxMoney)));
}

// Makes a getter and its setter from one name. The setter stores the value as given; the range is
// applied by Read at the next get, so after SetLuckySpin(5) it is Flag that meets the 5.
#define GF_INT_ACCESSOR(Name, Key, Read)      \
  int PlayerPrefSave::Name() {                \
    return Read(Key);                         \
  }                                           \
  void PlayerPrefSave::Set##Name(int value) { \
    Store().SetInt(Key, value);               \
  }
// The setter drops NaN and infinities, but Max bounds only what is read.
#define GF_FLOAT_ACCESSOR(Name, Key, Default, Max)          \
  float PlayerPrefSave::Name() {                            \
    return Store().GetFloatChecked(Key, Default, 0.f, Max); \
  }                                                         \
  void PlayerPrefSave::Set##Name(float value) {             \
    SetFloatChecked(Key, value);                            \
  }

namespace {
// Two languages; any other index reads as the first.
int LanguageIndex(std::string_view key) {
  return PlayerPrefSave::Store().GetIntChecked(key, 0, 0, 1, Range::Default);
}
}  // namespace

// The quoted keys are what existing saves contain: changing one makes its saved value read as the
// default.
GF_INT_ACCESSOR(IdLanguage, "IdLanguage", LanguageIndex)
GF_FLOAT_ACCESSOR(TotalMoneyUsed, "TotalMoneyUsed", 0.f, kMaxTotal)
GF_INT_ACCESSOR(TotalItemUnlocked, "TotalItemUnlocked", Count)
GF_INT_ACCESSOR(TotalWatchAdsX2Money, "TotalWatchAdsX2Money", Count)
GF_INT_ACCESSOR(TotalWatchAdsX2Speed, "TotalWatchAdsX2Speed", Count)
GF_INT_ACCESSOR(TotalWatchAdsBagMoney, "TotalWatchAdsBagMoney", Count)
GF_INT_ACCESSOR(LuckySpin, "LuckySpin", Flag)
GF_FLOAT_ACCESSOR(Music, "Music", 1.f, 1.f)
GF_FLOAT_ACCESSOR(Sound, "Sound", 1.f, 1.f)
GF_INT_ACCESSOR(SkinCurrent, "SkinCurrent", Count)
GF_INT_ACCESSOR(NotiUpgradeWorker, "NotiUpgradeWorker", Flag)
GF_INT_ACCESSOR(NotiUpgradeAnimal, "NotiUpgradeAnimal", Flag)
GF_INT_ACCESSOR(NotiUpgradeMachine, "NotiUpgradeMachine", Flag)
GF_INT_ACCESSOR(LevelCardMatching, "LevelCardMatching", Count)
GF_INT_ACCESSOR(UnlockMiniGameCard, "UnlockMiniGameCard", Flag)
GF_INT_ACCESSOR(TotalMap, "TotalMap", Count)

#undef GF_INT_ACCESSOR
#undef GF_FLOAT_ACCESSOR

int PlayerPrefSave::UnlockCarOder() {
  // Each game state has its own flag, and the setter must build the key the same way.
  return Flag("UnlockCarOder" + StateName());
}
void PlayerPrefSave::SetUnlockCarOder(int value) {
  Store().SetInt("UnlockCarOder" + StateName(), value);
}
int PlayerPrefSave::TotalOderCar() {
  return Count("TotalOderCar" + StateName());
}
void PlayerPrefSave::SetTotalOderCar(int value) {
  Store().SetInt("TotalOderCar" + StateName(), value);
}
std::string PlayerPrefSave::TimeStartCarOder() {
  const std::string key = "TimeStartCarOder" + StateName();
  // This getter may write: a stamp in a culture's form is replaced in the store once it has been
  // read.
  const std::string text = Store().GetString(key, "");
  DateTime parsed;
  // The store's own form is tried first, so a stamp already in it is never reinterpreted by the
  // current culture. Empty text is passed on and means no start time.
  if (text.empty() || TextForms::ParseDateTime(text, parsed)) return text;
  // Older saves wrote the device culture's form: read it, and keep it from
  // now on in the store's own form, which reads the same in any culture.
  if (Clock::CurrentCulture().ParseDateTime(text, parsed)) {
    const std::string fixed = TextForms::FormatDateTime(parsed);
    Store().SetString(key, fixed);
    return fixed;
  }
  // The damaged text stays in the store. The caller gets an empty string, which
  // CurrencyManager::Offline counts as 0 seconds.
  Store().WarnOnce(key, "\"" + text.substr(0, 40) + "\" is not a date and time; reading none");
  return {};
}
void PlayerPrefSave::SetTimeStartCarOder(const std::string& value) {
  // Stored unchecked. Text in TextForms::FormatDateTime's form reads back under any culture; other
  // forms depend on the culture at the time of reading.
  Store().SetString("TimeStartCarOder" + StateName(), value);
}

void PlayerPrefSave::UnlockItem(const std::string& nameItem) {
  Store().SetInt("UnlockItem" + nameItem, 1);
}
bool PlayerPrefSave::CheckUnlockItem(const std::string& nameItem) {
  // Only the presence of the entry counts, not its value, so even a stored 0 would mean unlocked.
  return Store().HasKey("UnlockItem" + nameItem);
}

void PlayerPrefSave::SavePrice(const std::string& nameItem, float priceChange) {
  SetFloatChecked("price" + nameItem, priceChange);
}

float PlayerPrefSave::GetPrice(const std::string& nameItem, float priceOrigin) {
  const std::string key = "price" + nameItem;
  // The first read saves the full price; from then on the saved remainder wins over priceOrigin.
  // With 500 as the origin and 120 saved by SavePrice, the result is 120.
  if (!Store().HasKey(key)) SetFloatChecked(key, priceOrigin);
  // A damaged remainder asks the full price again rather than unlocking for
  // nothing, swallowing payments or never unlocking.
  const float fallback = std::isfinite(priceOrigin) && priceOrigin >= 0 ? priceOrigin : 0.f;
  // Out-of-range values give the fallback: a saved -20 with an origin of 500 reads as 500. A saved
  // 0 is in range and stays 0.
  return Store().GetFloatChecked(key, fallback, 0.f, kMaxTotal, Range::Default);
}

bool PlayerPrefSave::CheckSaveSkin(int id) {
  return Store().HasKey("skin" + Int(id));
}

void PlayerPrefSave::SaveTypeSkin(int id, TypeSkin typeSkin) {
  // The enum value is used directly as an index, so names must list the states in enumerator
  // order, starting at 0. Saves hold the name, not the number.
  Store().SetString("skin" + Int(id), EnumNames<TypeSkin>::names[static_cast<size_t>(typeSkin)]);
}

TypeSkin PlayerPrefSave::ConvertToEnumTypeSkin(int id) {
  const std::string key = "skin" + Int(id);
  // A skin without an entry is looked up as LockAds; text that matches no name ends up as Selected
  // below.
  const std::string text = Store().GetString(key, "LockAds");
  const auto& names = EnumNames<TypeSkin>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (text == names[i]) return static_cast<TypeSkin>(i);
  Store().WarnOnce(key, "\"" + text.substr(0, 40) + "\" names no skin state; reading Selected");
  return TypeSkin::Selected;
}

void PlayerPrefSave::SaveCountUnlock(int id) {
  const std::string key = "countskinunlock" + Int(id);
  // Capped at the limit GetCountUnlock checks against, so the counter stops there instead of
  // leaving its range.
  Store().SetFloat(key, std::min(GetCountUnlock(id) + 1.f, static_cast<float>(kMaxCount)));
}

float PlayerPrefSave::GetCountUnlock(int id) {
  return Store().GetFloatChecked("countskinunlock" + Int(id), 0.f, 0.f,
                                 static_cast<float>(kMaxCount));
}

namespace {
// Upgrade levels are read every time a facility works out its speed or a row
// shows its price: the keys are put together in one reused buffer, valid
// until the next key is made.
std::string& KeyBuffer() {
  // Shared by both key builders below: a view from one is overwritten by the next call to either,
  // and two threads must not build keys at once. The string keeps its capacity, so repeated keys
  // of similar length need no new allocation.
  static std::string buffer;
  return buffer;
}
std::string_view LevelKey(const std::string& targetName, TypeActionUpgrade typeAction) {
  std::string& key = KeyBuffer();
  key.assign("LevelUpgrade");
  key += TypeActionUpgradeName(typeAction);
  key += targetName;
  return key;
}
std::string_view AdsCountKey(const std::string& targetName, TypeActionUpgrade typeAction,
                             int Level) {
  std::string& key = KeyBuffer();
  key.assign("AdsCountUpgrade");
  char digits[16];
  // An int takes at most 11 characters with its sign, so 16 bytes hold it with the terminator and
  // n is the exact length. Level 3 gives "AdsCountUpgrade3", followed by the action and target
  // names.
  const int n = std::snprintf(digits, sizeof digits, "%d", Level);
  key.append(digits, static_cast<size_t>(n));
  key += TypeActionUpgradeName(typeAction);
  key += targetName;
  return key;
}
}  // namespace

int PlayerPrefSave::GetLevelUpgrade(const std::string& targetName, TypeActionUpgrade typeAction) {
  return Store().GetIntChecked(LevelKey(targetName, typeAction), 0, 0, kMaxLevel);
}

void PlayerPrefSave::SaveLevelUpgrade(const std::string& targetName, TypeActionUpgrade typeAction) {
  // Read into a local first, because GetLevelUpgrade fills the shared key buffer; the key for
  // writing is made afresh afterwards.
  const int level = GetLevelUpgrade(targetName, typeAction);
  // At level 1000 a further save leaves 1000.
  Store().SetInt(LevelKey(targetName, typeAction), std::min(level + 1, kMaxLevel));
}

int PlayerPrefSave::GetAdsCountUpgrade(const std::string& targetName, TypeActionUpgrade typeAction,
                                       int Level) {
  return Count(AdsCountKey(targetName, typeAction, Level));
}

void PlayerPrefSave::SaveAdsCountUpgrade(const std::string& targetName,
                                         TypeActionUpgrade typeAction, int Level) {
  const int count = GetAdsCountUpgrade(targetName, typeAction, Level);
  // The key is rebuilt here for the same reason as in SaveLevelUpgrade.
  Store().SetInt(AdsCountKey(targetName, typeAction, Level), std::min(count + 1, kMaxCount));
}

void PlayerPrefSave::SetOder(int idOder, int idProduct, int totalCurrent, int totalNeed) {
  // The three entries of an order share this suffix, the state name and then the order number. The
  // getters and ResetDataOder must build it identically, or they would miss the entries.
  const std::string suffix = StateName() + Int(idOder);
  Store().SetInt("idOderCar" + suffix, idProduct);
  Store().SetInt("TotalCurrentOderCar" + suffix, totalCurrent);
  Store().SetInt("TotalNeedOderCar" + suffix, totalNeed);
}

void PlayerPrefSave::ResetDataOder(int idOder) {
  const std::string suffix = StateName() + Int(idOder);
  // After the reset the three getters return 0, the same as for an order saved with zeros.
  Store().DeleteKey("idOderCar" + suffix);
  Store().DeleteKey("TotalCurrentOderCar" + suffix);
  Store().DeleteKey("TotalNeedOderCar" + suffix);
}

// Product ids are checked against the catalogue by the truck itself.
int PlayerPrefSave::GetIDProductOderCar(int idOder) {
  return Count("idOderCar" + StateName() + Int(idOder));
}
int PlayerPrefSave::GetTotalCurrentOderCar(int idOder) {
  return Count("TotalCurrentOderCar" + StateName() + Int(idOder));
}
int PlayerPrefSave::GetTotalNeedOderCarOderCar(int idOder) {
  return Count("TotalNeedOderCar" + StateName() + Int(idOder));
}

std::string PlayerPrefSave::PositionKey(std::string_view key, const Vec3& worldPosition) {
  // Height is left out, so two objects at the same x and z share a key if their prefix is the
  // same. Moving an object in its scene changes its key, and what was saved under the old position
  // is no longer found.
  std::string out(key);
  out += TextForms::FormatFloatKey(worldPosition.x);
  out += TextForms::FormatFloatKey(worldPosition.z);
  return out;
}

}  // namespace gf
