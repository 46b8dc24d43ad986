#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace gf {

class ClipLibrary;

// The sound output of a window run: the SDL mixer on the default device, or
// null (the game stays silent) when SDL's audio cannot start or no device
// opens, as on a machine without sound hardware. SDL_AUDIODRIVER=dummy gives
// a working output that discards what it mixes. `note` is always set to one
// line for the log: the output chosen, or why there is none.
//
// The library must outlive the backend. Install the result with
// AudioBackend::SetCurrent before the start-up scene loads (its music starts
// there), clear it before destroying the backend, and destroy the backend
// before SDL_Quit.
std::unique_ptr<AudioBackend> OpenAudioOutput(const ClipLibrary& clips, std::string& note);

}  // namespace gf
