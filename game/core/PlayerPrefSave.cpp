#include "game/core/PlayerPrefSave.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/prefs/PrefsStore.h"
#include "game/world/GameStateManager.h"

namespace gf {
namespace {

std::string StateName() {
  return GameStateName(GameStateManager::CurrentState());
}

std::string Int(int v) {
  return TextForms::FormatInt(v);
}

}  // namespace

PrefsStore& PlayerPrefSave::Store() {
  if (PrefsStore* store = PrefsStore::Current()) return *store;
  static std::unique_ptr<PrefsStore> fallback = PrefsStore::OpenInMemory();
  return *fallback;
}

double PlayerPrefSave::Money() {
  PrefsStore& s = Store();
  if (!s.HasKey("money")) return 100.0;
  const std::string text = s.GetString("money", "100");
  double value = 100.0;
  if (!TextForms::ParseDouble(text, value)) {
    static std::string reported;
    if (reported != text) {
      Log::Warning("saved money \"" + text + "\" is not a number; reading it as 100");
      reported = text;
    }
    return 100.0;
  }
  return value;
}

void PlayerPrefSave::SetMoney(double value) {
  Store().SetString("money", TextForms::FormatMoney(value));
}

#define GF_INT_ACCESSOR(Name, Key, Default)   \
  int PlayerPrefSave::Name() {                \
    return Store().GetInt(Key, Default);      \
  }                                           \
  void PlayerPrefSave::Set##Name(int value) { \
    Store().SetInt(Key, value);               \
  }
#define GF_FLOAT_ACCESSOR(Name, Key, Default)   \
  float PlayerPrefSave::Name() {                \
    return Store().GetFloat(Key, Default);      \
  }                                             \
  void PlayerPrefSave::Set##Name(float value) { \
    Store().SetFloat(Key, value);               \
  }

GF_INT_ACCESSOR(IdLanguage, "IdLanguage", 0)
GF_FLOAT_ACCESSOR(TotalMoneyUsed, "TotalMoneyUsed", 0.f)
GF_INT_ACCESSOR(TotalItemUnlocked, "TotalItemUnlocked", 0)
GF_INT_ACCESSOR(TotalWatchAdsX2Money, "TotalWatchAdsX2Money", 0)
GF_INT_ACCESSOR(TotalWatchAdsX2Speed, "TotalWatchAdsX2Speed", 0)
GF_INT_ACCESSOR(TotalWatchAdsBagMoney, "TotalWatchAdsBagMoney", 0)
GF_INT_ACCESSOR(LuckySpin, "LuckySpin", 0)
GF_FLOAT_ACCESSOR(Music, "Music", 1.f)
GF_FLOAT_ACCESSOR(Sound, "Sound", 1.f)
GF_INT_ACCESSOR(SkinCurrent, "SkinCurrent", 0)
GF_INT_ACCESSOR(NotiUpgradeWorker, "NotiUpgradeWorker", 0)
GF_INT_ACCESSOR(NotiUpgradeAnimal, "NotiUpgradeAnimal", 0)
GF_INT_ACCESSOR(NotiUpgradeMachine, "NotiUpgradeMachine", 0)
GF_INT_ACCESSOR(LevelCardMatching, "LevelCardMatching", 0)
GF_INT_ACCESSOR(UnlockMiniGameCard, "UnlockMiniGameCard", 0)
GF_INT_ACCESSOR(TotalMap, "TotalMap", 0)

#undef GF_INT_ACCESSOR
#undef GF_FLOAT_ACCESSOR

int PlayerPrefSave::UnlockCarOder() {
  return Store().GetInt("UnlockCarOder" + StateName(), 0);
}
void PlayerPrefSave::SetUnlockCarOder(int value) {
  Store().SetInt("UnlockCarOder" + StateName(), value);
}
int PlayerPrefSave::TotalOderCar() {
  return Store().GetInt("TotalOderCar" + StateName(), 0);
}
void PlayerPrefSave::SetTotalOderCar(int value) {
  Store().SetInt("TotalOderCar" + StateName(), value);
}
std::string PlayerPrefSave::TimeStartCarOder() {
  return Store().GetString("TimeStartCarOder" + StateName(), "");
}
void PlayerPrefSave::SetTimeStartCarOder(const std::string& value) {
  Store().SetString("TimeStartCarOder" + StateName(), value);
}

