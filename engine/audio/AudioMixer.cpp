/*
 * Turns a fixed array of voices into interleaved stereo. The play, stop and volume calls only edit
 * voice fields; the sound changes in Mix, which clears the buffer, has MixVoice add each occupied
 * slot, then runs Limit over the sum. A null clip marks a free slot. A fading voice holds its slot
 * until it falls silent, its clip ends or Start needs the room.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace gf {
namespace {

// Levels from outside (NaN, infinite or negative) are heard as silence.
float Level(float v) {
  return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// Identity below the threshold, then a tanh knee that approaches 1 and never
// reaches it; continuous in value and slope, so it adds no click.
float SoftClip(float x) {
  constexpr float k = AudioMixer::kLimitThreshold;
  if (!std::isfinite(x)) return 0.0f;
  const float a = std::fabs(x);
  if (a <= k) return x;
  // An input of 1.0 gives 0.9 + 0.1 × tanh(1), about 0.976; 1.2 gives about 0.9995.
  const float y = k + (1.0f - k) * std::tanh((a - k) / (1.0f - k));
  return x < 0 ? -y : y;
}

}  // namespace

// The steps are gain per frame: at 48000 Hz a full-scale ramp takes 1440 frames and a full-scale
// fade 384. The rate is a divisor here, so it must be above zero.
AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(sampleRate),
      rampStep_(1.0f / (kRampSeconds * static_cast<float>(sampleRate))),
      fadeStep_(1.0f / (kFadeSeconds * static_cast<float>(sampleRate))),
      attackCoefficient_(std::exp(-1.0f / (0.001f * static_cast<float>(sampleRate)))),
      releaseCoefficient_(std::exp(-1.0f / (0.15f * static_cast<float>(sampleRate)))) {}

AudioMixer::Voice& AudioMixer::Start(SourceId source, const AudioClip& clip, float scale,
                                     float sourceVolume) {
  int live = 0;
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    if (!v.clip || v.fading) continue;
    ++live;
    // A one-shot gives way before any source's own clip (the music).
    if (!oldest || (oldest->own && !v.own) || (oldest->own == v.own && v.serial < oldest->serial))
      oldest = &v;
  }
  if (live >= kVoiceLimit && oldest) {
    oldest->fading = true;
    ++stolen_;
  }

  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    // Every slot busy: cut the oldest fading voice short rather than refuse.
    if (v.fading && (!slot || v.serial < slot->serial)) slot = &v;
  }
  // At most 48 voices are live in 64 slots, so a full array has at least 16 fading ones and the
  // loop above has already chosen; this is a fallback.
  if (!slot) slot = oldest ? oldest : &voices_[0];

  Voice& voice = *slot;
  // Clears the position and flags left by the slot's last user. Gain is taken from Target() after
  // both levels are set, so the voice begins at its full level instead of ramping up from 0.
  voice = Voice{};
  voice.clip = &clip;
  voice.source = source;
  voice.scale = Level(scale);
  voice.sourceVolume = Level(sourceVolume);
  voice.gain = voice.Target();
  voice.serial = ++serial_;
  return voice;
}

void AudioMixer::PlayOneShot(SourceId source, const AudioClip& clip, float scale,
                             float sourceVolume) {
  if (clip.frames() == 0) return;
  Start(source, clip, scale, sourceVolume);
}

void AudioMixer::Play(SourceId source, const AudioClip& clip, bool loop, float sourceVolume) {
  // Fading the old clip before Start takes it out of the live count, so a restart at the limit
  // need not steal another voice.
  for (Voice& v : voices_)
    if (v.clip && v.own && v.source == source) v.fading = true;
  // An empty clip still ends the old one but gets no voice: looping over length 0 would wrap to
  // position 0 and read past the data.
  if (clip.frames() == 0) return;
  Voice& voice = Start(source, clip, 1.0f, sourceVolume);
  voice.loop = loop;
  voice.own = true;
}

void AudioMixer::Stop(SourceId source) {
  for (Voice& v : voices_)
    if (v.clip && v.source == source) v.fading = true;
}

void AudioMixer::SetSourceVolume(SourceId source, float volume) {
  for (Voice& v : voices_) {
    if (!v.clip || v.source != source) continue;
    v.sourceVolume = Level(volume);
    if (v.fresh) v.gain = v.Target();
  }
}

void AudioMixer::StopAll() {
  for (Voice& v : voices_)
    if (v.clip) v.fading = true;
}

int AudioMixer::voicesPlaying() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.clip && !v.fading; }));
}

bool AudioMixer::IsPlaying(SourceId source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.clip && v.own && !v.fading && v.source == source;
  });
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  for (Voice& v : voices_)
    if (v.clip) MixVoice(v, out, frames);
  Limit(out, frames);
  framesMixed_ += static_cast<uint64_t>(frames);
}

void AudioMixer::MixVoice(Voice& voice, float* out, int frames) {
  const AudioClip& clip = *voice.clip;
  const float* data = clip.samples.data();
  const size_t length = clip.frames();
  const bool stereo = clip.channels == 2;
  const float target = voice.Target();
  const float step = voice.fading ? fadeStep_ : rampStep_;
  float gain = voice.gain;
  size_t position = voice.position;
  voice.fresh = false;

  for (int i = 0; i < frames; ++i) {
    // The end is noticed on the following frame, so a clip that finishes exactly with the buffer
    // still counts as playing until the next Mix.
    if (position >= length) {
      if (!voice.loop) {
        voice.clip = nullptr;
        return;
      }
      position = 0;
    }
    // Linear ramps: a volume change or a stop never jumps, so never clicks.
    if (gain < target)
      gain = std::min(gain + step, target);
    else if (gain > target)
      gain = std::max(gain - step, target);
    if (voice.fading && gain <= 0.0f) {
      voice.clip = nullptr;
      return;
    }
    const float left = stereo ? data[position * 2] : data[position];
    const float right = stereo ? data[position * 2 + 1] : left;
    float* frame = out + static_cast<size_t>(i) * 2;
    frame[0] += left * gain;
    frame[1] += right * gain;
    ++position;
  }
  voice.gain = gain;
  voice.position = position;
}

void AudioMixer::Limit(float* out, int frames) {
  // Peak follower with a 1 ms attack and a 150 ms release; what the short
  // attack lets through, the soft clip rounds off.
  for (int i = 0; i < frames; ++i) {
    float& left = out[static_cast<size_t>(i) * 2];
    float& right = out[static_cast<size_t>(i) * 2 + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float c = peak > envelope_ ? attackCoefficient_ : releaseCoefficient_;
    // Keeps the fraction c of the distance to the peak. At 48000 Hz the attack keeps about 0.979
    // per frame, closing some 63% of the gap in 48 frames.
    envelope_ = peak + c * (envelope_ - peak);
    // A NaN would otherwise feed into each later envelope value and never clear.
    if (!std::isfinite(envelope_)) envelope_ = 0;
    // Both channels share one gain, which keeps the stereo balance. A settled envelope of 1.8
    // gives 0.5, bringing that peak to 0.9.
    const float gain = envelope_ > kLimitThreshold ? kLimitThreshold / envelope_ : 1.0f;
    left = SoftClip(left * gain);
    right = SoftClip(right * gain);
  }
}

}  // namespace gf
