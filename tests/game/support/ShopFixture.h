#pragma once

#include <string>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/RigidBody.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/CustomerManager.h"
#include "game/shop/StallController.h"
#include "game/ui/EffectManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {

// The farm fixture plus a walkable floor, an effect manager with a money
// model, and builders for stalls, cashiers and customers.
class ShopFixture : public FarmFixture {
 public:
  ShopFixture();

  // A stall of `capacity` display models with `places` waiting places (2
  // units in front of it, 1 apart), selling `idProduct`.
  StallController& MakeStall(const std::string& name, const Vec3& position, int idProduct,
                             int capacity, int places = 3, TypeStall kind = TypeStall::StallField);
  // A counter with `places` queue places (1.2 apart along +z from 1.5 in front).
  CashierController& MakeCashier(const std::string& name, const Vec3& position, int places = 3);
  // A customer fresh from nowhere at a point, with a carry point per unit.
  CustomerController& MakeCustomer(const std::string& name, const Vec3& position);
  CustomerManager& MakeManager(const std::vector<Vec3>& spawns);

  Prefab& customerTemplate() { return customerTemplate_; }

 private:
  Prefab moneyModel_;
  Prefab customerTemplate_;
};

}  // namespace gf
