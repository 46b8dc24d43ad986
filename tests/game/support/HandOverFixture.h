#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/production/MachineController.h"
#include "game/ui/SoundId.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {

// The shop fixture plus an audio manager whose sound source tests can read,
// and builders for a pile, a stall and a machine whose display slots all sit
// at different places (slot i of a facility at its position + (0, i, 0)), so
// a flight aimed one slot off lands somewhere else. Stalls and machines get a
// floor mat of local scale (2, 1, 3).
class HandOverFixture : public ShopFixture {
 public:
  HandOverFixture();

  StorageField& Pile(const Vec3& position, int idProduct, int slots, int units);
  StallController& Stall(const Vec3& position, int idProduct, int capacity, int units);
  // A machine ("Juicer": capacity 4, then 6) making product C from one unit
  // of each material, with 6 output slots and 6 table objects per material.
  MachineController& Machine(const Vec3& position, const std::vector<int>& materials);

  // The clip of the last sound played, "" when none was.
  std::string LastSound() const { return sound->oneShotCount() ? sound->lastOneShot() : ""; }
  static std::string Clip(SoundId id) { return "sfx/" + std::to_string(static_cast<int>(id)); }

  AudioSource* sound = nullptr;

 private:
  Transform* Carpet(SceneObject& facility);
};

}  // namespace gf
