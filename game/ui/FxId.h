#pragma once

namespace gf {

// Effect templates by their index in EffectManager::listFx (scene data).
enum class FxId : int {
  UnlockBurst = 0,
  Money = 1,
  LevelUpSparkle = 2,
  Angry = 3,
  Cross = 4,
  Happy = 5,
  Heart = 6,
};

}  // namespace gf
