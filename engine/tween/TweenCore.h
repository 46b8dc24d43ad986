#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

// Internal records of the tween service; game code uses TweenHandle and the
// tween:: functions instead.

namespace gf {

enum class TweenKind : uint8_t {
  Field,  // float* inside the owner
  Move,   // world position of a Transform
  LocalMove,
  Jump,  // world position along hops
  LocalJump,
  Scale,   // local scale
  Rotate,  // world rotation, shortest path
  LocalRotate,
  Float,  // float through a setter (and an optional getter)
  Color,  // Color through a getter and a setter
  Sequence,
};

namespace tweenflag {
inline constexpr uint16_t kAlive = 1 << 0;
inline constexpr uint16_t kStarted = 1 << 1;
inline constexpr uint16_t kFinished = 1 << 2;  // reached its end (nested tweens stay alive)
inline constexpr uint16_t kPaused = 1 << 3;
inline constexpr uint16_t kNested = 1 << 4;  // driven by a sequence
inline constexpr uint16_t kUnscaled = 1 << 5;
inline constexpr uint16_t kRelative = 1 << 6;
inline constexpr uint16_t kFrom = 1 << 7;
inline constexpr uint16_t kOnStart = 1 << 8;
inline constexpr uint16_t kOnUpdate = 1 << 9;
inline constexpr uint16_t kOnComplete = 1 << 10;
inline constexpr uint16_t kHasId = 1 << 11;
// Anything that runs user code while the tween plays: the per-frame fast path
// skips tweens with one of these.
inline constexpr uint16_t kCallsOut = kOnStart | kOnUpdate | kOnComplete;
}  // namespace tweenflag

// The per-frame state of one tween, kept in one contiguous array so a frame
// walks memory in order. Everything a plain Move or field tween needs is here;
// callbacks and ids live apart in TweenExtras.
struct TweenCore {
  // Start and end values: xyz for vectors, x for floats, xyzw for colours and
  // rotations (a Quat's x, y, z, w). Before the start `to` holds the value the
  // caller gave (the offset when relative).
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  // Seconds since the tween was made, delay included (for a tween inside a
  // sequence: the local time the sequence last set).
  double elapsed = 0.0;
  void* subject = nullptr;  // Transform* or float*, valid while target is alive
  ObjectHandle target;      // null: bound to no object
  float duration = 0.0f;
  float delay = 0.0f;
  float jumpPower = 0.0f;
  int32_t numJumps = 0;
  int32_t loops = 1;      // -1: endless
  uint32_t id = 0;        // slot, stable for the tween's life
  uint32_t sequence = 0;  // owning sequence's slot while nested
  TweenKind kind = TweenKind::Field;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  uint16_t flags = 0;
};

// Rotations travel in a Vec4 as (x, y, z, w).
inline Vec4 PackQuat(const Quat& q) {
  return Vec4(q.x, q.y, q.z, q.w);
}
inline Quat UnpackQuat(const Vec4& v) {
  return Quat(v.w, v.x, v.y, v.z);
}

// The value a transform or field tween's subject has now (not the setter
// kinds: their getters are user code the manager calls itself).
Vec4 ReadTweenSubject(const TweenCore& tween);

// Turns `to` into an absolute end value (relative, From) given the subject's
// value at the start, and fills in `from`.
void CaptureTweenStart(TweenCore& tween, const Vec4& current);

// The value of a started tween at progress t (0..1, before easing) of loop
// `loop` (0-based). Yoyo plays odd loops backward; Incremental shifts by the
// whole change per loop.
Vec4 TweenValueAt(const TweenCore& tween, int64_t loop, float t);

// Writes a value to a Transform or field subject (not the setter kinds).
void WriteTweenValue(const TweenCore& tween, const Vec4& value);

}  // namespace gf
