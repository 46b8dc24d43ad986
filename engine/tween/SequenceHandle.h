#pragma once

#include <functional>
#include <string>

#include "engine/tween/TweenHandle.h"

namespace gf {

// A checked reference to a sequence: a timeline of tweens, intervals and
// callbacks played as one tween. Build it in the frame it is made; it starts
// on its first update, and from then on its timeline is fixed (later Append,
// Join, Insert and callback calls are refused with a warning).
//
// Tweens given to a sequence must be fresh (not yet started, in no other
// sequence); the sequence then drives them, and each captures its start
// values when the sequence first reaches it. Their own delay and loops are
// part of their length on the timeline, read when the sequence starts
// (changing them later does not move the tween on the timeline). Endless
// tweens play once inside a sequence. A tween whose target dies is skipped;
// the sequence goes on. Callbacks fire when the sequence passes their time
// playing forward. Incremental loops of a sequence play as Restart.
//
// A SequenceHandle converts to a TweenHandle, so the tween:: control
// functions and handle members work on it too.
class SequenceHandle {
 public:
  SequenceHandle() = default;

  // Adds the tween at the end of the timeline.
  SequenceHandle& Append(TweenHandle tween);
  // Adds the tween at the start time of the item added last.
  SequenceHandle& Join(TweenHandle tween);
  // Adds the tween at `seconds` from the sequence's start.
  SequenceHandle& Insert(float seconds, TweenHandle tween);
  // Adds `seconds` of nothing at the end.
  SequenceHandle& AppendInterval(float seconds);
  // Adds a call at the end of the timeline, or at `seconds`.
  SequenceHandle& AppendCallback(std::function<void()> callback);
  SequenceHandle& InsertCallback(float seconds, std::function<void()> callback);

  SequenceHandle& SetDelay(float seconds);
  SequenceHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  SequenceHandle& SetId(int id);
  SequenceHandle& SetId(std::string id);
  SequenceHandle& SetUpdate(bool unscaled);
  SequenceHandle& OnStart(std::function<void()> callback);
  SequenceHandle& OnUpdate(std::function<void()> callback);
  SequenceHandle& OnComplete(std::function<void()> callback);

  bool IsActive() const { return handle_.IsActive(); }
  bool IsPlaying() const { return handle_.IsPlaying(); }
  void Pause() { handle_.Pause(); }
  void Play() { handle_.Play(); }
  // Completing a sequence plays the rest of its timeline at once: every
  // tween lands on its end value and the callbacks on the way run.
  void Complete() { handle_.Complete(); }
  void Kill(bool complete = false) { handle_.Kill(complete); }
  float Elapsed() const { return handle_.Elapsed(); }
  // Length of one loop of the timeline in seconds, as it stands now.
  float Duration() const;

  bool IsNull() const { return handle_.IsNull(); }
  operator TweenHandle() const { return handle_; }

 private:
  friend class TweenManager;
  explicit SequenceHandle(TweenHandle handle) : handle_(handle) {}

  TweenHandle handle_;
};

}  // namespace gf
