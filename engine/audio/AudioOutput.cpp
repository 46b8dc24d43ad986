/*
 * Chooses SDL as the sound output and passes its result and note through unchanged.
 */
#include "engine/audio/AudioOutput.h"

#include "engine/audio/SdlAudioBackend.h"

namespace gf {

std::unique_ptr<AudioBackend> OpenAudioOutput(const ClipLibrary& clips, std::string& note) {
  return SdlAudioBackend::Open(clips, note);
}

}  // namespace gf
