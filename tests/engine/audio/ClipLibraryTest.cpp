#include "engine/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"

namespace gf {
namespace {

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
  EXPECT_FALSE(clips.Add("bad/channels", Silence(48000, 3, 9)));
  EXPECT_FALSE(clips.Add("bad/none", Silence(48000, 0, 0)));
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
    EXPECT_NEAR(clip->seconds(), 0.2, 0.01);
  }
}

}  // namespace
}  // namespace gf
