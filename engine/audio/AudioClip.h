#pragma once

#include <cstddef>
#include <vector>

namespace gf {

// A synthesized sound held in memory: 32-bit float PCM, interleaved when
// stereo. Samples stay within [-1, 1]. Read-only once built, so the mixer's
// thread may read it while the main thread looks clips up.
struct AudioClip {
  int sampleRate = 48000;  // frames per second
  int channels = 1;        // 1 (mono) or 2 (stereo, left first)
  bool loop = false;       // authored to loop seamlessly (music)
  std::vector<float> samples;

  size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

}  // namespace gf
