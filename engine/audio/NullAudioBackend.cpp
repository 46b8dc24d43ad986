/*
 * Stands in for a real output by recording requests in maps and counters. Sources are keyed by
 * audio id, so no pointer to one is kept. Playing requests pass through Known, which applies the
 * name check, and volumes are noted even when the clip is refused.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"

namespace gf {

bool NullAudioBackend::Known(std::string_view clip) {
  if (clip.empty()) return false;
  // Without a library, every non-empty name is accepted. The counter rises on each unknown
  // request, although Resolve logs a name only once.
  if (clips_ && !clips_->Resolve(clip)) {
    ++unknownClips_;
    return false;
  }
  return true;
}

void NullAudioBackend::PlayOneShot(const AudioSource& source, std::string_view clip, float volume) {
  volumes_[source.audioId()] = source.EffectiveVolume(1.0f);
  // Known runs first, so an unknown name is counted even while paused or at level 0. The negated
  // comparison also rejects a NaN volume.
  if (!Known(clip) || paused_ || !(volume > 0.0f)) return;
  auto it = oneShots_.find(clip);
  if (it == oneShots_.end()) it = oneShots_.emplace(std::string(clip), 0).first;
  ++it->second;
  ++totalOneShots_;
  lastOneShot_.assign(clip);
  lastOneShotVolume_ = volume;
}

void NullAudioBackend::Play(const AudioSource& source) {
  volumes_[source.audioId()] = source.EffectiveVolume(1.0f);
  // An empty or unknown clip ends whatever the source played before. No time passes here, so a
  // clip that does not loop also stays listed until Stop.
  if (Known(source.clip))
    playing_.insert(source.audioId());
  else
    playing_.erase(source.audioId());
}

void NullAudioBackend::Stop(const AudioSource& source) {
  playing_.erase(source.audioId());
}

void NullAudioBackend::Refresh(const AudioSource& source) {
  volumes_[source.audioId()] = source.EffectiveVolume(1.0f);
}

int NullAudioBackend::oneShotCount(std::string_view clip) const {
  const auto it = oneShots_.find(clip);
  return it == oneShots_.end() ? 0 : it->second;
}

bool NullAudioBackend::IsPlaying(const AudioSource& source) const {
  return playing_.count(source.audioId()) > 0;
}

float NullAudioBackend::SourceVolume(const AudioSource& source) const {
  const auto it = volumes_.find(source.audioId());
  return it == volumes_.end() ? source.EffectiveVolume(1.0f) : it->second;
}

}  // namespace gf
