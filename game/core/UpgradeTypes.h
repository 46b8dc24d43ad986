#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflector.h"

namespace gf {

// How an upgrade level is paid.
enum class TypeUpgrade { Money = 0, Ads = 1 };
// Which track of a target an upgrade raises; the member names are in save keys.
enum class TypeActionUpgrade { Speed = 0, Stack = 1 };

template <>
struct EnumNames<TypeUpgrade> {
  static constexpr std::array<const char*, 2> names{"Money", "Ads"};
};
template <>
struct EnumNames<TypeActionUpgrade> {
  static constexpr std::array<const char*, 2> names{"Speed", "Stack"};
};

inline const char* TypeActionUpgradeName(TypeActionUpgrade t) {
  return EnumNames<TypeActionUpgrade>::names[static_cast<size_t>(t)];
}

// One level of a track.
struct InfoLevelUpgrade {
  float price = 0;  // money, or number of rewarded videos for an Ads level
  TypeUpgrade type = TypeUpgrade::Money;
  float valueUnlock = 0;  // the stat while this level is current

  void Reflect(Reflector& r) {
    GF_FIELD(r, price);
    GF_FIELD(r, type);
    GF_FIELD(r, valueUnlock);
  }
};

// One upgrade target: every component whose nameUpgrade equals targetName.
struct InfoUpgrade {
  std::string targetName;
  std::string nameShow;
  std::string Icon;
  std::vector<InfoLevelUpgrade> totalLevelUpgradeStack;
  std::vector<InfoLevelUpgrade> totalLevelUpgradeSpeed;

  void Reflect(Reflector& r) {
    GF_FIELD(r, targetName);
    GF_FIELD(r, nameShow);
    GF_FIELD(r, Icon);
    GF_FIELD(r, totalLevelUpgradeStack);
    GF_FIELD(r, totalLevelUpgradeSpeed);
  }
};

// The upgrade catalogue.
class DataUpgrade : public Asset {
  GF_ASSET(DataUpgrade)

 public:
  std::vector<InfoUpgrade> listInfoUpgrade;

  // The first entry with this target name, or null.
  const InfoUpgrade* Find(const std::string& targetName) const;
  void Reflect(Reflector& r) override { GF_FIELD(r, listInfoUpgrade); }
  void Validate(std::vector<FieldProblem>& problems) const override;
};

// Payload of topic UpgradeStats.
struct MessageUpgrade {
  std::string targetName;
  TypeActionUpgrade type = TypeActionUpgrade::Speed;
  bool isStart = false;  // a component applying its own saved level at start-up
};

}  // namespace gf
