#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"

namespace gf {

// Turns a sound description into PCM. Deterministic: the same description
// and rate give the same samples on every run.
class SoundSynthesizer {
 public:
  // `sound` must have passed SoundBank::Validate; `sampleRate` in Hz
  // (8000..192000). The clip is mono unless the sound is stereo, its peak
  // at most 0.99 (louder data is scaled down, never clipped).
  static AudioClip Render(const SoundDef& sound, int sampleRate);

  // Frames in one beat and in the whole loop of a looping sound at that
  // rate: a loop is always a whole number of equal beats.
  static int64_t BeatFrames(const SoundDef& sound, int sampleRate);
  static int64_t LoopFrames(const SoundDef& sound, int sampleRate);

  static constexpr float kPeakCeiling = 0.99f;
};

}  // namespace gf
