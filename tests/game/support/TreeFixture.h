#pragma once

#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/production/FruitTreeController.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {

// The shop fixture plus a fruit template (a small sphere body with a pick-up
// volume, green and red looks, yielding product 2) and a tree builder.
class TreeFixture : public ShopFixture {
 public:
  TreeFixture();

  // A tree with `points` spawn points 2 units up, on a ring of radius 1.5
  // round it, started in the frame this returns after; `startTime` is then
  // the moment its first crop began.
  FruitTreeController& MakeTree(const Vec3& position, int points, float harvestTime = 18,
                                int totalFruitMax = 12);
  static FruitController& Fruit(SceneObject* o) { return *o->GetComponent<FruitController>(); }
  static bool IsRed(SceneObject* o) { return Fruit(o).objRed->activeSelf(); }
  // Runs frames until `done` holds or `limit` seconds pass; the game time
  // since `startTime` at which it held, or a negative number.
  template <class Done>
  double At(Done done, double limit) {
    while (Time::time() - startTime < limit) {
      if (done()) return Time::time() - startTime;
      Frame();
    }
    return done() ? Time::time() - startTime : -1;
  }

  Prefab& fruitTemplate() { return fruit_; }
  double startTime = 0;

 private:
  Prefab fruit_;
};

}  // namespace gf
