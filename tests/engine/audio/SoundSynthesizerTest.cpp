/*
 * Renders small sound descriptions to sample buffers and measures the result instead of comparing
 * it with stored audio. Loudness is measured as RMS over a window and pitch as the rate of zero
 * crossings; the windows are placed to miss attacks, releases and neighbouring notes. The builders
 * Tone, Effect and Loop give plain starting points from which each test changes the few values it
 * is about.
 */
#include "engine/audio/SoundSynthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/NoteName.h"

namespace gf {
namespace {

// At this rate 4800 frames are 0.1 s, which is how the literal sample windows below are meant.
constexpr int kRate = 48000;

// With no decay and full sustain the envelope is flat between a 5 ms attack and a 10 ms release. A
// sine at volume 0.5 then has an RMS of about 0.35, so the checks for "more than 0.2" mean clearly
// sounding.
ToneDef Tone(Waveform wave, float frequency, float length) {
  ToneDef t;
  t.wave = wave;
  t.frequency = frequency;
  t.length = length;
  t.attack = 0.005f;
  t.decay = 0.0f;
  t.sustain = 1.0f;
  t.release = 0.01f;
  t.volume = 0.5f;
  return t;
}

SoundDef Effect(std::vector<ToneDef> tones) {
  SoundDef s;
  s.name = "test";
  s.tones = std::move(tones);
  return s;
}

// The range is in frames, not samples: samples are interleaved, so frame i of a channel sits at i
// * channels + channel. The caller keeps `to` within the clip; an empty range gives 0.
double Rms(const std::vector<float>& s, size_t from, size_t to, int channels = 1, int channel = 0) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < to; ++i, ++n) {
    const float v = s[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    sum += static_cast<double>(v) * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// Crossings of zero per second between two times (mono): twice the pitch
// of a pure tone.
double CrossingRate(const AudioClip& clip, double from, double to) {
  const size_t a = static_cast<size_t>(from * clip.sampleRate);
  const size_t b = static_cast<size_t>(to * clip.sampleRate);
  int crossings = 0;
  // Starts one past the window's first sample because each sample is compared with the one before
  // it. Zero counts as positive, so a sample of exactly 0 is not counted twice. For A4 over 0.4 s
  // this finds about 352 changes, or 880 per second.
  for (size_t i = a + 1; i < b; ++i)
    if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++crossings;
  return crossings / (to - from);
}

TEST(NoteFrequency, ReadsNamesAndRefusesTheRest) {
  struct Case {
    const char* name;
    float hz;  // 0: refused
  };
  // The octave number belongs to the letter, before the accidental applies: Cb4 is a semitone
  // below C4, which is B3 at 246.942 Hz. Refused names include a lower-case letter, two
  // accidentals, a missing octave and a trailing space.
  const Case cases[] = {
      {"A4", 440.0f},  {"A0", 27.5f},     {"C4", 261.626f}, {"C#5", 554.365f}, {"Eb3", 155.563f},
      {"B8", 7902.1f}, {"Cb4", 246.942f}, {"H4", 0},        {"a4", 0},         {"A", 0},
      {"A9", 0},       {"A#b4", 0},       {"", 0},          {"A-1", 0},        {"A4 ", 0},
  };
  for (const Case& c : cases) {
    const auto hz = NoteFrequency(c.name);
    if (c.hz == 0) {
      EXPECT_FALSE(hz.has_value()) << c.name;
    } else {
      ASSERT_TRUE(hz.has_value()) << c.name;
      // The tolerance is relative, about 0.04 Hz at A4, far less than the 6% between neighbouring
      // semitones.
      EXPECT_NEAR(*hz, c.hz, c.hz * 1e-4) << c.name;
    }
  }
}

TEST(SoundSynthesizer, EveryWaveformSoundsAtItsPitch) {
  for (Waveform wave : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
    // The frequency is 0 on purpose: the pitch has to come from the note name. Noise is left out
    // of the list because it has no pitch.
    ToneDef t = Tone(wave, 0, 0.5f);
    t.note = "A4";
    const AudioClip clip = SoundSynthesizer::Render(Effect({t}), kRate);
    EXPECT_NEAR(CrossingRate(clip, 0.05, 0.45), 880.0, 880.0 * 0.02) << static_cast<int>(wave);
  }
}

TEST(SoundSynthesizer, AnEffectLastsUntilItsLastReleaseEnds) {
  // The first tone ends at 0.2 + 0.01 = 0.21 s and the second at 0.3 + 0.1 + 0.2 = 0.6 s, so the
  // second sets the clip's length.
  ToneDef a = Tone(Waveform::Sine, 440, 0.2f);
  ToneDef b = Tone(Waveform::Sine, 660, 0.1f);
  b.start = 0.3f;
  b.release = 0.2f;
  const AudioClip clip = SoundSynthesizer::Render(Effect({a, b}), kRate);
  EXPECT_NEAR(clip.seconds(), 0.6, 0.01);
  // Silent between the first tone's release and the second tone's start.
  EXPECT_LT(Rms(clip.samples, static_cast<size_t>(0.22 * kRate), static_cast<size_t>(0.29 * kRate)),
            1e-6);
  EXPECT_GT(Rms(clip.samples, static_cast<size_t>(0.31 * kRate), static_cast<size_t>(0.39 * kRate)),
            0.2);
  // The release must have faded to nothing by the last sample, or the clip would end in a click.
  EXPECT_LT(std::fabs(clip.samples.back()), 1e-4f);
}

TEST(SoundSynthesizer, APitchSweepEndsAtItsRatio) {
  ToneDef t = Tone(Waveform::Sine, 400, 0.6f);
  t.pitchEnd = 2.0f;
  t.sweepTime = 0.3f;
  const AudioClip clip = SoundSynthesizer::Render(Effect({t}), kRate);
  // After the 0.3 s sweep the tone stays at 400 * 2 = 800 Hz, which crosses zero 1600 times a
  // second. The window ends where the release begins.
  EXPECT_NEAR(CrossingRate(clip, 0.35, 0.6), 1600.0, 1600.0 * 0.02);
  // The sweep starts at 400 Hz, or 800 crossings a second, and has barely risen in the first 0.05
  // s. In so short a window one crossing more or less shifts the rate by 20, hence the wide
  // bounds.
  const double early = CrossingRate(clip, 0.0, 0.05);
  EXPECT_GT(early, 780.0);
  EXPECT_LT(early, 900.0);
}

TEST(SoundSynthesizer, NotesMakeChordsAndArpeggios) {
  ToneDef chord = Tone(Waveform::Sine, 0, 0.2f);
  chord.volume = 0.2f;  // the three together stay below the peak ceiling
  chord.notes = {"C5", "E5", "G5"};
  ToneDef single = chord;
  single.notes = {"C5"};
  const AudioClip three = SoundSynthesizer::Render(Effect({chord}), kRate);
  const AudioClip one = SoundSynthesizer::Render(Effect({single}), kRate);
  EXPECT_EQ(three.frames(), one.frames());
  // Sines of different pitch add in power, so three equal ones have about 1.73 times the RMS of
  // one; 1.5 leaves a margin.
  EXPECT_GT(Rms(three.samples, 0, three.frames()), 1.5 * Rms(one.samples, 0, one.frames()));

  ToneDef arpeggio = chord;
  // A step spreads the notes out instead of sounding them together: they start at 0, 0.25 and 0.5
  // s, and the last ends at 0.71 s. E5 is over by 0.46 s, so the window from 0.52 s hears G5
  // alone.
  arpeggio.step = 0.25f;
  const AudioClip spread = SoundSynthesizer::Render(Effect({arpeggio}), kRate);
  EXPECT_NEAR(spread.seconds(), 0.5 + 0.2 + 0.01, 0.01);
  EXPECT_NEAR(CrossingRate(spread, 0.52, 0.7), 2 * *NoteFrequency("G5"), 30.0);
}

TEST(SoundSynthesizer, FiltersShapeTheSpectrum) {
  struct Case {
    const char* what;
    Waveform wave;
    float frequency;
    FilterMode filter;
    float cutoff;
    double maxRatio;  // filtered RMS over unfiltered RMS
  };
  // Each filter is set far from the tone's pitch, so nearly all of the signal should be removed.
  const Case cases[] = {
      {"low-pass well below a high square", Waveform::Square, 3000, FilterMode::LowPass, 200, 0.1},
      {"high-pass well above a low sine", Waveform::Sine, 100, FilterMode::HighPass, 3000, 0.05},
      {"band-pass far from the pitch", Waveform::Sine, 200, FilterMode::BandPass, 5000, 0.1},
  };
  for (const Case& c : cases) {
    ToneDef dry = Tone(c.wave, c.frequency, 0.3f);
    ToneDef wet = dry;
    wet.filter = c.filter;
    wet.cutoff = c.cutoff;
    const AudioClip a = SoundSynthesizer::Render(Effect({dry}), kRate);
    const AudioClip b = SoundSynthesizer::Render(Effect({wet}), kRate);
    EXPECT_LT(Rms(b.samples, 0, b.frames()), c.maxRatio * Rms(a.samples, 0, a.frames())) << c.what;
  }
  // At the centre a band-pass keeps the level.
  ToneDef centre = Tone(Waveform::Sine, 1000, 0.3f);
  // The dry version is rendered before the filter is set on the same tone.
  const AudioClip dry = SoundSynthesizer::Render(Effect({centre}), kRate);
  centre.filter = FilterMode::BandPass;
  centre.cutoff = 1000;
  centre.resonance = 4;
  const AudioClip wet = SoundSynthesizer::Render(Effect({centre}), kRate);
  // The window runs from 0.1 to 0.25 s, after the filter has settled and before the release at 0.3
  // s.
  EXPECT_NEAR(Rms(wet.samples, 4800, 12000), Rms(dry.samples, 4800, 12000),
              0.05 * Rms(dry.samples, 4800, 12000));
}

TEST(SoundSynthesizer, PanPlacesAVoiceInTheStereoField) {
  ToneDef left = Tone(Waveform::Sine, 440, 0.2f);
  left.pan = -1;
  SoundDef s = Effect({left});
  s.stereo = true;
  const AudioClip clip = SoundSynthesizer::Render(s, kRate);
  ASSERT_EQ(clip.channels, 2);
  EXPECT_GT(Rms(clip.samples, 0, clip.frames(), 2, 0), 0.2);
  // Compared exactly: a voice panned fully left must add nothing at all to the right channel.
  EXPECT_EQ(Rms(clip.samples, 0, clip.frames(), 2, 1), 0.0);
}

TEST(SoundSynthesizer, EchoesRepeatTheSoundFainter) {
  ToneDef blip = Tone(Waveform::Sine, 880, 0.05f);
  SoundDef s = Effect({blip});
  s.echoes = 2;
  s.echoDelay = 0.2f;
  s.echoFeedback = 0.5f;
  const AudioClip clip = SoundSynthesizer::Render(s, kRate);
  // The blip with its release lasts 0.06 s and the second echo starts 0.4 s later, giving 0.46 s.
  // The windows below begin at 0, 0.2 and 0.4 s, so each holds one copy, and feedback of 0.5 makes
  // their levels 1, 0.5 and 0.25.
  EXPECT_NEAR(clip.seconds(), 0.06 + 0.4, 0.01);
  const double first = Rms(clip.samples, 0, 2400);
  const double second = Rms(clip.samples, 9600, 12000);
  const double third = Rms(clip.samples, 19200, 21600);
  EXPECT_NEAR(second / first, 0.5, 0.02);
  EXPECT_NEAR(third / first, 0.25, 0.02);
}

TEST(SoundSynthesizer, LoudDataIsScaledDownNotClipped) {
  ToneDef loud = Tone(Waveform::Square, 220, 0.2f);
  // Far above full scale, so the renderer has to bring the peak down to exactly the ceiling.
  loud.volume = 4;
  ToneDef quiet = loud;
  quiet.volume = 0.25f;
  const AudioClip a = SoundSynthesizer::Render(Effect({loud}), kRate);
  const AudioClip b = SoundSynthesizer::Render(Effect({quiet}), kRate);
  float peak = 0;
  for (float v : a.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, SoundSynthesizer::kPeakCeiling);
  // Same shape, only scaled: clipping would flatten the loud one's peaks.
  const float scale = a.samples[4000] / b.samples[4000];
  // One wave is about 218 samples long, so steps of 97 land on different parts of it.
  for (size_t i = 0; i < a.samples.size(); i += 97)
    EXPECT_NEAR(a.samples[i], b.samples[i] * scale, 1e-4f) << i;
}

TEST(SoundSynthesizer, TheSameDescriptionGivesTheSameSamples) {
  ToneDef hiss = Tone(Waveform::Noise, 0, 0.1f);
  hiss.filter = FilterMode::BandPass;
  hiss.cutoff = 2000;
  hiss.cutoffEnd = 500;
  SoundDef s = Effect({hiss});
  const AudioClip a = SoundSynthesizer::Render(s, kRate);
  const AudioClip b = SoundSynthesizer::Render(s, kRate);
  // Noise comes from the seed alone, so two renders must match to the last bit; changing just the
  // seed must change the samples.
  EXPECT_EQ(a.samples, b.samples);
  s.seed = 2;
  EXPECT_NE(SoundSynthesizer::Render(s, kRate).samples, a.samples);
}

// One bar of four beats at 120 bpm lasts 2 s, with one pattern step per beat by default. With a
// gate of 1 a note fills its steps and then rings for the 0.2 s release; the instrument's own
// length of 0.1 s does not cut it short.
SoundDef Loop(std::vector<std::string> pattern, int stepsPerBeat = 1) {
  SoundDef s;
  s.name = "loop";
  s.tempo = 120;
  s.bars = 1;
  s.beatsPerBar = 4;
  TrackDef track;
  track.instrument = Tone(Waveform::Sine, 440, 0.1f);
  track.instrument.release = 0.2f;
  track.pattern = std::move(pattern);
  track.stepsPerBeat = stepsPerBeat;
  track.gate = 1.0f;
  s.tracks.push_back(track);
  return s;
}

TEST(SoundSynthesizer, ALoopIsExactlyItsBeats) {
  for (int rate : {44100, 48000}) {
    SoundDef s = Loop({"C4 . . ."});
    s.tempo = 97;  // a beat that is not a whole number of frames at either rate
    s.bars = 3;
    const AudioClip clip = SoundSynthesizer::Render(s, rate);
    EXPECT_TRUE(clip.loop);
    // The beat is rounded to whole frames first and then multiplied by 12. At 48000 Hz a beat is
    // 29690.72 frames, rounded to 29691, so the loop has 356292 frames; rounding the whole loop
    // once would give 356289.
    EXPECT_EQ(static_cast<int64_t>(clip.frames()), 12 * SoundSynthesizer::BeatFrames(s, rate))
        << rate;
    EXPECT_EQ(SoundSynthesizer::BeatFrames(s, rate), std::llround(60.0 * rate / 97)) << rate;
  }
}

TEST(SoundSynthesizer, PatternStepsHoldRestAndRepeat) {
  const size_t beat = kRate / 2;  // 120 bpm
  const AudioClip held = SoundSynthesizer::Render(Loop({"A4 - - ."}), kRate);
  const AudioClip short_ = SoundSynthesizer::Render(Loop({"A4 . . ."}), kRate);
  // Beat 3 (index 2): still sounding when held, long silent when not.
  EXPECT_GT(Rms(held.samples, 2 * beat, 3 * beat), 0.2);
  // Without holds the note stops after one beat and its release, at 0.7 s; this window starts at 1
  // s.
  EXPECT_LT(Rms(short_.samples, 2 * beat, 3 * beat), 1e-6);

  // A two-step pattern repeats over the loop's four beats.
  const AudioClip repeated = SoundSynthesizer::Render(Loop({"A4 ."}), kRate);
  EXPECT_GT(Rms(repeated.samples, 2 * beat, 2 * beat + 4800), 0.2);
  // The repeated note starts at 1 s and has died away by 1.7 s; the window opens at 1.75 s.
  EXPECT_LT(Rms(repeated.samples, 3 * beat + 12000, 4 * beat), 1e-6);
}

TEST(SoundSynthesizer, ANoteRingingPastTheLoopEndSoundsAtItsStart) {
  SoundDef s = Loop({". . . A4"});
  // The note ends with the loop at 2 s, so its whole 0.4 s release has to be mixed into the start
  // of the clip.
  s.tracks[0].instrument.release = 0.4f;
  const AudioClip clip = SoundSynthesizer::Render(s, kRate);
  // The last beat's release continues into the first 0.4 s, so the sample
  // after the seam follows on from the one before it.
  EXPECT_GT(Rms(clip.samples, 0, 4800), 0.05);
  const size_t last = clip.frames() - 1;
  // A 440 Hz sine at volume 0.5 moves at most about 0.029 between neighbouring samples, so a
  // larger jump would be an audible seam.
  EXPECT_LT(std::fabs(clip.samples[0] - clip.samples[last]), 0.035f);
}

}  // namespace
}  // namespace gf