void PlayerPrefSave::UnlockItem(const std::string& nameItem) {
  Store().SetInt("UnlockItem" + nameItem, 1);
}
bool PlayerPrefSave::CheckUnlockItem(const std::string& nameItem) {
  return Store().HasKey("UnlockItem" + nameItem);
}

void PlayerPrefSave::SavePrice(const std::string& nameItem, float priceChange) {
  Store().SetFloat("price" + nameItem, priceChange);
}

float PlayerPrefSave::GetPrice(const std::string& nameItem, float priceOrigin) {
  const std::string key = "price" + nameItem;
  if (!Store().HasKey(key)) Store().SetFloat(key, priceOrigin);
  return Store().GetFloat(key, priceOrigin);
}

bool PlayerPrefSave::CheckSaveSkin(int id) {
  return Store().HasKey("skin" + Int(id));
}

void PlayerPrefSave::SaveTypeSkin(int id, TypeSkin typeSkin) {
  Store().SetString("skin" + Int(id), EnumNames<TypeSkin>::names[static_cast<size_t>(typeSkin)]);
}

TypeSkin PlayerPrefSave::ConvertToEnumTypeSkin(int id) {
  const std::string text = Store().GetString("skin" + Int(id), "LockAds");
  const auto& names = EnumNames<TypeSkin>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (text == names[i]) return static_cast<TypeSkin>(i);
  return TypeSkin::Selected;
}

void PlayerPrefSave::SaveCountUnlock(int id) {
  const std::string key = "countskinunlock" + Int(id);
  Store().SetFloat(key, Store().GetFloat(key, 0.f) + 1.f);
}

float PlayerPrefSave::GetCountUnlock(int id) {
  return Store().GetFloat("countskinunlock" + Int(id), 0.f);
}

int PlayerPrefSave::GetLevelUpgrade(const std::string& targetName, TypeActionUpgrade typeAction) {
  return Store().GetInt(
      std::string("LevelUpgrade") + TypeActionUpgradeName(typeAction) + targetName, 0);
}

void PlayerPrefSave::SaveLevelUpgrade(const std::string& targetName, TypeActionUpgrade typeAction) {
  const std::string key =
      std::string("LevelUpgrade") + TypeActionUpgradeName(typeAction) + targetName;
  Store().SetInt(key, Store().GetInt(key, 0) + 1);
}

int PlayerPrefSave::GetAdsCountUpgrade(const std::string& targetName, TypeActionUpgrade typeAction,
                                       int Level) {
  return Store().GetInt(
      "AdsCountUpgrade" + Int(Level) + TypeActionUpgradeName(typeAction) + targetName, 0);
}

void PlayerPrefSave::SaveAdsCountUpgrade(const std::string& targetName,
                                         TypeActionUpgrade typeAction, int Level) {
  const std::string key =
      "AdsCountUpgrade" + Int(Level) + TypeActionUpgradeName(typeAction) + targetName;
  Store().SetInt(key, Store().GetInt(key, 0) + 1);
}

void PlayerPrefSave::SetOder(int idOder, int idProduct, int totalCurrent, int totalNeed) {
  const std::string suffix = StateName() + Int(idOder);
  Store().SetInt("idOderCar" + suffix, idProduct);
  Store().SetInt("TotalCurrentOderCar" + suffix, totalCurrent);
  Store().SetInt("TotalNeedOderCar" + suffix, totalNeed);
}

void PlayerPrefSave::ResetDataOder(int idOder) {
  const std::string suffix = StateName() + Int(idOder);
  Store().DeleteKey("idOderCar" + suffix);
  Store().DeleteKey("TotalCurrentOderCar" + suffix);
  Store().DeleteKey("TotalNeedOderCar" + suffix);
}

int PlayerPrefSave::GetIDProductOderCar(int idOder) {
  return Store().GetInt("idOderCar" + StateName() + Int(idOder), 0);
}
int PlayerPrefSave::GetTotalCurrentOderCar(int idOder) {
  return Store().GetInt("TotalCurrentOderCar" + StateName() + Int(idOder), 0);
}
int PlayerPrefSave::GetTotalNeedOderCarOderCar(int idOder) {
  return Store().GetInt("TotalNeedOderCar" + StateName() + Int(idOder), 0);
}

std::string PlayerPrefSave::PositionKey(std::string_view key, const Vec3& worldPosition) {
  std::string out(key);
  out += TextForms::FormatFloatKey(worldPosition.x);
  out += TextForms::FormatFloatKey(worldPosition.z);
  return out;
}

}  // namespace gf
