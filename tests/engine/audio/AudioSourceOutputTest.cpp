// AudioSource as the game drives it, heard through the recording backend.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// Sets only the samples; rate and channels keep AudioClip's defaults, which the default
// ClipLibrary has to accept.
AudioClip Beep() {
  AudioClip clip;
  clip.samples.assign(4800, 0.1f);
  return clip;
}

class AudioSourceOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clips.Add("sfx/beep", Beep());
    clips.Add("music/farm", Beep());
    // Made current before any source exists, so all that the sources do goes to this backend. The
    // frame at the end runs the new components once before a test touches them.
    AudioBackend::SetCurrent(&backend);
    sound = &sim.Create("Sound")->AddComponent<AudioSource>();
    music = &sim.Create("Music")->AddComponent<AudioSource>();
    music->clip = "music/farm";
    music->loop = true;
    sim.Frame();
  }
  // Runs before the members are destroyed, so the global pointer never outlives the backend.
  void TearDown() override { AudioBackend::SetCurrent(nullptr); }

  // The order matters: the backend is built on the address of `clips`, and members go in reverse,
  // so the sources in `sim` are gone before the backend, and the backend before the clips.
  ClipLibrary clips;
  NullAudioBackend backend{&clips};
  SimFixture sim;
  AudioSource* sound = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(AudioSourceOutputTest, OneShotsAreHeardAtVolumeTimesScaleAndNotWhileMuted) {
  sound->SetVolume(0.5f);
  sound->PlayOneShot("sfx/beep", 0.5f);
  EXPECT_EQ(backend.oneShotCount("sfx/beep"), 1);
  // Volume 0.5 times scale 0.5.
  EXPECT_FLOAT_EQ(backend.lastOneShotVolume(), 0.25f);

  sound->SetMute(true);
  sound->PlayOneShot("sfx/beep", 1.0f);
  EXPECT_EQ(backend.oneShotCount("sfx/beep"), 1);
  EXPECT_FLOAT_EQ(backend.SourceVolume(*sound), 0.0f);
  sound->SetMute(false);
  EXPECT_FLOAT_EQ(backend.SourceVolume(*sound), 0.5f);  // muting kept the volume
}

TEST_F(AudioSourceOutputTest, AnUnknownClipIsSilentAndLoggedOnce) {
  ScopedLogCapture log;
  for (int i = 0; i < 3; ++i) sound->PlayOneShot("sfx/missing");
  sound->PlayOneShot("");  // an empty slot means "no sound", not a fault
  EXPECT_EQ(backend.totalOneShots(), 0);
  // Each of the three tries is counted though only the first is logged; the empty name adds to
  // neither.
  EXPECT_EQ(backend.unknownClips(), 3);
  EXPECT_EQ(log.lines(), 1);
  EXPECT_TRUE(log.Contains("sfx/missing"));
}

TEST_F(AudioSourceOutputTest, DisablingOrDestroyingASourceStopsItsClip) {
  music->Play();
  EXPECT_TRUE(backend.IsPlaying(*music));
  music->SetEnabled(false);
  EXPECT_FALSE(backend.IsPlaying(*music));

  music->SetEnabled(true);
  music->Play();
  EXPECT_EQ(backend.sourcesPlaying(), 1);
  // Read now, because `music` must not be used once the object is destroyed.
  const uint32_t id = music->audioId();
  sim.world().Destroy(&music->gameObject());
  sim.Frame();
  EXPECT_EQ(backend.sourcesPlaying(), 0);
  // A new source never takes over the old one's voices, even at the same address.
  AudioSource& next = sim.Create("Next")->AddComponent<AudioSource>();
  EXPECT_NE(next.audioId(), id);
}

TEST_F(AudioSourceOutputTest, WhilePausedOneShotsAreDroppedButTheMusicStillStarts) {
  backend.SetPaused(true);
  sound->PlayOneShot("sfx/beep");
  music->Play();
  backend.SetPaused(false);
  // Checked after the pause ends: the one-shot was dropped, not kept for later, while the music's
  // start was remembered.
  EXPECT_EQ(backend.totalOneShots(), 0);
  EXPECT_TRUE(backend.IsPlaying(*music));
  sound->PlayOneShot("sfx/beep");
  EXPECT_EQ(backend.totalOneShots(), 1);
}

}  // namespace
}  // namespace gf
