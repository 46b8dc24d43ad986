#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace gf {

class ClipLibrary;

// What a backend has done since it opened (tests, reports).
struct AudioStats {
  uint64_t oneShots = 0;         // one-shots handed to the mixer
  uint64_t oneShotsDropped = 0;  // asked for while paused, or at level 0
  uint64_t plays = 0;            // sources' own clips started
  uint64_t unknownClips = 0;     // plays of a name the library lacks (silent)
  uint64_t framesMixed = 0;      // output frames the device has taken
  uint64_t voicesStolen = 0;
  int voicesPlaying = 0;
};

// Sound through SDL2's default output device: 32-bit float stereo at the
// clip library's rate, a 512-frame buffer, mixed by AudioMixer on SDL's audio
// thread. Every method is for the main thread; each takes the device lock
// only for a few field writes. The audio thread touches only the mixer and
// the library's clips, never a source or any other game object.
//
// Sources are known by AudioSource::audioId; the backend never keeps a
// pointer to one. Destroy the backend (after AudioBackend::SetCurrent(nullptr))
// before SDL_Quit and before the library.
class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kBufferFrames = 512;

  // Opens the output; null when SDL's audio cannot start or no device opens.
  // `note` is set either way: one line describing the output, or why the
  // game is silent (for the log).
  static std::unique_ptr<SdlAudioBackend> Open(const ClipLibrary& clips, std::string& note);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void PlayOneShot(const AudioSource& source, std::string_view clip, float volume) override;
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Refresh(const AudioSource& source) override;
  void SetPaused(bool paused) override;

  bool paused() const { return paused_; }
  // Whether the source's own clip still sounds (a clip that does not loop
  // ends by itself).
  bool IsPlaying(const AudioSource& source) const;
  AudioStats stats() const;

 private:
  explicit SdlAudioBackend(const ClipLibrary& clips);
  class DeviceLock;

  const ClipLibrary& clips_;
  AudioMixer mixer_;
  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 until opened
  bool paused_ = false;
  AudioStats counts_;
};

}  // namespace gf
