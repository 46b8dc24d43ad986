/*
 * Checks that sound descriptions are accepted or refused with a message that leads to the faulty
 * field. One test starts from a known good bank, spoils a single value and compares the first
 * problem that Validate reports. The other writes JSON to a temporary content folder and loads it
 * through ContentDatabase, which shows that parsing errors and validation errors both come back in
 * the load error.
 */
#include "engine/audio/SoundBank.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

// A bank that passes: one effect and one loop with a track.
SoundBank ValidBank() {
  SoundBank bank;
  SoundDef blip;
  blip.name = "sfx/blip";
  ToneDef tone;
  tone.note = "A4";
  tone.filter = FilterMode::LowPass;
  blip.tones.push_back(tone);
  bank.sounds.push_back(blip);

  SoundDef music;
  music.name = "music/test";
  music.bars = 2;
  // Each pattern string holds four steps, separated by spaces: a note, "-" to hold, "+" to join
  // notes into a chord, "." to rest. The loop has 16 steps, so these patterns repeat evenly.
  TrackDef track;
  track.pattern = {"C4 - E4+G4 .", "x . . ."};
  music.tracks.push_back(track);
  bank.sounds.push_back(music);
  return bank;
}

// Validate appends to the list it is given, so each call starts with an empty one. The order
// matters to the tests, which look at the first problem.
std::vector<FieldProblem> Problems(const SoundBank& bank) {
  std::vector<FieldProblem> problems;
  bank.Validate(problems);
  return problems;
}

TEST(SoundBank, AValidBankHasNoProblems) {
  const auto problems = Problems(ValidBank());
  // The streamed text is evaluated only when the check fails, and then the list has a front
  // element.
  EXPECT_TRUE(problems.empty()) << problems.front().field << ": " << problems.front().message;
}

TEST(SoundBank, BadDataIsReportedWithItsField) {
  // NaN compares false with everything, so a range check that merely asks whether a value is below
  // the minimum or above the maximum would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* field;
    const char* message;  // a part of it
    // A std::function rather than a plain function pointer, because the NaN case captures a value.
    std::function<void(SoundBank&)> spoil;
  };
  // Indices in the field paths count from zero: sounds[0] is the effect and sounds[1] the loop of
  // the valid bank. A fault in a whole sound, such as having no tones or ringing too long, is
  // reported on the sound itself.
  const Case cases[] = {
      {"sounds[1].name", "must not be empty", [](SoundBank& b) { b.sounds[1].name = ""; }},
      {"sounds[1].name", "\"sfx/blip\" is already used",
       [](SoundBank& b) { b.sounds[1].name = "sfx/blip"; }},
      {"sounds[0].tones[0].note", "\"H4\" is not a note",
       [](SoundBank& b) { b.sounds[0].tones[0].note = "H4"; }},
      {"sounds[0].tones[0].notes[1]", "\"C##4\" is not a note",
       [](SoundBank& b) {
         // The first note is good and the second bad, so the path must carry the index of the
         // faulty entry and not just name the list.
         b.sounds[0].tones[0].notes = {"C4", "C##4"};
       }},
      {"sounds[0].tones[0].frequency", "outside 20 to 20000",
       [](SoundBank& b) {
         // A note name takes precedence over the frequency, so it is emptied to make the frequency
         // count.
         b.sounds[0].tones[0].note = "";
         b.sounds[0].tones[0].frequency = 5;
       }},
      {"sounds[0].tones[0].sustain", "1.5 is outside 0 to 1",
       [](SoundBank& b) { b.sounds[0].tones[0].sustain = 1.5f; }},
      {"sounds[0].tones[0].volume", "nan is outside",
       [nan](SoundBank& b) { b.sounds[0].tones[0].volume = nan; }},
      {"sounds[0].tones[0].length", "outside",
       [](SoundBank& b) { b.sounds[0].tones[0].length = 0; }},
      {"sounds[0].tones[0].resonance", "outside",
       [](SoundBank& b) { b.sounds[0].tones[0].resonance = 0; }},
      {"sounds[0]", "has no tones or tracks", [](SoundBank& b) { b.sounds[0].tones.clear(); }},
      {"sounds[0]", "rings for more than 10 s",
       [](SoundBank& b) { b.sounds[0].tones[0].length = 9.99f; }},
      {"sounds[0].echoes", "9 is outside 0 to 8", [](SoundBank& b) { b.sounds[0].echoes = 9; }},
      {"sounds[0].tracks", "tracks need a loop length",
       [](SoundBank& b) { b.sounds[0].tracks = b.sounds[1].tracks; }},
      {"sounds[1].bars", "65 is outside 0 to 64", [](SoundBank& b) { b.sounds[1].bars = 65; }},
      {"sounds[1].tempo", "outside 30 to 300", [](SoundBank& b) { b.sounds[1].tempo = 0; }},
      {"sounds[1].tracks[0].stepsPerBeat", "0 is outside 1 to 16",
       [](SoundBank& b) { b.sounds[1].tracks[0].stepsPerBeat = 0; }},
      {"sounds[1].tracks[0].pattern", "3 steps do not repeat evenly over the loop's 16",
       [](SoundBank& b) { b.sounds[1].tracks[0].pattern = {"C4 D4 E4"}; }},
      {"sounds[1].tracks[0].pattern", "starts with a hold",
       [](SoundBank& b) { b.sounds[1].tracks[0].pattern = {"- C4"}; }},
      {"sounds[1].tracks[0].pattern", "has no steps",
       [](SoundBank& b) { b.sounds[1].tracks[0].pattern = {"  "}; }},
      {"sounds[1].tracks[0].pattern", "\"X9\" is not a note",
       [](SoundBank& b) { b.sounds[1].tracks[0].pattern = {"C4+X9 ."}; }},
      {"sounds[1].tracks[0].gate", "above 0", [](SoundBank& b) { b.sounds[1].tracks[0].gate = 0; }},
      {"sounds[1].tracks[0].instrument.duty", "outside",
       [](SoundBank& b) { b.sounds[1].tracks[0].instrument.duty = 1; }},
  };
  for (const Case& c : cases) {
    // Every case spoils a fresh bank, so no fault carries over to the next one.
    SoundBank bank = ValidBank();
    c.spoil(bank);
    const auto problems = Problems(bank);
    // Must stop here when nothing was reported, since front() on an empty vector is undefined.
    ASSERT_FALSE(problems.empty()) << c.field;
    // Only the first problem is compared; one bad value may lead to further reports.
    EXPECT_EQ(problems.front().field, c.field);
    EXPECT_NE(problems.front().message.find(c.message), std::string::npos)
        << c.field << ": " << problems.front().message;
  }
}

