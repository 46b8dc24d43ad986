#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "game/core/UpgradeTypes.h"
#include "game/player/CarrierController.h"
#include "game/production/StorageField.h"
#include "game/world/DataProduct.h"
#include "game/world/GameManager.h"
#include "tests/support/SimFixture.h"

namespace gf {

// A small farm built in code: a game manager with a three-product catalogue
// (0 "A", 1 "B", 2 "C", each a plain unit object) and an upgrade catalogue,
// and a player whose capsule sets off trigger volumes. Tests walk the player
// by moving its capsule, so every transfer happens through triggers and time.
class FarmFixture : public SimFixture {
 public:
  FarmFixture();

  GameManager& manager() { return *manager_; }
  DataProduct& products() { return products_; }
  DataUpgrade& upgrades() { return upgrades_; }
  SceneObject& player() { return *player_; }
  CarrierController& carrier() { return *carrier_; }

  // A trigger box of `size` at `position` carrying the given component.
  template <class T>
  T& MakeZone(const std::string& name, const Vec3& position, const Vec3& size = {2, 2, 2}) {
    SceneObject* o = Create(name);
    o->transform().SetPosition(position);
    auto& c = o->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = size;
    return o->AddComponent<T>();
  }
  // A storage pile of `slots` slots (each a child object) for a product.
  StorageField& MakePile(const std::string& name, const Vec3& position, int idProduct, int slots);
  // A second carrier on its own body (a worker stand-in), tagged `tag`.
  CarrierController& MakeCarrier(const std::string& name, const Vec3& position, int capacity,
                                 const std::string& tag = "CarrierStaff");

  // An audio manager whose clips are "sfx/0" ... "sfx/19", in the game's
  // sound-id order, and "mg/0" ... "mg/3" for the mini-game's; returns the
  // source that plays the effects.
  AudioSource& MakeAudio();

  // Puts the player's capsule at a point (it takes effect at the next
  // physics step, as a walk would).
  void PutPlayer(const Vec3& position);
  // Adds units straight onto a carrier's stack (test set-up).
  void Give(CarrierController& carrier, int idProduct, int count = 1);
  std::vector<int> StackIds(const CarrierController& carrier) const;

 private:
  DataProduct products_;
  DataUpgrade upgrades_;
  std::vector<std::unique_ptr<Prefab>> units_;
  GameManager* manager_ = nullptr;
  SceneObject* player_ = nullptr;
  CarrierController* carrier_ = nullptr;
};

}  // namespace gf
