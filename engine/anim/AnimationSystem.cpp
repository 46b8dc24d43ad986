/*
 * Keeps three lists of registered components and runs each list front to back. Update covers
 * animators and emitters, while constraints wait for the separate LateApply call. The lists hold
 * plain pointers, so a component has to be removed before it is destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/anim/ParticleSystem.h"

namespace gf {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  // A repeated Add keeps the item at its first position, so it is never stepped twice in one
  // Update.
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// Keeps the order of the others: steps run in enable order, every run alike.
template <class T>
void RemoveItem(std::vector<T*>& list, T& item) {
  auto it = std::find(list.begin(), list.end(), &item);
  // Removing an item that is not in the list does nothing.
  if (it != list.end()) list.erase(it);
}

}  // namespace

AnimationSystem::AnimationSystem() = default;

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Update(float dt) {
  for (Animator* animator : animators_) animator->Step(dt);
  for (ParticleSystem* emitter : emitters_) emitter->Step(dt);
}

void AnimationSystem::LateApply() {
  for (LookAtConstraint* constraint : constraints_) constraint->Apply();
}

void AnimationSystem::Add(Animator& animator) {
  AddOnce(animators_, animator);
}
void AnimationSystem::Remove(Animator& animator) {
  RemoveItem(animators_, animator);
}
void AnimationSystem::Add(ParticleSystem& emitter) {
  AddOnce(emitters_, emitter);
}
void AnimationSystem::Remove(ParticleSystem& emitter) {
  RemoveItem(emitters_, emitter);
}
void AnimationSystem::Add(LookAtConstraint& constraint) {
  AddOnce(constraints_, constraint);
}
void AnimationSystem::Remove(LookAtConstraint& constraint) {
  RemoveItem(constraints_, constraint);
}

}  // namespace gf
