/*
 * Keeps a source's own state and forwards each request to whichever backend is current at that
 * moment. Without one the state still changes but nothing sounds, and nothing here replays the
 * request later.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"

namespace gf {

void AudioSource::Start() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
  // playing_ records the request, not the sound: a clip that ends by itself leaves it true. A
  // source that only fired one-shots skips Stop here.
  if (playing_) Stop();
}

void AudioSource::Play() {
  playing_ = true;
  if (auto* b = AudioBackend::Current()) b->Play(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  if (auto* b = AudioBackend::Current()) b->Stop(*this);
}

float AudioSource::EffectiveVolume(float volumeScale) const {
  // Only the source's volume is capped at 1; the scale is not, so volume 0.5 at scale 3 gives 1.5.
  return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  // Recorded before the mute check, so a muted request still counts, with level 0.
  ++oneShots_;
  lastOneShot_ = clipName;
  lastOneShotVolume_ = EffectiveVolume(volumeScale);
  if (mute || clipName.empty()) return;
  if (auto* b = AudioBackend::Current()) b->PlayOneShot(*this, clipName, lastOneShotVolume_);
}

void AudioSource::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (auto* b = AudioBackend::Current()) b->Refresh(*this);
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (auto* b = AudioBackend::Current()) b->Refresh(*this);
}

void AudioSource::Reflect(Reflector& r) {
  GF_FIELD(r, clip);
  GF_FIELD(r, volume);
  GF_FIELD(r, mute);
  GF_FIELD(r, loop);
  GF_FIELD(r, playOnAwake);
}

GF_REGISTER_COMPONENT(AudioSource);

}  // namespace gf
