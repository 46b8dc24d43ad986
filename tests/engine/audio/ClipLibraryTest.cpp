/*
 * Checks which clips a ClipLibrary takes in, how it answers for names it does not have, and how
 * AddBank turns a bank's definitions into clips. Add takes finished samples and refuses what does
 * not fit the library's rate, while AddBank renders at that rate itself. Lookups go through Find
 * or Resolve, the latter logging an unknown name once.
 */
#include "engine/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/core/Log.h"

namespace gf {
namespace {

// `samples` is the total over all channels, not the number of frames.
AudioClip Silence(int rate, int channels, size_t samples) {
  AudioClip clip;
  clip.sampleRate = rate;
  clip.channels = channels;
  clip.samples.assign(samples, 0.0f);
  return clip;
}

TEST(ClipLibrary, RefusesClipsItCannotPlayAsTheyAre) {
  ClipLibrary clips(48000);
  EXPECT_TRUE(clips.Add("ok/mono", Silence(48000, 1, 10)));
  EXPECT_TRUE(clips.Add("ok/stereo", Silence(48000, 2, 10)));
  EXPECT_FALSE(clips.Add("bad/rate", Silence(44100, 1, 10)));
  // Nine samples are three whole frames, so the channel count is the only thing wrong here.
  EXPECT_FALSE(clips.Add("bad/channels", Silence(48000, 3, 9)));
  EXPECT_FALSE(clips.Add("bad/none", Silence(48000, 0, 0)));
  // Eleven samples cannot be split into stereo frames; one side would lack its last sample.
  EXPECT_FALSE(clips.Add("bad/ragged", Silence(48000, 2, 11)));
  EXPECT_EQ(clips.Names(), (std::vector<std::string>{"ok/mono", "ok/stereo"}));
}

TEST(ClipLibrary, ResolvingAnUnknownNameWarnsOncePerName) {
  ClipLibrary clips;
  clips.Add("sfx/known", Silence(clips.sampleRate(), 1, 4));
  ScopedLogCapture log;
  EXPECT_NE(clips.Resolve("sfx/known"), nullptr);
  EXPECT_EQ(clips.Resolve("sfx/a"), nullptr);
  EXPECT_EQ(clips.Resolve("sfx/a"), nullptr);
  EXPECT_EQ(clips.Resolve("sfx/b"), nullptr);
  EXPECT_EQ(clips.Resolve(""), nullptr);
  // One line for "sfx/a" in spite of two tries, one for "sfx/b", and none for the empty name.
  EXPECT_EQ(log.lines(), 2);
  EXPECT_TRUE(log.Contains("\"sfx/a\""));
  EXPECT_TRUE(log.Contains("\"sfx/b\""));
}

TEST(ClipLibrary, ABankIsSynthesizedAtTheLibrarysRate) {
  SoundBank bank;
  SoundDef blip;
  blip.name = "sfx/blip";
  ToneDef tone;
  tone.length = 0.1f;
  tone.release = 0.1f;
  blip.tones.push_back(tone);
  bank.sounds.push_back(blip);
  for (int rate : {44100, 48000}) {
    ClipLibrary clips(rate);
    clips.AddBank(bank);
    const AudioClip* clip = clips.Find("sfx/blip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, rate);
    // 0.1 s of tone and 0.1 s of release, the same time at either rate though the number of
    // samples differs.
    EXPECT_NEAR(clip->seconds(), 0.2, 0.01);
  }
}

// A bank big enough to be rendered on several threads comes out as if each
// sound were rendered alone, each under its own name; a name given twice
// keeps the later sound, as a replacement would.
TEST(ClipLibrary, ABigBankMatchesEachSoundRenderedAlone) {
  SoundBank bank;
  const Waveform waves[] = {Waveform::Sine, Waveform::Square, Waveform::Noise};
  for (int i = 0; i < 24; ++i) {
    SoundDef sound;
    sound.name = "sfx/" + std::to_string(i);
    // Seed, waveform, pitch, length and sides vary from sound to sound, so a clip stored under a
    // neighbour's name would not match.
    sound.seed = i + 1;
    sound.stereo = i % 2 == 1;
    ToneDef tone;
    tone.wave = waves[i % 3];
    tone.frequency = 200.0f + 37.0f * static_cast<float>(i);
    tone.length = 0.02f + 0.01f * static_cast<float>(i % 5);
    tone.pan = i % 2 == 1 ? -0.5f : 0.0f;
    sound.tones.push_back(tone);
    bank.sounds.push_back(sound);
  }
  // A copy of "sfx/3" with another pitch and length, added last: 25 definitions but 24 names. The
  // loop below skips the first one and compares this one under the shared name.
  SoundDef again = bank.sounds[3];
  again.tones[0].frequency = 1234.0f;
  again.tones[0].length = 0.07f;
  bank.sounds.push_back(again);

  ClipLibrary clips(48000);
  clips.AddBank(bank);
  ASSERT_EQ(clips.size(), 24u);
  for (size_t i = 0; i < bank.sounds.size(); ++i) {
    if (i == 3) continue;  // replaced by the last one
    const AudioClip expected = SoundSynthesizer::Render(bank.sounds[i], 48000);
    const AudioClip* clip = clips.Find(bank.sounds[i].name);
    ASSERT_NE(clip, nullptr) << bank.sounds[i].name;
    EXPECT_EQ(clip->channels, expected.channels) << bank.sounds[i].name;
    // Exact equality, not nearness: the result must not depend on which thread rendered a sound or
    // in what order.
    EXPECT_EQ(clip->samples, expected.samples) << bank.sounds[i].name;
  }
}

}  // namespace
}  // namespace gf
