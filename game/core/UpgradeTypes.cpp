/*
 * Looks targets up by name in the upgrade catalogue and reports entries that have no name or
 * nothing to upgrade.
 */
#include "game/core/UpgradeTypes.h"

#include "engine/core/TypeRegistry.h"

namespace gf {

// The pointer aims into listInfoUpgrade, so it holds only until that list changes.
const InfoUpgrade* DataUpgrade::Find(const std::string& targetName) const {
  for (const InfoUpgrade& info : listInfoUpgrade)
    if (info.targetName == targetName) return &info;
  return nullptr;
}

void DataUpgrade::Validate(std::vector<FieldProblem>& problems) const {
  for (size_t i = 0; i < listInfoUpgrade.size(); ++i) {
    const InfoUpgrade& info = listInfoUpgrade[i];
    const std::string at = "listInfoUpgrade[" + std::to_string(i) + "]";
    if (info.targetName.empty()) problems.push_back({at + ".targetName", "must not be empty"});
    // One filled track is enough; a target with Speed levels alone passes.
    if (info.totalLevelUpgradeStack.empty() && info.totalLevelUpgradeSpeed.empty())
      problems.push_back({at, "\"" + info.targetName + "\" has no levels on either track"});
  }
}

GF_REGISTER_ASSET(DataUpgrade);

}  // namespace gf
