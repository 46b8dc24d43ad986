// The game's own sound bank (content/data/sounds.json), synthesized as the
// app does at start-up, checked against every clip name the content uses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynthesizer.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// Null when the content holds no such bank; the first test below reports that case.
const SoundBank* GameBank() {
  return SimFixture::Content().Find<SoundBank>("data/sounds");
}

// Built once: synthesizing the whole bank is the slowest thing these tests do.
const ClipLibrary& GameClips() {
  // Never deleted, so nothing has to be torn down at exit. Without a bank the library stays empty.
  static const ClipLibrary* clips = [] {
    auto* library = new ClipLibrary();
    if (const SoundBank* bank = GameBank()) library->AddBank(*bank);
    return library;
  }();
  return *clips;
}

void CollectClipNames(const nlohmann::json& node, std::set<std::string>& names) {
  // Only objects can be asked for a "type", so arrays are walked and plain values end the search
  // first.
  if (node.is_array()) {
    for (const auto& child : node) CollectClipNames(child, names);
    return;
  }
  if (!node.is_object()) return;
  const std::string type = node.value("type", "");
  if (type == "AudioManager") {
    // An AudioManager names its clips in three lists. Empty entries are left out, as they ask for
    // no sound.
    for (const char* list : {"audioClips", "audioClipsMiniGame", "soundMoneyRandom"})
      if (node.contains(list))
        for (const auto& name : node[list])
          if (name.is_string() && !name.get<std::string>().empty())
            names.insert(name.get<std::string>());
  }
  // contains() comes first because reading a missing key of a const object with [] is not allowed.
  if (type == "AudioSource" && node.contains("clip") && node["clip"].is_string() &&
      !node["clip"].get<std::string>().empty())
    names.insert(node["clip"].get<std::string>());
  // Goes into every value whatever the type, so components nested in objects and child objects are
  // found at any depth.
  for (const auto& [key, child] : node.items()) CollectClipNames(child, names);
}

// Every clip name any scene or prefab plays.
std::set<std::string> ClipNamesInContent() {
  std::set<std::string> names;
  for (const char* folder : {"scenes", "prefabs"}) {
    const fs::path dir = fs::path(GF_CONTENT_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      // With exceptions off, a file that does not parse gives a discarded value, which is neither
      // array nor object and so adds no names.
      const auto doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
      CollectClipNames(doc, names);
    }
  }
  return names;
}

struct Measure {
  double rms = 0;
  float peak = 0;
  bool finite = true;
};

Measure MeasureSamples(const std::vector<float>& samples) {
  Measure m;
  double sum = 0;
  for (float s : samples) {
    // Needs its own flag: std::max keeps the old peak when compared with a NaN, so the peak alone
    // would hide one.
    if (!std::isfinite(s)) m.finite = false;
    sum += static_cast<double>(s) * s;
    m.peak = std::max(m.peak, std::fabs(s));
  }
  // An empty clip measures as silence instead of dividing by zero.
  m.rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
  return m;
}

TEST(GameSounds, TheBankLoadsWithTheContent) {
  ASSERT_NE(GameBank(), nullptr);
}

TEST(GameSounds, EveryClipTheContentPlaysIsSynthesized) {
  // A set, so a clip used in many places counts once. The floor below is 18 + 4 + 3 + 1 = 26.
  const std::set<std::string> names = ClipNamesInContent();
  // The start-up scene alone names eighteen map sounds, four card-game
  // sounds, three coins and the music; finding fewer means the walk missed them.
  ASSERT_GE(names.size(), 26u);
  for (const std::string& name : names) EXPECT_NE(GameClips().Find(name), nullptr) << name;
}

TEST(GameSounds, EffectsAreShortAudibleAndEndWithoutAClick) {
  for (const std::string& name : GameClips().Names()) {
    const AudioClip& clip = *GameClips().Find(name);
    // Loops are meant to run on, so the limits on length and on silent ends do not apply to them.
    if (clip.loop) continue;
    const Measure m = MeasureSamples(clip.samples);
    EXPECT_TRUE(m.finite) << name;
    EXPECT_GE(clip.seconds(), 0.05) << name;
    EXPECT_LE(clip.seconds(), 2.0) << name;
    EXPECT_GT(m.rms, 0.02) << name;
    EXPECT_LE(m.peak, 1.0f) << name;
    EXPECT_GT(m.peak, 0.1f) << name;
    // A clip that starts or stops away from zero jumps from or to silence, which is heard as a
    // click.
    EXPECT_LT(std::fabs(clip.samples.front()), 1e-3f) << name;
    EXPECT_LT(std::fabs(clip.samples.back()), 1e-3f) << name;
  }
}

