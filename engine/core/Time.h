#pragma once

#include <cstdint>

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
// fixed-step time, so physics code reads the same way as frame code.
class Time {
 public:
  static double time() { return s_.time; }           // scaled game seconds since start
  static float deltaTime() { return s_.deltaTime; }  // scaled seconds of this frame/step
  static double unscaledTime() { return s_.unscaledTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static uint64_t frameCount() { return s_.frameCount; }
  static bool inFixedStep() { return s_.inFixedStep; }
  // The frame rate the loop aims for in a window; headless runs ignore it.
  static int targetFrameRate() { return s_.targetFrameRate; }
  static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps; }

  // Puts every value back to the start of a run (new engine, new test).
  static void Reset();

 private:
  friend class Engine;
  static inline TimeState s_;
};

}  // namespace gf
