#pragma once

#include <vector>

#include "engine/core/Reflector.h"
#include "engine/timing/Subscription.h"
#include "game/production/BaseFarm.h"

namespace gf {

class CarrierController;
class Collider;
class FruitTreeController;
class Image;
class Prefab;
class RigidBody;
class SceneObject;
class Transform;

// A fruit of a tree, taken from the object pool for each crop: it grows on
// its spawn point, turns red before it is ripe, falls under physics, and is
// picked by a carrier that walks into it.
class FruitController : public BaseFarm {
  GF_COMPONENT(FruitController)

 public:
  int idProduct = 0;
  RigidBody* rigid = nullptr;  // taken at creation
  bool canHarvest = false;     // fallen and not yet picked
  Transform* posSpawn = nullptr;
  FruitTreeController* treeController = nullptr;
  SceneObject* objGreen = nullptr;
  SceneObject* objRed = nullptr;

  // Places the fruit for a new crop: on the spawn point, held still, green,
  // at scale zero.
  void Init(Transform* spawn, FruitTreeController* tree);
  void ChangeStatusFruit();
  // Lets the fruit drop: pickable, under physics, with a push downwards.
  void FruitFall();
  // The completion of a pick: the tree forgets the fruit and it goes back to
  // the pool.
  void Harvest();
  // Asks the carrier to take the fruit as one unit (it does when its stack
  // has room). Nothing while the fruit is not pickable, so a fruit is never
  // taken twice.
  void PickBy(CarrierController& carrier);

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
};

// Grows one crop at a time, one fruit per spawn point, under a timer ring;
// once ripe the fruits drop one a second while fewer than `totalFruitMax`
// lie unpicked, and the next crop starts when the last one has dropped.
// Nothing is saved: every scene start begins a new crop.
class FruitTreeController : public BaseFarm {
  GF_COMPONENT(FruitTreeController)

 public:
  float harvestTime = 18;  // seconds a crop grows
  const Prefab* prefFruit = nullptr;
  std::vector<Transform*> listSpawnFruit;
  int totalFruitMax = 12;
  Image* imgTime = nullptr;
  SceneObject* objTimer = nullptr;
  std::vector<SceneObject*> listGrowUp;   // on the tree, spawn-point order
  std::vector<SceneObject*> listHarvest;  // fallen, unpicked, in order of falling
  Subscription disposable;                // the dropping timer

  // Forgets a fruit that was picked.
  void CheckHarvest(SceneObject* fruit);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;

 private:
  void StartCrop();
  void DropTick();
};

}  // namespace gf
