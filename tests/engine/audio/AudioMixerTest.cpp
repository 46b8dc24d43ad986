/*
 * Feeds clips with known samples to an AudioMixer and checks the numbers that come out, with no
 * sound device involved. Play and PlayOneShot start voices under a source id, SetSourceVolume and
 * Stop act on that source's voices, and the effect is heard in the next Mix, so a test mixes a
 * block, changes something and mixes again. Output is interleaved stereo: frame n has its left
 * sample at 2n and its right at 2n + 1. Each block goes on where the last one ended, so every
 * mixed frame uses up clip and fade time.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace gf {
namespace {

constexpr int kRate = 48000;

// A clip that holds one value: what the mixer does to it is easy to read.
AudioClip Constant(float value, double seconds, int channels = 1) {
  AudioClip clip;
  clip.sampleRate = kRate;
  clip.channels = channels;
  // Every channel holds the same value: 0.1 s of mono is 4800 samples, and stereo would be twice
  // that.
  clip.samples.assign(static_cast<size_t>(seconds * kRate) * static_cast<size_t>(channels), value);
  return clip;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  // Mixes `frames` frames and returns them (interleaved stereo).
  std::vector<float> Run(int frames) {
    // The odd filler shows up in the results if Mix leaves a sample unwritten or adds to the
    // buffer instead of overwriting it.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.0f);
    mixer.Mix(out.data(), frames);
    return out;
  }

  AudioMixer mixer{kRate};
  const AudioClip quarter = Constant(0.25f, 0.1);
};

TEST_F(AudioMixerTest, OverlappingOneShotsAddUp) {
  mixer.PlayOneShot(1, quarter, 1.0f, 1.0f);
  const auto alone = Run(10);
  // The first one-shot has used only 10 of its 4800 frames, so both sound now: 0.25 + 0.25.
  mixer.PlayOneShot(2, quarter, 1.0f, 1.0f);
  const auto both = Run(10);
  EXPECT_FLOAT_EQ(alone[0], 0.25f);
  EXPECT_FLOAT_EQ(alone[1], 0.25f);  // a mono clip plays on both sides
  EXPECT_FLOAT_EQ(both[0], 0.5f);
  EXPECT_FLOAT_EQ(both[1], 0.5f);
}

TEST_F(AudioMixerTest, ALevelIsTheOneShotsScaleTimesItsSourcesVolume) {
  struct Case {
    float scale, sourceVolume, heard;
  };
  // The clip holds 0.25, so 0.5 x 0.5 is heard as 0.0625. A negative or NaN scale is heard as
  // silence rather than as an inverted or broken signal.
  const Case cases[] = {{1, 1, 0.25f}, {0.5f, 0.5f, 0.0625f},
                        {1, 0, 0},     {0, 1, 0},
                        {-1, 1, 0},    {std::numeric_limits<float>::quiet_NaN(), 1, 0}};
  for (const Case& c : cases) {
    // A mixer for each case, since a voice from the last case would still be ringing and add to
    // this one.
    AudioMixer m(kRate);
    m.PlayOneShot(1, quarter, c.scale, c.sourceVolume);
    std::vector<float> out(8);
    m.Mix(out.data(), 4);
    EXPECT_FLOAT_EQ(out[0], c.heard) << c.scale << " x " << c.sourceVolume;
  }
}

TEST_F(AudioMixerTest, AOneShotEndsWithItsClipAndFreesItsVoice) {
  mixer.PlayOneShot(1, quarter, 1, 1);
  const int length = static_cast<int>(quarter.frames());
  const auto out = Run(length + 100);
  // The clip has 4800 frames: frame 4799 still has its full value and frame 4800 is already
  // silent.
  EXPECT_FLOAT_EQ(out[static_cast<size_t>(length - 1) * 2], 0.25f);
  EXPECT_FLOAT_EQ(out[static_cast<size_t>(length) * 2], 0.0f);
  EXPECT_EQ(mixer.voicesPlaying(), 0);
}

TEST_F(AudioMixerTest, ASourcesOwnClipLoopsUntilStopped) {
  AudioClip ramp;
  ramp.sampleRate = kRate;
  // Each sample differs from the others, so a loop that wraps one frame early or late shows. 250
  // frames are two and a half rounds; frame 249 must be sample 49 again.
  for (int i = 0; i < 100; ++i) ramp.samples.push_back(static_cast<float>(i) / 200.0f);
  mixer.Play(7, ramp, /*loop=*/true, 1.0f);
  const auto out = Run(250);
  for (size_t i = 0; i < 250; ++i) EXPECT_FLOAT_EQ(out[i * 2], ramp.samples[i % 100]) << i;
  EXPECT_TRUE(mixer.IsPlaying(7));

  mixer.Stop(7);
  // The source counts as stopped at once, while its voice lives on for the fade. The two extra
  // frames below allow for rounding in the fade's length.
  EXPECT_FALSE(mixer.IsPlaying(7));
  Run(static_cast<int>(AudioMixer::kFadeSeconds * kRate) + 2);
  EXPECT_EQ(mixer.voicesPlaying(), 0);
  const auto after = Run(64);
  for (float v : after) EXPECT_EQ(v, 0.0f);
}