// A content folder holding only data/sounds.json, removed afterwards.
class SoundFile {
 public:
  explicit SoundFile(const std::string& json) : dir_("gf-sounds") {
    std::filesystem::create_directories(dir_ / "data");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before anything loads it.
    std::ofstream(dir_ / "data" / "sounds.json") << json;
  }
  // Refers into dir_, so the path is valid only as long as this object lives.
  const std::filesystem::path& root() const { return dir_.path(); }

 private:
  TempDir dir_;
};

TEST(SoundBank, ASoundFileLoadsOrFailsWithFileSoundAndField) {
  struct Case {
    const char* json;
    const char* error;  // "" when it loads
  };
  // The cases go from a good file to an unknown enum value, a misspelt key and a value that parses
  // but fails validation. The misspelt key must be an error: ignoring it would silently leave the
  // default in place. The last case expects the file, the type and the field path in one message.
  const Case cases[] = {
      {R"({"type": "SoundBank", "sounds": [{"name": "sfx/a", "tones": [{"wave": "square", "note": "C5"}]}]})",
       ""},
      {R"({"type": "SoundBank", "sounds": [{"name": "sfx/a", "tones": [{"wave": "pulse"}]}]})",
       "\"pulse\" is not one of sine, triangle, square, saw, noise"},
      {R"({"type": "SoundBank", "sounds": [{"name": "sfx/a", "tones": [{"atack": 0.1}]}]})",
       "atack"},
      {R"({"type": "SoundBank", "sounds": [{"name": "sfx/a", "tones": [{"note": "Q2"}]}]})",
       "content/data/sounds.json: SoundBank.sounds[0].tones[0].note: \"Q2\" is not a note"},
  };
  for (const Case& c : cases) {
    SoundFile file(c.json);
    ASSERT_FALSE(file.root().empty());
    ContentDatabase content;
    std::string error;
    const bool loaded = content.Load(file.root(), error);
    if (*c.error == '\0') {
      EXPECT_TRUE(loaded) << error;
      // The bank is looked up by its path below the content root, without the extension.
      const SoundBank* bank = content.Find<SoundBank>("data/sounds");
      // The pointer and the element count are asserted, because the lines after them dereference
      // both.
      ASSERT_NE(bank, nullptr);
      ASSERT_EQ(bank->sounds.size(), 1u);
      EXPECT_EQ(bank->sounds[0].tones[0].wave, Waveform::Square);
    } else {
      EXPECT_FALSE(loaded) << c.json;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace gf
