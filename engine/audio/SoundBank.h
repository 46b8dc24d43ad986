#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflector.h"

namespace gf {

enum class Waveform { Sine = 0, Triangle = 1, Square = 2, Saw = 3, Noise = 4 };
enum class FilterMode { None = 0, LowPass = 1, HighPass = 2, BandPass = 3 };

template <>
struct EnumNames<Waveform> {
  static constexpr std::array<const char*, 5> names{"sine", "triangle", "square", "saw", "noise"};
};
template <>
struct EnumNames<FilterMode> {
  static constexpr std::array<const char*, 4> names{"none", "lowpass", "highpass", "bandpass"};
};

// One synthesized voice: an oscillator shaped by an ADSR envelope, with an
// optional pitch sweep, vibrato, tremolo and resonant filter. Times are in
// seconds, pitches in Hz (or note names), levels linear.
struct ToneDef {
  Waveform wave = Waveform::Sine;
  std::string note;          // "A4"; when empty, `frequency` is used
  float frequency = 440.0f;  // Hz; noise ignores pitch
  // Several copies of the tone, one per note, each `step` seconds after the
  // previous: 0 makes a chord, more an arpeggio. Replaces `note`.
  std::vector<std::string> notes;
  float step = 0.0f;

  float start = 0.0f;   // seconds after the sound starts
  float length = 0.1f;  // seconds from note-on to the start of the release
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;  // 0..1, level held after the decay
  float release = 0.05f;
  float volume = 0.5f;  // peak level of this voice
  float pan = 0.0f;     // -1 left .. 1 right; stereo sounds only

  float pitchEnd = 1.0f;      // frequency ratio reached at the end of the sweep
  float sweepTime = 0.0f;     // seconds the sweep takes; 0 = the tone's length
  float duty = 0.5f;          // square: fraction of the cycle spent high
  float vibratoRate = 0.0f;   // Hz
  float vibratoDepth = 0.0f;  // semitones either way
  float tremoloRate = 0.0f;   // Hz
  float tremoloDepth = 0.0f;  // 0..1 of the level

  FilterMode filter = FilterMode::None;
  float cutoff = 2000.0f;    // Hz (centre frequency for band-pass)
  float cutoffEnd = 0.0f;    // Hz reached at the end of the note; 0 = no sweep
  float resonance = 0.707f;  // Q

  void Reflect(Reflector& r) {
    GF_FIELD(r, wave);
    GF_FIELD(r, note);
    GF_FIELD(r, frequency);
    GF_FIELD(r, notes);
    GF_FIELD(r, step);
    GF_FIELD(r, start);
    GF_FIELD(r, length);
    GF_FIELD(r, attack);
    GF_FIELD(r, decay);
    GF_FIELD(r, sustain);
    GF_FIELD(r, release);
    GF_FIELD(r, volume);
    GF_FIELD(r, pan);
    GF_FIELD(r, pitchEnd);
    GF_FIELD(r, sweepTime);
    GF_FIELD(r, duty);
    GF_FIELD(r, vibratoRate);
    GF_FIELD(r, vibratoDepth);
    GF_FIELD(r, tremoloRate);
    GF_FIELD(r, tremoloDepth);
    GF_FIELD(r, filter);
    GF_FIELD(r, cutoff);
    GF_FIELD(r, cutoffEnd);
    GF_FIELD(r, resonance);
  }
};

// A line of music: an instrument and its notes on a step grid. Pattern
// entries are read as one run of space-separated steps, repeated to fill the
// loop: a note ("C4"), a chord ("C4+E4+G4"), "x" (the instrument's own
// pitch, for drums), "-" (hold the previous note) or "." (rest).
struct TrackDef {
  ToneDef instrument;  // its start, length, note and notes are not used
  std::vector<std::string> pattern;
  int stepsPerBeat = 2;
  float gate = 0.9f;  // fraction of its steps a note is held before release

  void Reflect(Reflector& r) {
    GF_FIELD(r, instrument);
    GF_FIELD(r, pattern);
    GF_FIELD(r, stepsPerBeat);
    GF_FIELD(r, gate);
  }
};

// One named sound. An effect is its tones, as long as the last one rings.
// A loop (bars > 0) is exactly bars × beatsPerBar beats at `tempo`; notes
// that ring past its end continue at its start, so the seam is inaudible.
struct SoundDef {
  std::string name;  // "sfx/pickup", "music/farm"
  bool stereo = false;
  float volume = 1.0f;
  int seed = 1;  // noise generator

  std::vector<ToneDef> tones;

  float tempo = 100.0f;  // beats per minute
  int bars = 0;
  int beatsPerBar = 4;
  std::vector<TrackDef> tracks;

  // Echoes: copies of the sound `echoDelay` s apart, each `echoFeedback`
  // times the previous.
  int echoes = 0;
  float echoDelay = 0.15f;
  float echoFeedback = 0.35f;

  bool loops() const { return bars > 0; }
  // Seconds from the start to the end of the last tone's release and its
  // echoes (the length of an effect).
  double EffectSeconds() const;

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, stereo);
    GF_FIELD(r, volume);
    GF_FIELD(r, seed);
    GF_FIELD(r, tones);
    GF_FIELD(r, tempo);
    GF_FIELD(r, bars);
    GF_FIELD(r, beatsPerBar);
    GF_FIELD(r, tracks);
    GF_FIELD(r, echoes);
    GF_FIELD(r, echoDelay);
    GF_FIELD(r, echoFeedback);
  }
};

// The descriptions every clip is synthesized from at start-up
// (content/data/sounds.json, "type": "SoundBank").
class SoundBank : public Asset {
  GF_ASSET(SoundBank)

 public:
  std::vector<SoundDef> sounds;

  // Effects are capped so a typo cannot allocate minutes of audio.
  static constexpr float kMaxEffectSeconds = 10.0f;
  static constexpr int kMaxBars = 64;

  void Reflect(Reflector& r) override { GF_FIELD(r, sounds); }
  // Names unique and non-empty, notes and patterns readable, every number in
  // its range; the first problem names the sound and the field.
  void Validate(std::vector<FieldProblem>& problems) const override;
};

// Splits a track's pattern into steps (see TrackDef).
std::vector<std::string> PatternSteps(const TrackDef& track);

}  // namespace gf
