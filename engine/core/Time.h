#pragma once

#include <cstdint>

#include "engine/core/EngineContext.h"

namespace gf {

struct TimeState {
  double time = 0;
  double frameTime = 0;  // time() outside fixed steps
  double fixedTime = 0;
  double unscaledTime = 0;
  float deltaTime = 0;
  float frameDeltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 1.0f / 50.0f;
  float timeScale = 1;
  uint64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
};

// Game time as the frame loop advances it. Game logic reads only this (and the
// wall Clock). During fixed steps, deltaTime() is the fixed step and time() the
// fixed-step time, so physics code reads the same way as frame code. Each
// engine has a time of its own; these read the current engine's.
class Time {
 public:
  static double time() { return state().time; }           // scaled game seconds since start
  static float deltaTime() { return state().deltaTime; }  // scaled seconds of this frame/step
  static double unscaledTime() { return state().unscaledTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static float timeScale() { return state().timeScale; }
  static void SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
  static uint64_t frameCount() { return state().frameCount; }
  static bool inFixedStep() { return state().inFixedStep; }
  // The frame rate the loop aims for in a window; headless runs ignore it.
  static int targetFrameRate() { return state().targetFrameRate; }
  static void SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }

 private:
  static TimeState& state() {
    TimeState* current = EngineContext::Current().time;
    return current ? *current : detached_;
  }
  // Read and written while no engine is alive.
  static inline TimeState detached_;
};

}  // namespace gf
