#pragma once

namespace gf {

// Advances animators and particle emitters once per frame, after navigation
// and before LateUpdate. (Being built.)
class AnimationSystem {
 public:
  AnimationSystem();
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static AnimationSystem* Current() { return current_; }
  static void SetCurrent(AnimationSystem* s) { current_ = s; }

  void Update(float dt);

 private:
  static inline AnimationSystem* current_ = nullptr;
};

}  // namespace gf
