/*
 * Turns the chained calls that build a sequence into entries for the current TweenManager, which
 * owns the timeline; the handle itself holds just a TweenHandle. Calls that add items build a
 * SequenceEntry and pass it on with the tween, or with an empty handle when there is none.
 * Settings and event callbacks go to the wrapped handle instead. With no manager alive, adding
 * does nothing and the chain still continues.
 */
#include "engine/tween/SequenceHandle.h"

#include <algorithm>
#include <utility>

#include "engine/tween/TweenManager.h"

namespace gf {
namespace {

// The meaning of `at` depends on the entry: a start time for Place::Insert, a length for an
// interval, and a plain 0 for appended or joined items. Negative input becomes 0, so Insert(-0.5,
// tween) places the tween at the sequence's start.
SequenceEntry Entry(SequenceEntry::Kind kind, SequenceEntry::Place place, double at) {
  SequenceEntry e;
  e.kind = kind;
  e.place = place;
  e.at = std::max(0.0, at);
  return e;
}

}  // namespace

SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
  if (TweenManager* m = TweenManager::Current())
    m->AddToSequence(handle_, Entry(SequenceEntry::Kind::Tween, SequenceEntry::Place::Append, 0),
                     tween);
  return *this;
}

SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
  if (TweenManager* m = TweenManager::Current())
    m->AddToSequence(handle_, Entry(SequenceEntry::Kind::Tween, SequenceEntry::Place::Join, 0),
                     tween);
  return *this;
}

SequenceHandle& SequenceHandle::Insert(float seconds, TweenHandle tween) {
  if (TweenManager* m = TweenManager::Current())
    m->AddToSequence(
        handle_, Entry(SequenceEntry::Kind::Tween, SequenceEntry::Place::Insert, seconds), tween);
  return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (TweenManager* m = TweenManager::Current())
    m->AddToSequence(
        handle_, Entry(SequenceEntry::Kind::Interval, SequenceEntry::Place::Append, seconds), {});
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
  // The callback is moved into the entry only when a manager exists; otherwise it is destroyed
  // unused when the call returns.
  if (TweenManager* m = TweenManager::Current()) {
    SequenceEntry e = Entry(SequenceEntry::Kind::Callback, SequenceEntry::Place::Append, 0);
    e.callback = std::move(callback);
    m->AddToSequence(handle_, std::move(e), {});
  }
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float seconds, std::function<void()> callback) {
  if (TweenManager* m = TweenManager::Current()) {
    SequenceEntry e = Entry(SequenceEntry::Kind::Callback, SequenceEntry::Place::Insert, seconds);
    e.callback = std::move(callback);
    m->AddToSequence(handle_, std::move(e), {});
  }
  return *this;
}

// This and the setters below return the sequence rather than the inner handle, so Append or Join
// can still follow in the same chain.
SequenceHandle& SequenceHandle::SetDelay(float seconds) {
  handle_.SetDelay(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::SetLoops(int count, LoopType type) {
  handle_.SetLoops(count, type);
  return *this;
}

SequenceHandle& SequenceHandle::SetId(int id) {
  handle_.SetId(id);
  return *this;
}

SequenceHandle& SequenceHandle::SetId(std::string id) {
  handle_.SetId(std::move(id));
  return *this;
}

SequenceHandle& SequenceHandle::SetUpdate(bool unscaled) {
  handle_.SetUpdate(unscaled);
  return *this;
}

SequenceHandle& SequenceHandle::OnStart(std::function<void()> callback) {
  handle_.OnStart(std::move(callback));
  return *this;
}

SequenceHandle& SequenceHandle::OnUpdate(std::function<void()> callback) {
  handle_.OnUpdate(std::move(callback));
  return *this;
}

SequenceHandle& SequenceHandle::OnComplete(std::function<void()> callback) {
  handle_.OnComplete(std::move(callback));
  return *this;
}

float SequenceHandle::Duration() const {
  TweenManager* m = TweenManager::Current();
  // Find gives null for a handle it can't resolve, and a null manager takes the same path, so `m`
  // is valid whenever `c` is.
  TweenCore* c = m ? m->Find(handle_) : nullptr;
  if (!c || c->kind != TweenKind::Sequence) return 0.0f;
  // Until the sequence starts, items can still be added, so the layout is worked out again on each
  // call. After the start the timeline is fixed and the stored length is used as it is.
  if (!(c->flags & tweenflag::kStarted)) m->LayOut(handle_.id_, /*starting=*/false);
  return static_cast<float>(m->extras_[handle_.id_].sequenceLength);
}

}  // namespace gf
