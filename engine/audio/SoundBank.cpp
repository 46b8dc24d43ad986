/*
 * Checks sound definitions after loading and reports each problem with the path of its field.
 * Validate walks the sounds and hands their tones and tracks to a Checker, which appends to the
 * caller's list instead of stopping at the first failure. Where a later check would build on a bad
 * value, the rest of that sound or track is skipped. EffectSeconds and PatternSteps work out the
 * length and the steps that these checks need.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/audio/NoteName.h"
#include "engine/core/TypeRegistry.h"

namespace gf {
namespace {

// Written as "not inside" so that NaN fails too.
bool Outside(float v, float lo, float hi) {
  return !(v >= lo && v <= hi);
}

// Holds only a reference to the problem list, which must outlive it. Callers build the path as
// they descend, giving for example "sounds[2].tones[0].attack".
class Checker {
 public:
  explicit Checker(std::vector<FieldProblem>& problems) : problems_(problems) {}

  void Range(const std::string& at, float v, float lo, float hi) {
    if (Outside(v, lo, hi)) {
      std::ostringstream m;
      m << v << " is outside " << lo << " to " << hi;
      Fail(at, m.str());
    }
  }
  void Note(const std::string& at, const std::string& name) {
    if (!NoteFrequency(name))
      Fail(at, "\"" + name + "\" is not a note (like \"A4\", \"C#5\", \"Eb3\")");
  }
  void Fail(const std::string& at, const std::string& message) {
    problems_.push_back({at, message});
  }

  void Tone(const std::string& at, const ToneDef& t, bool instrument) {
    if (!t.note.empty()) Note(at + ".note", t.note);
    // The frequency is checked only where no note replaces it. An instrument's notes list is not
    // looked at, so it cannot stand in for the frequency the way an effect tone's can.
    if (t.note.empty() && (instrument || t.notes.empty()))
      Range(at + ".frequency", t.frequency, 20, 20000);
    if (!instrument) {
      for (size_t i = 0; i < t.notes.size(); ++i)
        Note(at + ".notes[" + std::to_string(i) + "]", t.notes[i]);
      Range(at + ".step", t.step, 0, SoundBank::kMaxEffectSeconds);
      Range(at + ".start", t.start, 0, SoundBank::kMaxEffectSeconds);
      Range(at + ".length", t.length, 0.001f, SoundBank::kMaxEffectSeconds);
    }
    Range(at + ".attack", t.attack, 0, 10);
    Range(at + ".decay", t.decay, 0, 10);
    Range(at + ".sustain", t.sustain, 0, 1);
    Range(at + ".release", t.release, 0, 10);
    Range(at + ".volume", t.volume, 0, 4);
    Range(at + ".pan", t.pan, -1, 1);
    Range(at + ".pitchEnd", t.pitchEnd, 1.0f / 64, 64);
    Range(at + ".sweepTime", t.sweepTime, 0, 10);
    Range(at + ".duty", t.duty, 0.05f, 0.95f);
    Range(at + ".vibratoRate", t.vibratoRate, 0, 50);
    Range(at + ".vibratoDepth", t.vibratoDepth, 0, 12);
    Range(at + ".tremoloRate", t.tremoloRate, 0, 50);
    Range(at + ".tremoloDepth", t.tremoloDepth, 0, 1);
    if (t.filter != FilterMode::None) {
      Range(at + ".cutoff", t.cutoff, 20, 20000);
      // Zero is accepted as a special value here, although it lies outside the range.
      if (t.cutoffEnd != 0) Range(at + ".cutoffEnd", t.cutoffEnd, 20, 20000);
      Range(at + ".resonance", t.resonance, 0.3f, 30);
    }
  }

  void Track(const std::string& at, const TrackDef& track, int beats) {
    Tone(at + ".instrument", track.instrument, true);
    if (track.stepsPerBeat < 1 || track.stepsPerBeat > 16) {
      Fail(at + ".stepsPerBeat", std::to_string(track.stepsPerBeat) + " is outside 1 to 16");
      // The step total below is a multiple of this value, so going on would add misleading pattern
      // errors.
      return;
    }
    if (!(track.gate > 0 && track.gate <= 1)) Fail(at + ".gate", "must be above 0 and at most 1");
    const std::vector<std::string> steps = PatternSteps(track);
    const int total = beats * track.stepsPerBeat;
    // Has to come before the modulo, which would otherwise divide by zero.
    if (steps.empty()) return Fail(at + ".pattern", "has no steps");
    // Two bars of 4 beats at 4 steps per beat make 32 steps: a 16-step pattern fits twice, while
    // 12 steps leave 8 over and are reported.
    if (total % static_cast<int>(steps.size()) != 0)
      return Fail(at + ".pattern", std::to_string(steps.size()) +
                                       " steps do not repeat evenly over the loop's " +
                                       std::to_string(total));
    if (steps.front() == "-")
      return Fail(at + ".pattern", "starts with a hold (\"-\") that has no note to hold");
    for (const std::string& step : steps) {
      if (step == "-" || step == "." || step == "x") continue;
      // A chord joins its notes with plus signs: "C4+E4+G4" is checked as three notes, and each
      // bad one is reported separately.
      std::stringstream chord(step);
      std::string note;
      while (std::getline(chord, note, '+')) Note(at + ".pattern", note);
    }
  }

 private:
  std::vector<FieldProblem>& problems_;
};

}  // namespace

// Finds when the last tone has died away, then adds the echoes; tracks are not counted. Three
// notes with step 0.1, length 0.2 and release 0.3 from start 0 end at 0.2 + 0.2 + 0.3 = 0.7 s, and
// two echoes 0.25 s apart make it 1.2 s.
double SoundDef::EffectSeconds() const {
  double end = 0;
  for (const ToneDef& t : tones) {
    // A tone without a notes list still sounds once; the floor of 1 also keeps copies - 1 from
    // wrapping around.
    const size_t copies = std::max<size_t>(1, t.notes.size());
    end = std::max(end, static_cast<double>(t.start) +
                            static_cast<double>(t.step) * static_cast<double>(copies - 1) +
                            static_cast<double>(t.length) + static_cast<double>(t.release));
  }
  // Validate calls this even after reporting a negative echo count, so the count is floored at 0.
  return end + std::max(echoes, 0) * static_cast<double>(echoDelay);
}

// Splits on whitespace and joins the lines end to end, so line breaks in a pattern are only layout
// and do not affect timing.
std::vector<std::string> PatternSteps(const TrackDef& track) {
  std::vector<std::string> steps;
  for (const std::string& line : track.pattern) {
    std::istringstream in(line);
    std::string step;
    while (in >> step) steps.push_back(step);
  }
  return steps;
}

void SoundBank::Validate(std::vector<FieldProblem>& problems) const {
  Checker check(problems);
  std::set<std::string> names;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const SoundDef& s = sounds[i];
    const std::string at = "sounds[" + std::to_string(i) + "]";
    if (s.name.empty())
      check.Fail(at + ".name", "must not be empty");
    else if (!names.insert(s.name).second)
      check.Fail(at + ".name", "\"" + s.name + "\" is already used");
    check.Range(at + ".volume", s.volume, 0, 4);
    if (s.tones.empty() && s.tracks.empty())
      check.Fail(at, "\"" + s.name + "\" has no tones or tracks to play");
    if (s.echoes < 0 || s.echoes > 8)
      check.Fail(at + ".echoes", std::to_string(s.echoes) + " is outside 0 to 8");
    // With no echoes the delay and feedback go unused, so their values are not checked.
    if (s.echoes > 0) {
      check.Range(at + ".echoDelay", s.echoDelay, 0.001f, 2);
      check.Range(at + ".echoFeedback", s.echoFeedback, 0, 1);
    }
    for (size_t t = 0; t < s.tones.size(); ++t)
      check.Tone(at + ".tones[" + std::to_string(t) + "]", s.tones[t], false);
    // Individually valid fields can still add up to too long a sound, so the total is checked as
    // well.
    if (Outside(static_cast<float>(s.EffectSeconds()), 0, kMaxEffectSeconds))
      check.Fail(at, "\"" + s.name + "\" rings for more than " +
                         std::to_string(static_cast<int>(kMaxEffectSeconds)) + " s");

    if (s.bars < 0 || s.bars > kMaxBars) {
      check.Fail(at + ".bars",
                 std::to_string(s.bars) + " is outside 0 to " + std::to_string(kMaxBars));
      // Bars and beats per bar are multiplied below to size the tracks, so a bad value in either
      // ends the checks for this sound. Problems already found stay in the list.
      continue;
    }
    if (!s.loops()) {
      if (!s.tracks.empty()) check.Fail(at + ".tracks", "tracks need a loop length (bars)");
      continue;
    }
    check.Range(at + ".tempo", s.tempo, 30, 300);
    if (s.beatsPerBar < 1 || s.beatsPerBar > 16) {
      check.Fail(at + ".beatsPerBar", std::to_string(s.beatsPerBar) + " is outside 1 to 16");
      continue;
    }
    for (size_t t = 0; t < s.tracks.size(); ++t)
      check.Track(at + ".tracks[" + std::to_string(t) + "]", s.tracks[t], s.bars * s.beatsPerBar);
  }
}

GF_REGISTER_ASSET(SoundBank);

}  // namespace gf
