/*
 * Parses a note name strictly from left to right and converts it to a frequency through its MIDI
 * number.
 */
#include "engine/audio/NoteName.h"

#include <cmath>

namespace gf {

std::optional<float> NoteFrequency(std::string_view name) {
  if (name.size() < 2 || name.size() > 3) return std::nullopt;
  // Semitones above C within an octave, for A..G.
  static constexpr int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kLetter[letter - 'A'];
  size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    // May reach -1, and a sharp may reach 12; the sum below carries it into the next octave, so
    // "Cb4" is 59, the same as "B3".
    --semitone;
    ++at;
  }
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return std::nullopt;
  const int octave = name[at] - '0';
  // "A4" gives 12 × 5 + 9 = 69, exactly 440 Hz; "C#5" gives 73, about 554.4 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

}  // namespace gf