TEST_F(AudioMixerTest, PlayingAgainRestartsTheSourcesOwnClip) {
  const AudioClip music = Constant(0.5f, 1.0);
  mixer.Play(3, music, true, 1.0f);
  Run(100);
  mixer.Play(3, music, true, 1.0f);
  // The old voice fades out as the new one starts: one voice left after.
  Run(static_cast<int>(AudioMixer::kFadeSeconds * kRate) + 2);
  EXPECT_EQ(mixer.voicesPlaying(), 1);
  // 0.5 and not 1.0: the old and the new voice do not go on side by side.
  EXPECT_FLOAT_EQ(Run(1)[0], 0.5f);
}

// The biggest change between two neighbouring output samples.
float LargestStep(const std::vector<float>& out, float before) {
  // `before` is the last left sample of the previous block, so a jump at the border between two
  // blocks counts too. Only the left side is looked at, and `out` must hold at least one frame.
  float largest = std::fabs(out[0] - before);
  for (size_t i = 2; i < out.size(); i += 2)
    largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
  return largest;
}

TEST_F(AudioMixerTest, VolumeAndMuteChangesRampWithoutAClick) {
  const AudioClip music = Constant(0.8f, 1.0);
  mixer.Play(1, music, true, 1.0f);
  // Index 126 is the left sample of frame 63, the last one mixed.
  const float before = Run(64)[126];
  ASSERT_FLOAT_EQ(before, 0.8f);

  mixer.SetSourceVolume(1, 0.0f);  // mute
  const int ramp = static_cast<int>(AudioMixer::kRampSeconds * kRate);
  const auto fading = Run(ramp + 10);
  // An even ramp moves by 0.8 / ramp per frame. Twice that is allowed, which is still far below
  // the 0.8 jump of a plain cut.
  EXPECT_LT(LargestStep(fading, before), 0.8f * 2.0f / static_cast<float>(ramp));
  EXPECT_GT(fading[static_cast<size_t>(ramp / 2) * 2], 0.2f);  // still on its way down half-way
  EXPECT_FLOAT_EQ(fading.back(), 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(1));  // muted keeps playing, silently

  mixer.SetSourceVolume(1, 0.5f);
  const auto rising = Run(ramp + 10);
  EXPECT_LT(LargestStep(rising, 0.0f), 0.8f * 2.0f / static_cast<float>(ramp));
  // Half the source volume on a clip of 0.8.
  EXPECT_FLOAT_EQ(rising.back(), 0.4f);
}

TEST_F(AudioMixerTest, AVolumeChangeReachesOneShotsStillRingingAndOnlyThatSource) {
  const AudioClip tone = Constant(0.2f, 1.0);
  mixer.PlayOneShot(1, tone, 0.5f, 1.0f);  // sound source
  mixer.PlayOneShot(2, tone, 1.0f, 1.0f);  // mini-game source
  EXPECT_FLOAT_EQ(Run(1)[0], 0.1f + 0.2f);
  mixer.SetSourceVolume(1, 0.5f);
  const auto out = Run(static_cast<int>(AudioMixer::kRampSeconds * kRate));
  // The new source volume multiplies the one-shot's own scale: 0.2 x 0.5 x 0.5 = 0.05. Source 2
  // keeps its 0.2. The index is the last left sample, where the ramp has just ended.
  EXPECT_FLOAT_EQ(out[out.size() - 2], 0.05f + 0.2f);
}

TEST_F(AudioMixerTest, AVoiceThatHasNotSoundedTakesANewVolumeAtOnce) {
  // The start-up scene starts the music and applies the saved volume in the
  // same frame: the music must not begin at full level and then duck.
  const AudioClip music = Constant(0.5f, 1.0);
  mixer.Play(1, music, true, 1.0f);
  mixer.SetSourceVolume(1, 0.2f);
  EXPECT_FLOAT_EQ(Run(1)[0], 0.1f);
}

