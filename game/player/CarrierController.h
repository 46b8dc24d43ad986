#pragma once

#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflector.h"
#include "game/core/UpgradeTarget.h"
#include "game/core/UpgradeTypes.h"

namespace gf {

class Collider;
class ICarrierFacility;
class MachineController;
class SceneObject;
class StallController;
class StorageField;
class Transform;

enum class TypeCarrier {
  MainPlayer = 0,
  StaffFarmer = 1,
  StaffMiniMart = 2,
  StaffMachine = 3,
  StaffTree = 4
};

template <>
struct EnumNames<TypeCarrier> {
  static constexpr std::array<const char*, 5> names{"MainPlayer", "StaffFarmer", "StaffMiniMart",
                                                    "StaffMachine", "StaffTree"};
};

// One carried unit.
struct ItemProductCurrent {
  int id = 0;
  SceneObject* obj = nullptr;  // from the object pool; hidden and detached when it leaves the stack
};

// The stack of product units a character carries. Facilities decide when to
// transfer; the carrier executes single transfers and lays its stack out.
class CarrierController : public Component, public UpgradeTarget {
  GF_COMPONENT(CarrierController)

 public:
  std::string nameUpgrade;  // Stack track sets the capacity; empty: never upgraded
  TypeCarrier typeCarrier = TypeCarrier::MainPlayer;
  Transform* posProduct = nullptr;  // anchor; units are its children
  float distanceProduct = 1;        // vertical spacing, local units
  int MaxProduct = 4;
  std::vector<ItemProductCurrent> ListProductCurrent;  // bottom first
  StorageField* storage = nullptr;
  StallController* stall = nullptr;
  MachineController* machine = nullptr;
  SceneObject* objMax = nullptr;  // shown above a full stack

  // Puts one unit on top if there is room and runs `_complete` (the giver
  // takes it out of its count); runs `full` instead when the stack is full.
  // At a pile (`storage` set) the unit flies from the pile's slot just emptied.
  void AddProduct(int _idProduct, const std::function<void()>& _complete,
                  const std::function<void()>& full = {});
  bool CheckHasProductById(int _idProduct) const;
  // Takes the lowest unit of the product off and runs `_complete`, or runs
  // `_finish` when none is carried. `numberMatinMachine` is the receiving
  // machine's material slot (stalls pass 10000, trucks their line index).
  // At a stall or machine the unit flies to its slot just filled.
  void RemoveProductById(int _idProduct, const std::function<void()>& _complete,
                         const std::function<void()>& _finish, int numberMatinMachine);
  // Empties the stack at once: no callbacks, no sound, no effect.
  void RemoveAllProduct();

  // The hand-over path every facility tick uses. TakeFrom moves one unit of
  // the lane's product from the facility onto the stack (when the facility
  // has one and the stack has room); the unit flies from the slot just
  // emptied. GiveTo hands the lowest unit of the lane's product to the
  // facility (when it is carried and the facility has room); it flies to the
  // slot just filled. Both return whether a unit moved.
  bool TakeFrom(ICarrierFacility& giver, int lane = 0);
  bool GiveTo(ICarrierFacility& taker, int lane = 0);
  // Topic UpgradeStats: the payload is a MessageUpgrade.
  void UpgradeStats(const std::any& payload);
  void ApplyUpgrade(const MessageUpgrade& message);

  int Count() const { return static_cast<int>(ListProductCurrent.size()); }
  // Every carrier that exists, in order of creation: the player's and the
  // workers' stacks, for whoever has to count what is carried.
  static const std::vector<CarrierController*>& All() { return all_; }
  bool IsFull() const { return Count() >= MaxProduct; }

  const std::string& UpgradeTargetName() const override { return nameUpgrade; }
  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // A lane of a facility a flight is aimed at.
  struct FlightEnd {
    const ICarrierFacility* facility = nullptr;
    int lane = 0;
  };
  bool PushUnit(int _idProduct, const std::function<void()>& _complete,
                const std::function<void()>& full, FlightEnd from);
  bool PullUnit(int _idProduct, const std::function<void()>& _complete,
                const std::function<void()>& _finish, FlightEnd to, FlightEnd alsoTo);
  void Layout();

  static inline std::vector<CarrierController*> all_;
};

// The player's carrier when `other` is the player's body; zones react to the
// player by trigger, while workers join and leave by themselves.
CarrierController* PlayerCarrier(Collider& other);

// The recycle bin: any carrier that walks in loses its whole stack.
class RecyleController : public Component {
  GF_COMPONENT(RecyleController)

 public:
  Transform* posWait = nullptr;  // where workers stand to empty their stacks

  void Reflect(Reflector& r) override;

 protected:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace gf
