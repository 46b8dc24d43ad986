#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflector.h"

namespace gf {

class Animator;
class CarrierController;
class FruitTreeController;
class MachineController;
class NavAgent;
class RecyleController;
class StallController;
class Transform;

enum class TypeActionTreeStaff { harvest = 0, move = 1, recycle = 2 };

template <>
struct EnumNames<TypeActionTreeStaff> {
  static constexpr std::array<const char*, 3> names{"harvest", "move", "recycle"};
};

// One possible delivery of a tree worker: a stall or one material slot of a
// machine (exactly one of the two), and how full it is, 0..1.
struct ItemWaitStaffTree {
  StallController* _stall = nullptr;
  MachineController* _machine = nullptr;
  float percentToDone = 0;
};

// A worker bound to one fruit tree: it picks fallen fruit until its stack is
// full, takes the load to whichever of its stall and machine needs it most,
// and dumps what is left there after `timeWait` seconds in the recycle bin.
// Its tree, stall and machine come from the map; it works as soon as it is
// active and is never assigned by the work assignment.
class TreeStaffController : public Component {
  GF_COMPONENT(TreeStaffController)

 public:
  int idProduct = 0;                               // the fruit; picks the machine slots it can fill
  CarrierController* carrierController = nullptr;  // taken at creation
  StallController* stall = nullptr;
  MachineController* machine = nullptr;
  FruitTreeController* TreeController = nullptr;
  RecyleController* recyle = nullptr;  // the game manager's, at start-up
  NavAgent* agent = nullptr;           // taken at creation
  Animator* anim = nullptr;            // float "velocity": 1 walking, 0 standing
  float speedBase = 15;
  float timeWait = 5;  // seconds at a target with goods still in hand
  double timeTemp = 0;
  bool isWait = false;
  std::vector<ItemWaitStaffTree> listItem;
  ItemWaitStaffTree result;  // valid while `hasResult`
  bool hasResult = false;
  TypeActionTreeStaff action = TypeActionTreeStaff::harvest;
  Transform* posWait = nullptr;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void PickFruit();
  void ChooseTarget();
  void Unload();
  void ResetWork();
  void SetVelocity(float v);
  void GoTo(const Vec3& point);
  bool Arrived(const Vec3& point) const;
  void JoinTarget();
  void LeaveTarget();

  bool broken_ = false;  // its tree is missing: it stands still
  bool warnedNoSpot_ = false;
  bool warnedNoBin_ = false;
  bool hasGoal_ = false;
  Vec3 goal_{0, 0, 0};
};

}  // namespace gf
