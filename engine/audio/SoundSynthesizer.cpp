#include "engine/audio/SoundSynthesizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/NoteName.h"

namespace gf {
namespace {

constexpr double kPi = 3.14159265358979323846;

// sin(2π·phase) for phase in [0, 1): a Taylor polynomial on a folded quarter
// wave (error below 4e-6), several times cheaper than std::sin per sample.
inline float SinCycle(float phase) {
  float q = phase - 0.5f;  // sin(2πp) = -sin(2πq)
  if (q > 0.25f)
    q = 0.5f - q;
  else if (q < -0.25f)
    q = -0.5f - q;
  const float x = q * 6.28318531f;
  const float x2 = x * x;
  return -x *
         (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880)))));
}

// One cycle of sine for the oscillators, read with linear interpolation
// (error about 1e-6): cheaper still than the polynomial, and the sine voices
// (pads) are the bulk of the music's samples.
constexpr int kSineTableSize = 4096;
const float* SineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kSineTableSize + 1);
    for (int i = 0; i <= kSineTableSize; ++i)
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTableSize));
    return t;
  }();
  return table.data();
}

// Smooths the step of a naive saw or square, which would otherwise alias into
// audible whistles at high pitches.
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// ADSR with a linear attack and quadratic decay and release, which sound
// natural and end exactly at zero. Applied a segment at a time: no branch or
// division per sample.
class Envelope {
 public:
  Envelope(const ToneDef& tone, int64_t onFrames, int rate)
      : attack_(std::max<int64_t>(1, std::llround(std::max(tone.attack, 0.001f) * rate))),
        decay_(std::max<int64_t>(1, std::llround(tone.decay * rate))),
        release_(std::max<int64_t>(1, std::llround(std::max(tone.release, 0.003f) * rate))),
        on_(onFrames),
        sustain_(tone.sustain) {}

  int64_t frames() const { return on_ + release_; }

  // Multiplies the first `frames` samples by gain × the envelope.
  void Apply(float* s, int64_t frames, float gain) const {
    int64_t i = 0;
    const int64_t attackEnd = std::min(attack_, on_);
    const float attackStep = 1.0f / static_cast<float>(attack_);
    for (; i < attackEnd && i < frames; ++i) s[i] *= gain * static_cast<float>(i) * attackStep;
    const int64_t decayEnd = std::min(attack_ + decay_, on_);
    const float decayStep = 1.0f / static_cast<float>(decay_);
    for (; i < decayEnd && i < frames; ++i) {
      const float u = 1.0f - static_cast<float>(i - attack_) * decayStep;
      s[i] *= gain * (sustain_ + (1.0f - sustain_) * u * u);
    }
    for (; i < on_ && i < frames; ++i) s[i] *= gain * sustain_;
    const float off = gain * Held(on_);
    const float releaseStep = 1.0f / static_cast<float>(release_);
    for (; i < frames; ++i) {
      const float r = std::max(0.0f, 1.0f - static_cast<float>(i - on_) * releaseStep);
      s[i] *= off * r * r;
    }
  }

 private:
  float Held(int64_t i) const {
    if (i < attack_) return static_cast<float>(i) / static_cast<float>(attack_);
    if (i < attack_ + decay_) {
      const float u = 1.0f - static_cast<float>(i - attack_) / static_cast<float>(decay_);
      return sustain_ + (1.0f - sustain_) * u * u;
    }
    return sustain_;
  }

  int64_t attack_, decay_, release_, on_;
  float sustain_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff
// sweeps, at any resonance we allow. The three responses are one weighted
// sum, so the per-sample loop has no branch on the mode.
class Filter {
 public:
  Filter(FilterMode mode, float q) : k_(1.0f / q) {
    switch (mode) {
      case FilterMode::LowPass:
        m0_ = 0, m1_ = 0, m2_ = 1;
        break;
      case FilterMode::BandPass:
        m0_ = 0, m1_ = k_, m2_ = 0;
        break;  // unity gain at the centre
      case FilterMode::HighPass:
        m0_ = 1, m1_ = -k_, m2_ = -1;
        break;
      case FilterMode::None:
        m0_ = 1, m1_ = 0, m2_ = 0;
        break;
    }
  }

