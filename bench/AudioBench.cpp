// Start-up cost of the synthesized sounds, and the audio thread's cost per
// device buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynthesizer.h"

namespace gf {
namespace {

const SoundBank* GameBank() {
  static const ContentDatabase* content = [] {
    auto* db = new ContentDatabase();
    std::string error;
    if (!db->Load(GF_CONTENT_DIR, error)) return static_cast<ContentDatabase*>(nullptr);
    return db;
  }();
  return content ? content->Find<SoundBank>("data/sounds") : nullptr;
}

// What the app pays at start-up: every clip of the game.
void BM_SynthesizeGameSounds(benchmark::State& state) {
  const SoundBank* bank = GameBank();
  if (!bank) return state.SkipWithError("content/data/sounds.json does not load");
  double audioSeconds = 0;
  for (auto _ : state) {
    ClipLibrary clips;
    clips.AddBank(*bank);
    benchmark::DoNotOptimize(clips.size());
    audioSeconds = 0;
    for (const std::string& name : clips.Names()) audioSeconds += clips.Find(name)->seconds();
  }
  state.counters["clips"] = static_cast<double>(bank->sounds.size());
  state.counters["audio_s"] = audioSeconds;
}
BENCHMARK(BM_SynthesizeGameSounds)->Unit(benchmark::kMillisecond);

// One sound at a time, to see which ones dominate.
void BM_SynthesizeOneSound(benchmark::State& state) {
  const SoundBank* bank = GameBank();
  if (!bank || state.range(0) >= static_cast<int64_t>(bank->sounds.size()))
    return state.SkipWithError("no such sound");
  const SoundDef& sound = bank->sounds[static_cast<size_t>(state.range(0))];
  for (auto _ : state)
    benchmark::DoNotOptimize(SoundSynthesizer::Render(sound, 48000).samples.data());
  state.SetLabel(sound.name);
}
BENCHMARK(BM_SynthesizeOneSound)->DenseRange(0, 25)->Unit(benchmark::kMicrosecond);

// One 512-frame device buffer with the music and N one-shots sounding.
void BM_MixBuffer(benchmark::State& state) {
  AudioClip music;
  music.channels = 2;
  music.loop = true;
  AudioClip effect;
  for (int i = 0; i < 48000; ++i) {
    const float v = 0.1f * std::sin(static_cast<float>(i) * 0.03f);
    music.samples.push_back(v);
    music.samples.push_back(-v);
    effect.samples.push_back(v);
  }
  AudioMixer mixer(48000);
  mixer.Play(1, music, true, 0.8f);
  for (int i = 0; i < state.range(0); ++i) mixer.PlayOneShot(2, effect, 0.5f, 1.0f);
  std::vector<float> out(size_t{512} * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
    // Keep the voices alive: restart them when they run out.
    if (mixer.voicesPlaying() < state.range(0) + 1) {
      state.PauseTiming();
      for (int i = mixer.voicesPlaying(); i < state.range(0) + 1; ++i)
        mixer.PlayOneShot(2, effect, 0.5f, 1.0f);
      state.ResumeTiming();
    }
  }
  state.counters["buffer_ms"] = 512.0 / 48.0;
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(8)->Arg(32)->Arg(47)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
