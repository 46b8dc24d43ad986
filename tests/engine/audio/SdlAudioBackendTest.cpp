/*
 * Runs the SDL audio backend against driver names set through SDL_AUDIODRIVER, so no real sound
 * hardware is involved. Each test sets the variable before opening the backend and restores it
 * after the backend is gone. The main test makes a backend current, plays through AudioSource
 * components, and reads the results back from the backend's counters.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An optional tells a variable that was unset from one that was set to an empty value; the
    // first must be removed again, not set to "".
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Held as a bare pointer, so the name must outlive this object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The loop's 9600 samples are interleaved stereo, which makes 4800 frames.
ClipLibrary TestClips() {
  ClipLibrary clips;
  AudioClip tick;
  tick.samples.assign(2400, 0.2f);
  clips.Add("sfx/tick", tick);
  AudioClip loop;
  loop.channels = 2;
  loop.loop = true;
  loop.samples.assign(9600, 0.1f);
  clips.Add("music/loop", loop);
  return clips;
}

TEST(SdlAudioBackend, WithoutAWorkingDriverTheGameIsSilentWithOneNote) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  const ClipLibrary clips = TestClips();
  ScopedLogCapture log;
  std::string note;
  const auto output = OpenAudioOutput(clips, note);
  EXPECT_EQ(output, nullptr);
  EXPECT_NE(note.find("audio: no sound"), std::string::npos) << note;
  EXPECT_EQ(log.lines(), 0);  // the note is the caller's one line to log
}

TEST(SdlAudioBackend, OnTheDummyDriverSourcesPlayThroughTheMixer) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const ClipLibrary clips = TestClips();
  std::string note;
  auto backend = SdlAudioBackend::Open(clips, note);
  // A note is expected whether or not opening worked: it names the driver on success and gives the
  // reason on failure.
  ASSERT_FALSE(note.empty());
  if (!backend) GTEST_SKIP() << "this SDL has no dummy output: " << note;
  EXPECT_NE(note.find("dummy"), std::string::npos) << note;

  SimFixture sim;
  AudioBackend::SetCurrent(backend.get());
  auto& music = sim.Create("Music")->AddComponent<AudioSource>();
  music.clip = "music/loop";
  music.loop = true;
  auto& sound = sim.Create("Sound")->AddComponent<AudioSource>();
  sim.Frame();

  music.Play();
  music.SetVolume(0.5f);
  sound.PlayOneShot("sfx/tick", 0.5f);
  EXPECT_TRUE(backend->IsPlaying(music));

  // The dummy device pulls buffers in real time on SDL's audio thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls instead of sleeping for a fixed time: it leaves at the first mixed frames, and after
  // five seconds the check below fails rather than the test hanging.
  while (backend->stats().framesMixed == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const AudioStats heard = backend->stats();
  EXPECT_GT(heard.framesMixed, 0u);
  EXPECT_EQ(heard.oneShots, 1u);
  EXPECT_EQ(heard.plays, 1u);

  backend->SetPaused(true);
  EXPECT_TRUE(backend->paused());
  // A one-shot while paused is dropped, not queued: after resuming, the next one brings oneShots
  // to 2, not 3.
  sound.PlayOneShot("sfx/tick");
  EXPECT_EQ(backend->stats().oneShotsDropped, 1u);
  backend->SetPaused(false);
  sound.PlayOneShot("sfx/tick");
  EXPECT_EQ(backend->stats().oneShots, 2u);

  {
    ScopedLogCapture log;
    // Both misses are counted, but the same unknown name is logged once.
    sound.PlayOneShot("sfx/nothing");
    sound.PlayOneShot("sfx/nothing");
    EXPECT_EQ(log.lines(), 1);
    EXPECT_EQ(backend->stats().unknownClips, 2u);
  }

  music.Stop();
  EXPECT_FALSE(backend->IsPlaying(music));
  // The current pointer does not own the backend, so it is cleared before the backend is
  // destroyed.
  AudioBackend::SetCurrent(nullptr);
  backend.reset();  // closes the device with voices still ringing
}

TEST(SdlAudioBackend, OpensAgainAfterClosing) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const ClipLibrary clips = TestClips();
  // The backend dies at the end of each pass, so the second Open follows a complete close.
  for (int i = 0; i < 2; ++i) {
    std::string note;
    auto backend = SdlAudioBackend::Open(clips, note);
    if (!backend) GTEST_SKIP() << note;
  }
}

}  // namespace
}  // namespace gf
