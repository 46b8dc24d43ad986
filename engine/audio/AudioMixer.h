#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace gf {

// Sums the voices of every source into one stereo stream: per-source volume
// with click-free gain ramps, voice stealing, and a master limiter with a
// soft clip so the output never leaves [-1, 1].
//
// Knows no device and no thread. Its owner serialises every call (the SDL
// backend holds the device lock around each); Mix runs on the audio thread.
// Nothing allocates after construction. Clips are played at their own frame
// rate, which must be the mixer's, and must outlive the voices that play
// them (the clip library outlives the backend).
class AudioMixer {
 public:
  using SourceId = uint32_t;

  static constexpr int kVoiceLimit = 48;  // heard at once; the oldest one-shot gives way
  static constexpr int kVoiceSlots = kVoiceLimit + 16;  // room for voices still fading out
  static constexpr float kRampSeconds = 0.03f;    // a full-scale volume change takes this long
  static constexpr float kFadeSeconds = 0.008f;   // a stopped or stolen voice fades this fast
  static constexpr float kLimitThreshold = 0.9f;  // the limiter and the soft clip start here

  explicit AudioMixer(int sampleRate);

  // Plays `clip` once on `source` at scale × sourceVolume, over whatever the
  // source already plays. Negative, infinite or NaN levels count as 0.
  void PlayOneShot(SourceId source, const AudioClip& clip, float scale, float sourceVolume);
  // The source's own clip: starts it from the beginning, fading out the one
  // it played before; loops until stopped when `loop`.
  void Play(SourceId source, const AudioClip& clip, bool loop, float sourceVolume);
  // Fades out every voice of the source (its own clip and its one-shots).
  void Stop(SourceId source);
  // Ramps every voice of the source to the new volume (0 for mute); voices
  // that have not sounded yet take it at once.
  void SetSourceVolume(SourceId source, float volume);
  void StopAll();

  // Writes `frames` interleaved stereo frames (left, right) over `out`.
  void Mix(float* out, int frames);

  int sampleRate() const { return sampleRate_; }
  // Voices sounding, not counting those fading out.
  int voicesPlaying() const;
  // Whether the source's own clip (from Play) is still sounding.
  bool IsPlaying(SourceId source) const;
  uint64_t voicesStolen() const { return stolen_; }
  uint64_t framesMixed() const { return framesMixed_; }

 private:
  struct Voice {
    const AudioClip* clip = nullptr;  // null: the slot is free
    SourceId source = 0;
    size_t position = 0;  // frames
    float scale = 1;
    float sourceVolume = 1;
    float gain = 0;
    uint64_t serial = 0;  // start order, for stealing the oldest
    bool loop = false;
    bool own = false;  // the source's own clip rather than a one-shot
    bool fading = false;
    bool fresh = true;  // not mixed yet

    float Target() const { return fading ? 0.0f : scale * sourceVolume; }
  };

  Voice& Start(SourceId source, const AudioClip& clip, float scale, float sourceVolume);
  void MixVoice(Voice& voice, float* out, int frames);
  void Limit(float* out, int frames);

  int sampleRate_;
  float rampStep_;
  float fadeStep_;
  float attackCoefficient_;
  float releaseCoefficient_;
  float envelope_ = 0;
  uint64_t serial_ = 0;
  uint64_t stolen_ = 0;
  uint64_t framesMixed_ = 0;
  std::array<Voice, kVoiceSlots> voices_{};
};

}  // namespace gf
