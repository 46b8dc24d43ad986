/*
 * Translates the free functions of the tween service into calls on the current TweenManager, which
 * creates and owns the tweens. Functions that make a tween go through Manager(), which asserts
 * that an engine is alive, and return a null handle if there is none. Functions that act on a
 * handle forward to its members, and those that kill by target or id ask the manager directly,
 * without the assertion.
 */
#include "engine/tween/Tween.h"

#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"

namespace gf::tween {
namespace {

// Can still return null where assertions are compiled out, so each caller checks the result before
// using it.
TweenManager* Manager() {
  TweenManager* m = TweenManager::Current();
  GF_ASSERT(m, "a tween was made with no engine alive");
  return m;
}

// Binds the tween to the transform's object, whose destruction ends it, while the transform is the
// thing animated. `end` is a Vec4 so that one path carries both kinds of value: positions and
// scales leave w at 0, rotations fill all four parts with a quaternion.
TweenHandle OnTransform(TweenKind kind, Transform& transform, const Vec4& end, float duration) {
  TweenManager* m = Manager();
  return m ? m->Create(kind, &transform.gameObject(), &transform, end, duration) : TweenHandle();
}

}  // namespace

TweenHandle Move(Transform& transform, const Vec3& end, float duration) {
  return OnTransform(TweenKind::Move, transform, Vec4(end, 0.0f), duration);
}

TweenHandle LocalMove(Transform& transform, const Vec3& end, float duration) {
  return OnTransform(TweenKind::LocalMove, transform, Vec4(end, 0.0f), duration);
}

TweenHandle Jump(Transform& transform, const Vec3& end, float jumpPower, int numJumps,
                 float duration) {
  // The flag chooses the space: false here for world, true in LocalJump. Jumps have their own
  // create call because the hop height and count don't fit in OnTransform's single end value.
  TweenManager* m = Manager();
  return m ? m->CreateJump(transform, false, end, jumpPower, numJumps, duration) : TweenHandle();
}

TweenHandle LocalJump(Transform& transform, const Vec3& end, float jumpPower, int numJumps,
                      float duration) {
  TweenManager* m = Manager();
  return m ? m->CreateJump(transform, true, end, jumpPower, numJumps, duration) : TweenHandle();
}

TweenHandle Scale(Transform& transform, const Vec3& end, float duration) {
  return OnTransform(TweenKind::Scale, transform, Vec4(end, 0.0f), duration);
}

TweenHandle Scale(Transform& transform, float end, float duration) {
  return Scale(transform, Vec3(end), duration);
}

// The angles become a quaternion before the tween is made, so whole turns are lost: 370 degrees
// about one axis ends in the same orientation as 10.
TweenHandle Rotate(Transform& transform, const Vec3& endDegrees, float duration) {
  return Rotate(transform, EulerDegrees(endDegrees), duration);
}

TweenHandle Rotate(Transform& transform, const Quat& end, float duration) {
  // Normalizing lets callers pass a quaternion of another length; (2, 0, 0, 0) is stored as (1, 0,
  // 0, 0).
  return OnTransform(TweenKind::Rotate, transform, PackQuat(glm::normalize(end)), duration);
}

TweenHandle LocalRotate(Transform& transform, const Vec3& endDegrees, float duration) {
  return LocalRotate(transform, EulerDegrees(endDegrees), duration);
}

TweenHandle LocalRotate(Transform& transform, const Quat& end, float duration) {
  return OnTransform(TweenKind::LocalRotate, transform, PackQuat(glm::normalize(end)), duration);
}

TweenHandle Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  // The null owner selects the overload below and leaves the tween bound to no object, so no
  // object's destruction will stop the callback.
  return Value(nullptr, from, to, duration, std::move(onUpdate));
}

TweenHandle Value(SceneObject* owner, float from, float to, float duration,
                  std::function<void(float)> onUpdate) {
  TweenManager* m = Manager();
  // No getter is passed, since the start is the given `from`.
  return m ? m->CreateFloat(owner, nullptr, std::move(onUpdate), from, to, duration)
           : TweenHandle();
}

TweenHandle To(SceneObject& owner, float* field, float end, float duration) {
  TweenManager* m = Manager();
  // A null field yields a null handle without asserting; only the missing engine is treated as a
  // bug.
  if (!m || !field) return TweenHandle();
  return m->Create(TweenKind::Field, &owner, field, Vec4(end, 0, 0, 0), duration);
}

TweenHandle To(SceneObject& owner, std::function<float()> get, std::function<void(float)> set,
               float end, float duration) {
  TweenManager* m = Manager();
  // The 0.0f only fills the `from` parameter: here the getter supplies the start value when the
  // tween starts.
  return m ? m->CreateFloat(&owner, std::move(get), std::move(set), 0.0f, end, duration)
           : TweenHandle();
}

TweenHandle To(SceneObject& owner, std::function<Color()> get,
               std::function<void(const Color&)> set, const Color& end, float duration) {
  TweenManager* m = Manager();
  return m ? m->CreateColor(&owner, std::move(get), std::move(set), end, duration) : TweenHandle();
}

SequenceHandle Sequence(SceneObject* owner) {
  TweenManager* m = Manager();
  return m ? m->CreateSequence(owner) : SequenceHandle();
}

void Kill(TweenHandle handle, bool complete) {
  handle.Kill(complete);
}
void Complete(TweenHandle handle) {
  handle.Complete();
}
bool IsActive(TweenHandle handle) {
  return handle.IsActive();
}
bool IsPlaying(TweenHandle handle) {
  return handle.IsPlaying();
}
void Pause(TweenHandle handle) {
  handle.Pause();
}
void Play(TweenHandle handle) {
  handle.Play();
}
float Elapsed(TweenHandle handle) {
  return handle.Elapsed();
}

int KillTweensOf(const SceneObject& target, bool complete) {
  // Uses Current() rather than Manager(), so cleanup code may run after the engine is gone and
  // simply gets 0.
  TweenManager* m = TweenManager::Current();
  return m ? m->KillTweensOf(target, complete) : 0;
}

// Widens the request to the whole object, so a fade bound to that object ends along with its moves
// and rotations.
int KillTweensOf(const Transform& target, bool complete) {
  return KillTweensOf(target.gameObject(), complete);
}

int KillById(int id, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillById(id, complete) : 0;
}

int KillById(std::string_view id, bool complete) {
  TweenManager* m = TweenManager::Current();
  return m ? m->KillById(id, complete) : 0;
}

}  // namespace gf::tween
