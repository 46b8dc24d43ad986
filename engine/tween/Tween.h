#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

namespace gf {

class SceneObject;
class Transform;

// The tween service, on TweenManager::Current(). Every function makes a tween
// that starts on the next tween phase (or on the one after its delay) and
// captures its start value then; durations are in seconds, angles in degrees.
// Making one with no engine alive is a bug (asserts in debug; release builds
// return a null handle that does nothing). Killing with none is harmless.
//
// Each tween is bound to an object: the transform's object, or the `owner`
// given. Destroying that object kills the tween without completing it.
namespace tween {

// World position to `end`.
TweenHandle Move(Transform& transform, const Vec3& end, float duration);
TweenHandle LocalMove(Transform& transform, const Vec3& end, float duration);
// World (or local) position to `end` along `numJumps` hops, each rising
// `jumpPower` above the straight line between start and end (a sine arch per
// hop). The ease drives the progress along the line and through the hops; the
// tween lands exactly on `end`. 0 hops is a straight move.
TweenHandle Jump(Transform& transform, const Vec3& end, float jumpPower, int numJumps,
                 float duration);
TweenHandle LocalJump(Transform& transform, const Vec3& end, float jumpPower, int numJumps,
                      float duration);
// Local scale to `end` (a float scales every axis alike).
TweenHandle Scale(Transform& transform, const Vec3& end, float duration);
TweenHandle Scale(Transform& transform, float end, float duration);
// World (or local) rotation to Euler angles `end`, or to a rotation, by the
// shortest way: a turn of 360 degrees does not move.
TweenHandle Rotate(Transform& transform, const Vec3& endDegrees, float duration);
TweenHandle Rotate(Transform& transform, const Quat& end, float duration);
TweenHandle LocalRotate(Transform& transform, const Vec3& endDegrees, float duration);
TweenHandle LocalRotate(Transform& transform, const Quat& end, float duration);

// A plain number from `from` to `to`, handed to `onUpdate` every frame (the
// last call gets exactly `to`). Without an owner it is bound to nothing: give
// an owner when the callback touches an object.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> onUpdate);
TweenHandle Value(SceneObject* owner, float from, float to, float duration,
                  std::function<void(float)> onUpdate);

// A float field of `owner` (or of one of its components) to `end`; the field
// must live as long as the owner. The cheapest kind per frame.
TweenHandle To(SceneObject& owner, float* field, float end, float duration);
// Any float or colour of `owner` through a getter (read once, at the start)
// and a setter (each frame): fades, fills, tints.
TweenHandle To(SceneObject& owner, std::function<float()> get, std::function<void(float)> set,
               float end, float duration);
TweenHandle To(SceneObject& owner, std::function<Color()> get,
               std::function<void(const Color&)> set, const Color& end, float duration);

// An empty sequence, bound to `owner` when given.
SequenceHandle Sequence(SceneObject* owner = nullptr);

// Control. All are safe on null, finished and killed handles.
void Kill(TweenHandle handle, bool complete = false);
void Complete(TweenHandle handle);
bool IsActive(TweenHandle handle);
bool IsPlaying(TweenHandle handle);
void Pause(TweenHandle handle);
void Play(TweenHandle handle);
float Elapsed(TweenHandle handle);
// Every tween whose target is the object (sequences bound to it, and tweens of
// it inside other sequences, included). Returns how many ended.
int KillTweensOf(const SceneObject& target, bool complete = false);
int KillTweensOf(const Transform& target, bool complete = false);
int KillById(int id, bool complete = false);
int KillById(std::string_view id, bool complete = false);

}  // namespace tween
}  // namespace gf