TEST_F(AudioMixerTest, StoppingFadesInsteadOfCutting) {
  const AudioClip music = Constant(0.6f, 1.0);
  mixer.Play(1, music, true, 1.0f);
  mixer.PlayOneShot(1, quarter, 1.0f, 1.0f);
  // The source's own clip and its one-shot together: 0.6 + 0.25 = 0.85, the level used in the
  // limit below. Stop has to fade both.
  const float before = Run(8)[14];
  mixer.Stop(1);
  const int fade = static_cast<int>(AudioMixer::kFadeSeconds * kRate);
  const auto out = Run(fade + 4);
  EXPECT_LT(LargestStep(out, before), 0.85f * 2.0f / static_cast<float>(fade));
  EXPECT_FLOAT_EQ(out.back(), 0.0f);
  EXPECT_EQ(mixer.voicesPlaying(), 0);
}

TEST_F(AudioMixerTest, AStereoClipKeepsItsSides) {
  AudioClip stereo;
  stereo.sampleRate = kRate;
  stereo.channels = 2;
  stereo.samples = {0.3f, -0.1f, 0.3f, -0.1f};
  mixer.PlayOneShot(1, stereo, 1, 1);
  const auto out = Run(2);
  EXPECT_FLOAT_EQ(out[0], 0.3f);
  EXPECT_FLOAT_EQ(out[1], -0.1f);
}

TEST_F(AudioMixerTest, BeyondTheVoiceLimitTheOldestOneShotGivesWay) {
  const AudioClip music = Constant(0.01f, 1.0);
  mixer.Play(99, music, true, 1.0f);
  const AudioClip tick = Constant(0.001f, 1.0);
  const int extra = 10;
  // With the music there are kVoiceLimit + 11 starts for kVoiceLimit places, so 11 one-shots are
  // cut off. The music is the oldest voice of all but keeps its place, because it is a source's
  // own clip.
  for (int i = 0; i < AudioMixer::kVoiceLimit + extra; ++i) mixer.PlayOneShot(1, tick, 1, 1);
  EXPECT_EQ(mixer.voicesPlaying(), AudioMixer::kVoiceLimit);
  EXPECT_EQ(mixer.voicesStolen(),
            static_cast<uint64_t>(extra + 1));  // the music took one place too
  EXPECT_TRUE(mixer.IsPlaying(99));
  // The voices that gave way are fading and would still add to the sum, so the level is read only
  // after the fade.
  Run(static_cast<int>(AudioMixer::kFadeSeconds * kRate) + 2);
  // The music and the newest one-shots are what is left.
  EXPECT_NEAR(Run(1)[0], 0.01f + (AudioMixer::kVoiceLimit - 1) * 0.001f, 1e-5f);
}

TEST_F(AudioMixerTest, TheOutputNeverLeavesMinusOneToOne) {
  AudioClip square;
  square.sampleRate = kRate;
  // 50 samples low, then 50 high. All the voices run in step at double scale, so their plain sum
  // lies far outside the range.
  for (int i = 0; i < kRate / 4; ++i) square.samples.push_back((i / 50) % 2 ? 1.0f : -1.0f);
  for (int i = 0; i < AudioMixer::kVoiceLimit; ++i)
    mixer.PlayOneShot(static_cast<AudioMixer::SourceId>(i), square, 2.0f, 1.0f);
  mixer.PlayOneShot(100, quarter, std::numeric_limits<float>::infinity(), 1.0f);
  float peak = 0;
  // 30 blocks of 512 frames are 0.32 s, longer than the 0.25 s clip, so the moment the loud voices
  // end is checked as well.
  for (int block = 0; block < 30; ++block) {
    for (float v : Run(512)) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
    }
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.9f);  // limited, not silenced
}

TEST_F(AudioMixerTest, QuietMixesPassUntouched) {
  // Below the limiter's threshold the mix is a plain sum: no colouring.
  AudioClip wave;
  wave.sampleRate = kRate;
  for (int i = 0; i < 4800; ++i)
    wave.samples.push_back(0.4f * static_cast<float>(std::sin(i * 0.05)));
  mixer.PlayOneShot(1, wave, 1, 1);
  mixer.PlayOneShot(2, wave, 1, 1);
  const auto out = Run(4800);
  // The two copies peak near 0.8 together. A step of 37 frames samples many different points of
  // the wave.
  for (size_t i = 0; i < 4800; i += 37) EXPECT_NEAR(out[i * 2], 2 * wave.samples[i], 1e-6f) << i;
}

}  // namespace
}  // namespace gf