TEST(GameSounds, NoTwoClipsSoundTheSame) {
  // Each pair is compared once. Only clips with identical samples fail; a difference in length or
  // in one sample is enough to pass.
  const std::vector<std::string> names = GameClips().Names();
  for (size_t a = 0; a < names.size(); ++a)
    for (size_t b = a + 1; b < names.size(); ++b)
      EXPECT_NE(GameClips().Find(names[a])->samples, GameClips().Find(names[b])->samples)
          << names[a] << " and " << names[b];
}

// Zero crossings per second over a stretch of a mono clip: a rough pitch.
double CrossingRate(const AudioClip& clip, double from, double to) {
  // Samples are indexed by frame, which is right for mono only. A steady 440 Hz sine crosses zero
  // twice per cycle and gives about 880.
  const size_t a = static_cast<size_t>(from * clip.sampleRate);
  const size_t b = std::min(clip.frames(), static_cast<size_t>(to * clip.sampleRate));
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i)
    if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++crossings;
  // Divides by the whole stretch asked for, so one that reaches past the clip's end reads too low.
  return crossings / (to - from);
}

TEST(GameSounds, PopupOpenRisesAndPopupCloseFalls) {
  const AudioClip& open = *GameClips().Find("sfx/popup_open");
  const AudioClip& close = *GameClips().Find("sfx/popup_close");
  // Compares the second 40 ms with the first. The 15 percent margin keeps a few miscounted
  // crossings from passing as a rise or fall.
  EXPECT_GT(CrossingRate(open, 0.04, 0.08), 1.15 * CrossingRate(open, 0.0, 0.04));
  EXPECT_LT(CrossingRate(close, 0.04, 0.08), 0.85 * CrossingRate(close, 0.0, 0.04));
}

TEST(GameSounds, MusicIsASeamlessLoopOfWholeBars) {
  const SoundBank* bank = GameBank();
  ASSERT_NE(bank, nullptr);
  const SoundDef* def = nullptr;
  for (const SoundDef& s : bank->sounds)
    if (s.name == "music/farm") def = &s;
  ASSERT_NE(def, nullptr);
  const AudioClip& music = *GameClips().Find("music/farm");

  EXPECT_TRUE(music.loop);
  EXPECT_EQ(music.channels, 2);
  ASSERT_GE(def->bars, 8);
  ASSERT_LE(def->bars, 16);
  // A beat is a whole number of frames, so bars and loop end fall exactly on frames. At tempo 120
  // and 48000 Hz it would be 24000 frames, and eight bars of four beats 768000.
  const int64_t beat = SoundSynthesizer::BeatFrames(*def, music.sampleRate);
  EXPECT_EQ(static_cast<int64_t>(music.frames()),
            static_cast<int64_t>(def->bars) * def->beatsPerBar * beat);
  // Rounding a beat to whole frames may shift it by at most one frame from the tempo's exact
  // length.
  EXPECT_NEAR(static_cast<double>(beat) / music.sampleRate, 60.0 / def->tempo,
              1.0 / music.sampleRate);

  const Measure all = MeasureSamples(music.samples);
  EXPECT_TRUE(all.finite);
  EXPECT_LE(all.peak, 1.0f);
  // Every bar has music in it: no silent stretch before the loop comes round.
  const size_t barSamples = static_cast<size_t>(def->beatsPerBar * beat) * 2;
  for (size_t bar = 0; bar < static_cast<size_t>(def->bars); ++bar) {
    // Bar offsets count samples, two per frame for stereo, so each slice holds both sides of one
    // bar.
    const std::vector<float> part(
        music.samples.begin() + static_cast<std::ptrdiff_t>(bar * barSamples),
        music.samples.begin() + static_cast<std::ptrdiff_t>((bar + 1) * barSamples));
    EXPECT_GT(MeasureSamples(part).rms, 0.03) << "bar " << bar + 1;
  }

  // Across the seam the wave moves no more than it typically does between
  // two samples anywhere else: the loop point cannot be heard.
  const size_t frames = music.frames();
  for (int c = 0; c < 2; ++c) {
    // The mean step between neighbouring frames of this channel, the measure for the step from the
    // last frame back to the first. Each side is checked alone, since a jump on one would be
    // heard.
    double typical = 0;
    for (size_t i = 1; i < frames; ++i)
      typical += std::fabs(music.samples[i * 2 + c] - music.samples[(i - 1) * 2 + c]);
    typical /= static_cast<double>(frames - 1);
    const double seam =
        std::fabs(music.samples[static_cast<size_t>(c)] - music.samples[(frames - 1) * 2 + c]);
    EXPECT_LT(seam, 4 * typical) << "channel " << c;
  }
}

}  // namespace
}  // namespace gf
