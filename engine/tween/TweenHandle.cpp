/*
 * Lets game code configure, query and end a tween through a handle of epoch, slot id and
 * generation. Each call looks up the current TweenManager and asks its Find for the record; with
 * no manager or a stale handle, settings change nothing and queries give false or 0. Settings
 * write straight into the tween's TweenCore or TweenExtras, and flag bits tell the manager which
 * extras are worth looking at. Ending a tween is passed on to the manager.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>
#include <utility>

#include "engine/tween/TweenManager.h"

namespace gf {
namespace {

using namespace tweenflag;

void SetFlag(TweenCore& c, uint16_t flag, bool on) {
  c.flags = on ? static_cast<uint16_t>(c.flags | flag) : static_cast<uint16_t>(c.flags & ~flag);
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this); c && c->kind != TweenKind::Sequence) c->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Fixed once the tween has started, because the manager subtracts the delay from `elapsed` to
  // get the time played; a later change would make the value jump.
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this); c && !(c->flags & kStarted))
      c->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) {
      // -5 becomes -1 (endless) and 0 becomes 1, so `loops` is either -1 or at least 1.
      c->loops = count < 0 ? -1 : std::max(1, count);
      c->loopType = type;
    }
  return *this;
}

TweenHandle& TweenHandle::SetId(int id) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) {
      TweenExtras& x = m->extras_[id_];
      x.intId = id;
      // kHasId is shared with string ids, so this tells an int id of 0 from having no int id.
      x.hasIntId = true;
      c->flags |= kHasId;
    }
  return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) {
      m->extras_[id_].stringId = std::move(id);
      c->flags |= kHasId;
    }
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) SetFlag(*c, kUnscaled, unscaled);
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  // At the start CaptureTweenStart turns `to` into an absolute value, so the flag has no meaning
  // after that.
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this);
        c && c->kind != TweenKind::Sequence && !(c->flags & kStarted))
      SetFlag(*c, kRelative, relative);
  return *this;
}

TweenHandle& TweenHandle::From() {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this);
        c && c->kind != TweenKind::Sequence && !(c->flags & kStarted))
      c->flags |= kFrom;
  return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) {
      // Tested before the move below, which leaves `callback` in an unspecified state. An empty
      // callback clears the bit, and the tween may use the fast path again.
      SetFlag(*c, kOnStart, static_cast<bool>(callback));
      m->extras_[id_].onStart = std::move(callback);
    }
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) {
      SetFlag(*c, kOnUpdate, static_cast<bool>(callback));
      m->extras_[id_].onUpdate = std::move(callback);
    }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this)) {
      SetFlag(*c, kOnComplete, static_cast<bool>(callback));
      m->extras_[id_].onComplete = std::move(callback);
    }
  return *this;
}

bool TweenHandle::IsActive() const {
  const TweenManager* m = TweenManager::Current();
  const TweenCore* c = m ? m->Find(*this) : nullptr;
  // A dead target is noticed by the manager only when it next reaches the tween, so it is checked
  // here as well.
  return c && m->TargetAlive(*c);
}

bool TweenHandle::IsPlaying() const {
  const TweenManager* m = TweenManager::Current();
  const TweenCore* c = m ? m->Find(*this) : nullptr;
  return c && !(c->flags & kPaused) && m->TargetAlive(*c);
}

void TweenHandle::Pause() {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this); c && !(c->flags & kNested)) c->flags |= kPaused;
}

void TweenHandle::Play() {
  if (TweenManager* m = TweenManager::Current())
    if (TweenCore* c = m->Find(*this); c && !(c->flags & kNested)) SetFlag(*c, kPaused, false);
}

void TweenHandle::Complete() {
  Kill(true);
}

void TweenHandle::Kill(bool complete) {
  TweenManager* m = TweenManager::Current();
  // CompleteNow and Kill index the slots by id without a check of their own, so a stale handle has
  // to stop here.
  if (!m || !m->Find(*this)) return;
  if (complete)
    m->CompleteNow(id_);
  else
    m->Kill(id_);
}

float TweenHandle::Elapsed() const {
  const TweenManager* m = TweenManager::Current();
  const TweenCore* c = m ? m->Find(*this) : nullptr;
  if (!c || !(c->flags & kStarted)) return 0.0f;
  // `elapsed` includes the delay: 1.5 with a delay of 0.5 reports 1.
  return static_cast<float>(std::max(0.0, c->elapsed - c->delay));
}

}  // namespace gf
