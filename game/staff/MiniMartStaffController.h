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
class NavAgent;
class RecyleController;
class StallController;
class StorageField;

// A shop hauler: given a job by the game manager's shop tick, it walks to a
// storage pile, loads until its stack is full (or the pile has run dry for
// `timeWait` seconds), carries the units to the stall that sells them, and
// takes whatever the stall has not taken within `timeWait` seconds to the
// recycle bin. Then it reports the job over and stands where it is.
class MiniMartStaffController : public Component, public UpgradeTarget {
  GF_COMPONENT(MiniMartStaffController)

 public:
  CarrierController* carrierController = nullptr;  // of the same object
  StorageField* storage = nullptr;
  StallController* stall = nullptr;
  RecyleController* recyle = nullptr;
  NavAgent* agent = nullptr;  // of the same object
  Animator* anim = nullptr;
  int pointStart = 0;          // 0 pile, 1 stall, 2 recycle bin
  std::vector<Vec3> listMove;  // the three route points, taken when the job starts
  Subscription disposable;     // the route check; running only while on a job
  std::string nameUpgrade;     // the speed track
  float speedBase = 15;        // units per second at upgrade value 1
  bool isWorking = false;
  float timeWait = 3;   // seconds at a route point before moving on with units in hand
  double timeTemp = 0;  // game time of arrival at the current point
  bool isWait = false;

  // Starts a job. Only the shop tick calls it, having marked the hauler busy
  // and the stall taken. A job missing its pile, stall or the hauler's stack
  // ends at once.
  void Init(StorageField* _storage, StallController* _stall, RecyleController* _recyle);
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
