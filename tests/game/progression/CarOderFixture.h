#pragma once

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "game/progression/CarOder.h"
#include "game/progression/PanelCarOder.h"
#include "game/ui/BaseUI.h"
#include "game/ui/UIController.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {

// The shop fixture on the first map with five products (0..4, priced 10, 25,
// 4, 3, 6), a HUD holding the truck button and the order panel, and a wall
// clock that follows game time from a fixed date (Clock::Advance jumps it, as
// time spent with the game closed). Trucks are built on demand so a test can
// "restart" by destroying one and building another over the same save.
class CarOderFixture : public ShopFixture {
 public:
  static constexpr float kParkX = 20;  // the parking spot, on the x axis

  CarOderFixture();
  ~CarOderFixture();

  // A truck parked at (kParkX, 0, 0) with a 4 x 4 delivery area, coming from
  // 20 units further east, with four board slots.
  CarOder& MakeTruck();
  // Destroys the truck as leaving the map would.
  void DestroyTruck();
  // The player steps into / away from the delivery area.
  void StandAtTruck() { PutPlayer({kParkX, 0, 0}); }
  void WalkAway() { PutPlayer({kParkX, 0, 30}); }

  // The board slot's count text and icon.
  std::string BoardCount(int slot) const;
  std::string BoardIcon(int slot) const;
  // Writes a stored order as a previous run would have left it.
  void StoreOder(const std::vector<ItemOderCar>& lines, double secondsAgo);

  CarOder* truck = nullptr;
  SceneObject* truckButton = nullptr;
  PanelCarOder* panel = nullptr;
  BaseUI* popup = nullptr;
  UIController* hud = nullptr;
  std::vector<SceneObject*> panelSlots;

  static DateTime Start() { return DateTime{2026, 12, 24, 18, 0, 0, 0}; }
};

}  // namespace gf
