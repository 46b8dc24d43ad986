#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/production/Animal.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CameraOverview.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {

// A pen on the walkable floor: a feed pile by the feeding spot at (4, 0, 0),
// a resting spot at (-4, 0, 0) by a produce pile, an audio manager whose
// sound source tests can read, and a camera overview. The upgrade catalogue
// gains "Chicken" (Speed 20 s then 3 s, Stack 4 then 6).
class AnimalFixture : public ShopFixture {
 public:
  explicit AnimalFixture(int feedSlots = 12, int produceSlots = 8);

  // An animal standing on the feeding spot, awake and started. With a `lane`
  // it has feeding and resting spots of its own, that far along z from the
  // shared ones, and stands on its feeding spot.
  Animal& MakeAnimal(const std::string& name, int idProduct,
                     const std::string& nameUpgrade = "Chicken", float lane = 0);
  // Fills the feed pile with `count` more units.
  void Feed(int count);
  // Runs frames until `done` holds or `limit` seconds pass; the game time
  // waited, or a negative number when it never held.
  template <class Done>
  double RunUntil(Done done, double limit) {
    const double start = Time::time();
    while (Time::time() - start < limit) {
      if (done()) return Time::time() - start;
      Frame();
    }
    return done() ? Time::time() - start : -1;
  }

  StorageField* feed = nullptr;
  StorageField* produce = nullptr;
  SceneObject* eatSpot = nullptr;
  SceneObject* idleSpot = nullptr;
  AudioSource* sound = nullptr;
  CameraOverview* overview = nullptr;
};

}  // namespace gf
