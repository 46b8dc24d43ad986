#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/timing/Subscription.h"
#include "game/core/UpgradeTarget.h"
#include "game/core/UpgradeTypes.h"

namespace gf {

class Animator;
class CarrierController;
class MachineController;
class NavAgent;
class RecyleController;
class StorageField;

// A machine hauler: the shop hauler's route with a machine as its target. It
// loads at a pile, hands the units to the machine (which takes each into a
// material slot with room) and, after `timeWait` seconds at the machine with
// units still in hand, takes the rest to the recycle bin.
class MachineStaffController : public Component, public UpgradeTarget {
  GF_COMPONENT(MachineStaffController)

 public:
  std::string nameUpgrade;                         // the speed track
  float speedBase = 15;                            // units per second at upgrade value 1
  CarrierController* carrierController = nullptr;  // of the same object
  StorageField* storage = nullptr;
  MachineController* machine = nullptr;
  RecyleController* recyle = nullptr;
  int numberMaterial = 0;     // the job's material slot (the route does not depend on it)
  NavAgent* agent = nullptr;  // of the same object
  Animator* anim = nullptr;
  int pointStart = 0;          // 0 pile, 1 machine, 2 recycle bin
  std::vector<Vec3> listMove;  // the three route points, taken when the job starts
  Subscription disposable;     // the route check; running only while on a job
  bool isWorking = false;
  float timeWait = 20;  // seconds at a route point before moving on with units in hand
  double timeTemp = 0;  // game time of arrival at the current point
  bool isWait = false;

  // Starts a job. Only the machine tick calls it, having marked the hauler
  // busy and the machine taken. A job missing its pile, machine or the
  // hauler's stack ends at once.
  void Init(StorageField* _storage, MachineController* _machine, RecyleController* _recyle,
            int _numberMaterial);
  // Topic UpgradeStats: the payload is a MessageUpgrade.
  void UpgradeStats(const std::any& payload);
  void ApplyUpgrade(const MessageUpgrade& message);

  const std::string& UpgradeTargetName() const override { return nameUpgrade; }
  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void EndJob();
};

}  // namespace gf
