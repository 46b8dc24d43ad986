#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflector.h"
#include "game/core/UpgradeTarget.h"
#include "game/core/UpgradeTypes.h"
#include "game/production/BaseFarm.h"

namespace gf {

class Animator;
class Image;
class NavAgent;
class SceneObject;
class StorageField;
class Text;
class Transform;

enum class StatusAnimal { hungry = 0, full = 1, waitHarvest = 2, spawnproduct = 3 };

template <>
struct EnumNames<StatusAnimal> {
  static constexpr std::array<const char*, 4> names{"hungry", "full", "waitHarvest",
                                                    "spawnproduct"};
};

// A farm animal's cycle: walk to the feeding spot and eat `totalEat` units
// from the feed pile, walk to the resting spot and wait `timeHarvest`
// seconds, then drop `totalHarvest` units into the produce pile and start
// over. Nothing of the cycle is saved; every scene start begins hungry.
//
// Animals that share a feed pile eat in the order they reached their spots:
// a unit goes to a later one only when those before it have what they still
// need, so a short supply feeds whole meals in turn and none goes without.
class Animal : public BaseFarm, public UpgradeTarget {
  GF_COMPONENT(Animal)

 public:
  int idProduct = 0;  // the produce; 5 (egg) and 6 (milk) have their cries
  int eatCurrent = 0;
  int totalEat = 4;      // replaced by the Stack track
  int totalHarvest = 4;  // replaced by the Stack track
  int currentHarvest = 0;
  int cyclesDone = 0;      // cycles finished since the scene started; not saved
  int unitsDropped = 0;    // produce dropped since the scene started; not saved
  double startedAt = 0;    // game time of its start-up (bought, or the scene began)
  float timeHarvest = 20;  // seconds; replaced by the Speed track
  StatusAnimal statusAnimal = StatusAnimal::hungry;
  NavAgent* agent = nullptr;
  Animator* anim = nullptr;  // states "Run", "Idle", "Eat"
  Transform* posIdle = nullptr;
  Transform* posEat = nullptr;
  StorageField* targetFood = nullptr;
  StorageField* storageAnimal = nullptr;
  Vec3 targetMove{0, 0, 0};
  std::string currentAnim;
  float timeDelay = 0.3f;  // step period and the flight time of an eaten unit, seconds
  double timeTemp = 0;
  std::string nameUpgrade;
  Text* txtCount = nullptr;  // optional "eaten/total"
  Image* imgIcon = nullptr;  // optional feed icon
  Image* imgTime = nullptr;  // harvest ring, radial fill 0..1
  SceneObject* objFood = nullptr;
  SceneObject* objTimer = nullptr;

  // Topic UpgradeStats: the payload is a MessageUpgrade.
  void UpgradeStats(const std::any& payload);
  // Speed sets `timeHarvest` (a running countdown keeps its length); Stack
  // sets `totalEat` and `totalHarvest`. A value the catalogue cannot give
  // (no entry, no level, below 1 unit or not a positive time) leaves the
  // current one. Unless `isStart`, the camera shows the animal.
  void ApplyUpgrade(const MessageUpgrade& message);
  void ChangeStatus(StatusAnimal status);

  const std::string& UpgradeTargetName() const override { return nameUpgrade; }
  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void PlayAnim(const char* state);
  void RefreshCount();
  void Step();
  void Eat();
  void StartHarvestWait();
  void Drop();
  void Cry();
  bool Arrived() const;
  // Units the animals in line before this one at the same pile still need.
  int NeededAhead() const;

  float harvestLength_ = 0;  // the running countdown's own length, for the ring
  bool broken_ = false;      // scene references missing: the animal stands still
  // Place in the line at the feed pile, taken on reaching the feeding spot
  // hungry; 0 while not in line. Lower is earlier.
  uint64_t lineTicket_ = 0;
};

}  // namespace gf
