#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflector.h"
#include "engine/timing/Subscription.h"

namespace gf {

class CarrierController;
class Collider;
class SceneObject;
class Transform;

enum class StatusCarOder { Off = 0, StartOder = 1, WaitOder = 2, PayOder = 3, GetOut = 4 };

template <>
struct EnumNames<StatusCarOder> {
  static constexpr std::array<const char*, 5> names{"Off", "StartOder", "WaitOder", "PayOder",
                                                    "GetOut"};
};

// One line of a truck order: so many units of one product.
struct ItemOderCar {
  int idProduct = 0;
  int totalCurrent = 0;  // units delivered
  int totalNeed = 0;     // units ordered

  friend bool operator==(const ItemOderCar&, const ItemOderCar&) = default;
};

// The delivery truck of a map. It drives in with an order of a few products
// sold at the unlocked stalls, takes matching units from the player's stack
// while the player stands at it, and leaves when the reward is collected or
// the order's time is up; the next one comes after a pause. The open order is
// saved per map (lines, counts and its creation time) and survives restarts;
// elapsed times come from the wall clock, so they run while the game is shut.
class CarOder : public Component {
  GF_COMPONENT(CarOder)

 public:
  static inline CarOder* instance = nullptr;
  // Seconds an order stays open, counted from its creation, and the pause
  // between a truck leaving and the next one arriving.
  static inline int timeWait = 480;
  static inline int timeCooldown = 300;
  // Bound of a stored line's count: far beyond what a stall asks for, so a
  // larger number can only be damage.
  static constexpr int kMaxNeed = 1000;

  Collider* collider = nullptr;  // the delivery area, on this object
  SceneObject* modelCar = nullptr;
  float rotateArrive = 0;  // yaw while driving in, degrees
  float rotateOut = 0;     // yaw while parked and driving out, degrees
  Transform* posWait = nullptr;
  Transform* posOut = nullptr;
  StatusCarOder currentStatus = StatusCarOder::Off;
  CarrierController* carrier = nullptr;  // the player's, while standing at the truck
  std::vector<ItemOderCar> oderCars;
  SceneObject* objUI = nullptr;
  // Board slots: child 0 the product icon image, child 1 the "n/m" text.
  std::vector<SceneObject*> ItemUIMaterial;
  float timeDelay = 0.2f;  // seconds between delivery ticks
  double timeTemp = 0;     // game time of the last delivery tick
  std::string TimeCarOff;  // when the truck last went off (store text form)
  int minTotalProduct = 2;
  int maxTotalProduct = 5;  // excluded
  bool isComplete = false;

  // Enters a state; `isNewOder` with StartOder draws a fresh order first.
  void ChangeStatusCar(StatusCarOder status, bool isNewOder = false);
  // Topic UpdateUICarOder carries a `const std::vector<ItemOderCar>*` to
  // oderCars, posted after every change of the lines; valid during delivery.

  // Whole seconds since the open order was created (0 with none).
  int ElapsedOder() const;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Resume();
  // False when there is no unlocked stall to order from.
  bool NewOder();
  // Reads the stored lines back; false (and one log line) when any is damaged.
  bool LoadOder(int total);
  void ResetOder();
  void SetupBoard();
  void RefreshCounts();
  void DeliveryTick();
  void EnableArea(bool enable);
  void ShowButton(bool show);
  void SetYaw(float degrees);
  void DriveOut();
  void Trigger(const char* name);

  bool unlocked_ = false;  // "UnlockCarOder" as read at start-up or set since
  std::string timeStart_;  // the open order's creation time, as stored
  Subscription startDelay_;
  Subscription leaveDelay_;
};

}  // namespace gf
