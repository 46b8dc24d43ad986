#pragma once

#include <optional>
#include <string_view>

namespace gf {

// Equal-tempered pitch of a note name: a letter A–G, an optional '#' or 'b',
// and an octave from 0 to 8 ("A4" = 440 Hz, "C#5", "Eb3"). Empty for
// anything else, so bad data can be reported where it was read.
std::optional<float> NoteFrequency(std::string_view name);

}  // namespace gf