  void SetCutoff(float cutoff, int rate) {
    cutoff = std::min(cutoff, 0.45f * static_cast<float>(rate));
    const float g = static_cast<float>(std::tan(kPi * cutoff / rate));
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  float Process(float v0) {
    const float v3 = v0 - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return m0_ * v0 + m1_ * v1 + m2_ * v2;
  }

 private:
  float k_;
  float m0_ = 1, m1_ = 0, m2_ = 0;
  float a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
};

template <Waveform W>
struct Oscillator {
  float phase = 0;
  float duty = 0.5f;
  uint32_t noise = 1;
  const float* sine = SineTable();

  float Next(float dt) {
    float s = 0;
    if constexpr (W == Waveform::Sine) {
      const float x = phase * kSineTableSize;
      const int i = static_cast<int>(x);
      s = sine[i] + (x - static_cast<float>(i)) * (sine[i + 1] - sine[i]);
    } else if constexpr (W == Waveform::Triangle) {
      s = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    } else if constexpr (W == Waveform::Saw) {
      s = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    } else if constexpr (W == Waveform::Square) {
      float fall = phase + 1.0f - duty;
      if (fall >= 1.0f) fall -= 1.0f;
      s = (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(fall, dt);
    } else {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      return static_cast<float>(static_cast<int32_t>(noise)) * (1.0f / 2147483648.0f);
    }
    phase += dt;
    if (phase >= 1.0f) phase -= 1.0f;
    return s;
  }
};

constexpr int kControlFrames = 16;  // vibrato and filter sweeps update this often

struct Note {
  int64_t startFrame = 0;
  float frequency = 440;
  double onSeconds = 0.1;
  uint32_t noiseSeed = 1;
};

// The raw oscillator with its pitch sweep and vibrato, one sample a frame.
template <Waveform W>
void Oscillate(const ToneDef& tone, const Note& note, int rate, float* out, int64_t frames) {
  Oscillator<W> osc;
  osc.duty = tone.duty;
  osc.noise = note.noiseSeed | 1u;
  const double sweepSeconds = tone.sweepTime > 0 ? tone.sweepTime : note.onSeconds;
  const int64_t sweepFrames =
      tone.pitchEnd != 1.0f ? std::max<int64_t>(1, std::llround(sweepSeconds * rate)) : 0;
  const float sweepPerFrame = static_cast<float>(
      std::pow(static_cast<double>(tone.pitchEnd), 1.0 / std::max<int64_t>(1, sweepFrames)));
  const float invRate = 1.0f / static_cast<float>(rate);
  const float vibratoStep = tone.vibratoRate * invRate * kControlFrames;
  float frequency = note.frequency;
  float vibratoPhase = 0;

  for (int64_t block = 0; block < frames; block += kControlFrames) {
    const int64_t n = std::min<int64_t>(kControlFrames, frames - block);
    float vibrato = 1.0f;
    if (tone.vibratoDepth > 0) {
      vibrato = std::exp2(tone.vibratoDepth / 12.0f * SinCycle(vibratoPhase));
      vibratoPhase += vibratoStep;
      vibratoPhase -= std::floor(vibratoPhase);
    }
    for (int64_t j = 0; j < n; ++j) {
      out[block + j] = osc.Next(std::min(frequency * vibrato * invRate, 0.5f));
      if (block + j < sweepFrames) frequency *= sweepPerFrame;
    }
  }
}

// Where notes go: a mono or stereo buffer, either a plain one that ends
// (effects) or a ring (loops) where the tail of a late note sounds again at
// the start.
struct Target {
  std::vector<float>& samples;
  int channels;
  int64_t frames;
  bool ring;
};

// Renders one note into `scratch` (reused between notes, so rendering a
// loop allocates only for its longest note) and adds it to the target.
void RenderNote(const Target& out, const ToneDef& tone, const Note& note, int rate,
                std::vector<float>& scratch) {
  const int64_t onFrames = std::max<int64_t>(1, std::llround(note.onSeconds * rate));
  const Envelope envelope(tone, onFrames, rate);
  int64_t frames = envelope.frames();
  if (!out.ring) frames = std::min(frames, out.frames - note.startFrame);
  if (frames <= 0) return;
  if (scratch.size() < static_cast<size_t>(frames)) scratch.resize(static_cast<size_t>(frames));
  float* s = scratch.data();

  switch (tone.wave) {
    case Waveform::Sine:
      Oscillate<Waveform::Sine>(tone, note, rate, s, frames);
      break;
    case Waveform::Triangle:
      Oscillate<Waveform::Triangle>(tone, note, rate, s, frames);
      break;
    case Waveform::Square:
      Oscillate<Waveform::Square>(tone, note, rate, s, frames);
      break;
    case Waveform::Saw:
      Oscillate<Waveform::Saw>(tone, note, rate, s, frames);
      break;
    case Waveform::Noise:
      Oscillate<Waveform::Noise>(tone, note, rate, s, frames);
      break;
  }

  if (tone.filter != FilterMode::None) {
    Filter filter(tone.filter, tone.resonance);
    filter.SetCutoff(tone.cutoff, rate);
    // Exponential sweep over the note-on time, one step a control block.
    const bool sweeps = tone.cutoffEnd > 0 && tone.cutoffEnd != tone.cutoff;
    const double blocks = std::max(1.0, static_cast<double>(onFrames) / kControlFrames);
    const float perBlock =
        sweeps ? static_cast<float>(
                     std::pow(static_cast<double>(tone.cutoffEnd) / tone.cutoff, 1.0 / blocks))
               : 1.0f;
    float cutoff = tone.cutoff;
    for (int64_t block = 0; block < frames; block += kControlFrames) {
      if (sweeps && block > 0 && block <= onFrames) {
        cutoff *= perBlock;
        filter.SetCutoff(cutoff, rate);
      }
      const int64_t n = std::min<int64_t>(kControlFrames, frames - block);
      for (int64_t j = 0; j < n; ++j) s[block + j] = filter.Process(s[block + j]);
    }
  }

  envelope.Apply(s, frames, tone.volume);
  if (tone.tremoloDepth > 0) {
    const float step = tone.tremoloRate / static_cast<float>(rate);
    float phase = 0;
    for (int64_t i = 0; i < frames; ++i) {
      s[i] *= 1.0f - tone.tremoloDepth * 0.5f * (1.0f - SinCycle(phase));
      phase += step;
      if (phase >= 1.0f) phase -= 1.0f;
    }
  }

  // Balance panning: the centre keeps full level on both sides.
  const float left = out.channels == 2 ? std::min(1.0f, 1.0f - tone.pan) : 1.0f;
  const float right = out.channels == 2 ? std::min(1.0f, 1.0f + tone.pan) : 1.0f;
  int64_t at = out.ring ? note.startFrame % out.frames : note.startFrame;
  for (int64_t done = 0; done < frames;) {
    const int64_t n = std::min(frames - done, out.frames - at);
    float* d = out.samples.data() + at * out.channels;
    const float* from = s + done;
    if (out.channels == 2) {
      for (int64_t i = 0; i < n; ++i) {
        d[i * 2] += from[i] * left;
        d[i * 2 + 1] += from[i] * right;
      }
    } else {
      for (int64_t i = 0; i < n; ++i) d[i] += from[i];
    }
    done += n;
    at = 0;  // only a ring gets here with frames left
  }
}

float Pitch(const std::string& name, float frequency) {
  if (name.empty()) return frequency;
  const auto hz = NoteFrequency(name);
  assert(hz && "notes are checked when the sound bank loads");
  return hz ? *hz : frequency;
}

uint32_t NoiseSeed(int seed, size_t voice, size_t copy) {
  return static_cast<uint32_t>(seed) * 0x9E3779B1u + static_cast<uint32_t>(voice) * 0x85EBCA6Bu +
         static_cast<uint32_t>(copy) * 0xC2B2AE35u;
}

void RenderTones(const Target& out, const SoundDef& sound, int rate, std::vector<float>& scratch) {
  for (size_t v = 0; v < sound.tones.size(); ++v) {
    const ToneDef& tone = sound.tones[v];
    const size_t copies = std::max<size_t>(1, tone.notes.size());
    for (size_t c = 0; c < copies; ++c) {
      Note note;
      note.startFrame = std::llround(
          (static_cast<double>(tone.start) + static_cast<double>(tone.step) * c) * rate);
      note.frequency = tone.notes.empty() ? Pitch(tone.note, tone.frequency)
                                          : Pitch(tone.notes[c], tone.frequency);
      note.onSeconds = tone.length;
      note.noiseSeed = NoiseSeed(sound.seed, v, c);
      RenderNote(out, tone, note, rate, scratch);
    }
  }
}

void RenderTracks(const Target& out, const SoundDef& sound, int rate, int64_t beatFrames,
                  std::vector<float>& scratch) {
  const int beats = sound.bars * sound.beatsPerBar;
  for (size_t t = 0; t < sound.tracks.size(); ++t) {
    const TrackDef& track = sound.tracks[t];
    const std::vector<std::string> steps = PatternSteps(track);
    if (steps.empty()) continue;
    const int64_t totalSteps = static_cast<int64_t>(beats) * track.stepsPerBeat;
    // Integer step starts: every beat begins on the same frame whatever the
    // subdivision, so tracks never drift apart over the loop.
    auto stepFrame = [&](int64_t s) { return s * beatFrames / track.stepsPerBeat; };
    const auto stepAt = [&](int64_t s) -> const std::string& {
      return steps[static_cast<size_t>(s) % steps.size()];
    };

    for (int64_t s = 0; s < totalSteps; ++s) {
      const std::string& step = stepAt(s);
      if (step == "-" || step == ".") continue;
      int64_t end = s + 1;
      while (end < totalSteps && stepAt(end) == "-") ++end;

      Note note;
      note.startFrame = stepFrame(s);
      note.onSeconds = static_cast<double>(stepFrame(end) - stepFrame(s)) / rate * track.gate;
      note.noiseSeed = NoiseSeed(sound.seed, 1000 + t, static_cast<size_t>(s));
      if (step == "x") {
        note.frequency = Pitch(track.instrument.note, track.instrument.frequency);
        RenderNote(out, track.instrument, note, rate, scratch);
        continue;
      }
      std::stringstream chord(step);
      std::string name;
      while (std::getline(chord, name, '+')) {
        note.frequency = Pitch(name, track.instrument.frequency);
        RenderNote(out, track.instrument, note, rate, scratch);
      }
    }
  }
}

// Feed-forward echoes of the dry sound (no feedback loop, so nothing can
// build up); in a ring they wrap like the notes do.
void AddEchoes(const Target& out, const SoundDef& sound, int rate) {
  if (sound.echoes <= 0) return;
  const std::vector<float> dry = out.samples;
  const int64_t delay = std::max<int64_t>(1, std::llround(sound.echoDelay * rate));
  const int64_t total = out.frames;
  float gain = 1;
  for (int k = 1; k <= sound.echoes; ++k) {
    gain *= sound.echoFeedback;
    const int64_t offset = delay * k;
    for (int64_t i = 0; i < total; ++i) {
      int64_t from = i - offset;
      if (from < 0) {
        if (!out.ring) continue;
        from = ((from % total) + total) % total;
      }
      for (int c = 0; c < out.channels; ++c)
        out.samples[static_cast<size_t>(i * out.channels + c)] +=
            gain * dry[static_cast<size_t>(from * out.channels + c)];
    }
  }
}

}  // namespace

int64_t SoundSynthesizer::BeatFrames(const SoundDef& sound, int sampleRate) {
  return std::max<int64_t>(1, std::llround(60.0 * sampleRate / sound.tempo));
}

int64_t SoundSynthesizer::LoopFrames(const SoundDef& sound, int sampleRate) {
  return static_cast<int64_t>(sound.bars) * sound.beatsPerBar * BeatFrames(sound, sampleRate);
}

AudioClip SoundSynthesizer::Render(const SoundDef& sound, int sampleRate) {
  AudioClip clip;
  clip.sampleRate = sampleRate;
  clip.channels = sound.stereo ? 2 : 1;
  clip.loop = sound.loops();

  int64_t frames = 0;
  if (sound.loops()) {
    frames = LoopFrames(sound, sampleRate);
  } else {
    // A little room past the last release: very short releases are
    // lengthened to a few milliseconds so no tone ends in a click.
    frames = std::llround(sound.EffectSeconds() * sampleRate) + sampleRate / 200;
  }
  frames = std::max<int64_t>(1, frames);
  clip.samples.assign(static_cast<size_t>(frames * clip.channels), 0.0f);

  const Target out{clip.samples, clip.channels, frames, sound.loops()};
  std::vector<float> scratch;
  RenderTones(out, sound, sampleRate, scratch);
  if (sound.loops()) RenderTracks(out, sound, sampleRate, BeatFrames(sound, sampleRate), scratch);
  AddEchoes(out, sound, sampleRate);

  float peak = 0;
  for (float& s : clip.samples) {
    s *= sound.volume;
    peak = std::max(peak, std::fabs(s));
  }
  if (peak > kPeakCeiling) {
    const float scale = kPeakCeiling / peak;
    for (float& s : clip.samples) s *= scale;
  }
  return clip;
}

}  // namespace gf
