/*
 * Turns a tween's record into values: reads what the subject holds now, fixes the start and end
 * values, evaluates the eased value at a point in a loop and writes it back. The functions keep no
 * state; each works on the TweenCore it is given. Capture has to come before evaluation, since
 * TweenValueAt takes `from` and `to` as absolute values. All values travel as a Vec4, rotations
 * packed into one.
 */
#include "engine/tween/TweenCore.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace gf {
namespace {

bool IsRotation(TweenKind kind) {
  return kind == TweenKind::Rotate || kind == TweenKind::LocalRotate;
}

}  // namespace

Vec4 ReadTweenSubject(const TweenCore& tween) {
  auto* transform = static_cast<Transform*>(tween.subject);
  switch (tween.kind) {
    case TweenKind::Field:
      return Vec4(*static_cast<float*>(tween.subject), 0, 0, 0);
    case TweenKind::Move:
    case TweenKind::Jump:
      return Vec4(transform->position(), 0.0f);
    case TweenKind::LocalMove:
    case TweenKind::LocalJump:
      return Vec4(transform->localPosition(), 0.0f);
    case TweenKind::Scale:
      return Vec4(transform->localScale(), 0.0f);
    case TweenKind::Rotate:
      return PackQuat(transform->rotation());
    case TweenKind::LocalRotate:
      return PackQuat(transform->localRotation());
    case TweenKind::Float:
    case TweenKind::Color:
      // No subject to read here, so the stored start value stands unless the manager replaces it
      // with a getter's result.
      return tween.from;
    case TweenKind::Sequence:
      break;
  }
  return Vec4(0.0f);
}

void CaptureTweenStart(TweenCore& tween, const Vec4& current) {
  if (tween.kind == TweenKind::Sequence) return;
  Vec4 end = tween.to;
  // Subject at 2, `to` 3, relative: the end is 5. With kFrom as well, the tween then runs from 5
  // to 2.
  if (tween.flags & tweenflag::kRelative) {
    // A relative turn is taken in the object's own frame.
    end = IsRotation(tween.kind) ? PackQuat(glm::normalize(UnpackQuat(current) * UnpackQuat(end)))
                                 : current + end;
  }
  if (tween.flags & tweenflag::kFrom) {
    tween.from = end;
    tween.to = current;
  } else {
    tween.from = current;
    tween.to = end;
  }
}

Vec4 TweenValueAt(const TweenCore& tween, int64_t loop, float t) {
  // Mirrored before easing, so the way back retraces the same curve: t 0.25 in loop 1 is evaluated
  // at 0.75.
  if (tween.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
  const float e = EvaluateEase(tween.ease, t);
  const bool incremental = tween.loopType == LoopType::Incremental && loop > 0;

  if (IsRotation(tween.kind)) {
    Quat a = UnpackQuat(tween.from);
    Quat b = UnpackQuat(tween.to);
    if (incremental) {
      // The turn in a's own frame, so a * step gives b. With a 90 degree step, loop 2 starts 180
      // degrees past a.
      const Quat step = glm::normalize(glm::conjugate(a) * b);
      a = glm::normalize(
          a * glm::angleAxis(glm::angle(step) * static_cast<float>(loop), glm::axis(step)));
      b = glm::normalize(a * step);
    }
    if (e <= 0.0f) return PackQuat(a);
    if (e == 1.0f) return PackQuat(b);
    return PackQuat(glm::normalize(glm::slerp(a, b, e)));
  }

  // This form is exact at both ends, so a finished tween sits on its end value.
  Vec4 v = tween.from * (1.0f - e) + tween.to * e;
  // From 0 to 10 in loop 2 at e 0.5: 5 + 20 = 25.
  if (incremental) v += (tween.to - tween.from) * static_cast<float>(loop);
  // Two jumps peak at e 0.25 and 0.75 and touch the straight path at 0.5.
  if ((tween.kind == TweenKind::Jump || tween.kind == TweenKind::LocalJump) && e > 0.0f && e < 1.0f)
    v.y += tween.jumpPower *
           std::fabs(std::sin(3.14159265358979323846f * static_cast<float>(tween.numJumps) * e));
  return v;
}

void WriteTweenValue(const TweenCore& tween, const Vec4& value) {
  auto* transform = static_cast<Transform*>(tween.subject);
  switch (tween.kind) {
    case TweenKind::Field:
      *static_cast<float*>(tween.subject) = value.x;
      break;
    case TweenKind::Move:
    case TweenKind::Jump:
      transform->SetPosition(Vec3(value));
      break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump:
      transform->SetLocalPosition(Vec3(value));
      break;
    case TweenKind::Scale:
      transform->SetLocalScale(Vec3(value));
      break;
    case TweenKind::Rotate:
      transform->SetRotation(UnpackQuat(value));
      break;
    case TweenKind::LocalRotate:
      transform->SetLocalRotation(UnpackQuat(value));
      break;
    case TweenKind::Float:
    case TweenKind::Color:
    case TweenKind::Sequence:
      break;
  }
}

}  // namespace gf
