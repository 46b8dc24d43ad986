#pragma once

#include <any>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/timing/Subscription.h"
#include "game/core/UpgradeTarget.h"
#include "game/core/UpgradeTypes.h"

namespace gf {

class Animator;
class Collider;
class FieldController;
class ItemOnField;
class NavAgent;
class SceneObject;

// A farm worker: given a field that needs planting or harvesting by the game
// manager's farm tick, it walks over every cell of the field in cell order
// with the right tool in hand. The cells plant and harvest themselves as its
// body (tagged "FarmStaff") walks in; the field runs in automatic mode while
// the job lasts. After the last cell it reports the job over and stands.
class FarmStaffController : public Component, public UpgradeTarget {
  GF_COMPONENT(FarmStaffController)

 public:
  Animator* anim = nullptr;
  FieldController* field = nullptr;
  NavAgent* agent = nullptr;                // of the same object
  int pointStart = 0;                       // the cell walked to now
  std::vector<Vec3> listMove;               // world positions of the field's cells, in cell order
  Subscription checkComplete;               // the arrival check; running only while on a job
  std::string tempAnim;                     // the last trigger fired
  std::array<SceneObject*, 2> FarmTools{};  // 0 sowing tool, 1 harvesting tool
  std::string nameUpgrade;                  // the speed track
  float speedBase = 15;                     // units per second at upgrade value 1
  bool isWorking = false;

  // Starts a job on the field. Only the farm tick calls it, having marked the
  // worker busy and the field taken. A field without cells ends the job at once.
  void Init(FieldController* _field);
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
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

 private:
  void CheckArrival();
  void EndJob();
  // Hides every tool, then shows the one of that index (-1: none).
  void HoldTool(int index);
  // Fires a trigger unless it was the last one fired.
  void SetAnimation(const char* name);
  // Notes when the body is in the trigger of the cell walked to.
  void NoteCell(const Collider& other);
  bool ReachedCell() const;

  // The body has touched the current cell's trigger since the worker set off
  // for it.
  bool touchedCell_ = false;
  std::vector<const ItemOnField*> cells_;  // the cells of listMove
};

}  // namespace gf
