/*
 * Turns a worker's saved upgrade level into walking speed and presents purchases on camera.
 */
#include "game/staff/StaffSpeed.h"

#include "engine/nav/NavAgent.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/UpgradeTypes.h"
#include "game/ui/CameraOverview.h"
#include "game/world/GameManager.h"

namespace gf {

void ApplyStaffSpeed(const MessageUpgrade& message, const std::string& nameUpgrade, float speedBase,
                     NavAgent* agent, SceneObject& self) {
  if (message.targetName != nameUpgrade) return;
  const GameManager* gm = GameManager::instance;
  if (!gm) return;
  const int level = PlayerPrefSave::GetLevelUpgrade(nameUpgrade, TypeActionUpgrade::Speed);
  // Computed from speedBase, not from the current speed, so repeated messages do not compound: 15
  // at value 1.2 stays 18.
  if (agent)
    agent->speed = speedBase * gm->ValueUpgrade(nameUpgrade, level, TypeActionUpgrade::Speed);
  if (message.isStart) return;
  CameraOverview::ShowLevelUp(self);
}

}  // namespace gf
