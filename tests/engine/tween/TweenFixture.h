#pragma once

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace gf {

// An engine of its own whose tween phase and end of frame are stepped by hand
// at 1/60 s, in the order the frame loop runs them, with nothing else between.
class TweenFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      tweens.Update(kStep, kStep);
      world.EndFrame();
    }
  }

  SceneObject& Make(const char* name) { return *world.CreateObject(name); }

  Engine engine;
  World& world = engine.world();
  TweenManager& tweens = engine.tweens();
};

}  // namespace gf
