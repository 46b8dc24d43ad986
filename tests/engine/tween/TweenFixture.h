#pragma once

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace gf {

// A world and a tween manager, both current, stepped at 1/60 s the way the
// frame loop does: tween phase, then the end of the frame.
class TweenFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  TweenFixture() {
    World::SetCurrent(&world);
    TweenManager::SetCurrent(&tweens);
  }
  ~TweenFixture() override {
    if (World::Current() == &world) World::SetCurrent(nullptr);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      tweens.Update(kStep, kStep);
      world.EndFrame();
    }
  }

  SceneObject& Make(const char* name) { return *world.CreateObject(name); }

  World world;
  TweenManager tweens;
};

}  // namespace gf
