#include "engine/anim/AnimationSystem.h"

namespace gf {

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() {
  if (current_ == this) current_ = nullptr;
}
void AnimationSystem::Update(float) {}

}  // namespace gf
