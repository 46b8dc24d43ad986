#pragma once

#include <string_view>

namespace gf {

class AudioSource;

// Where sources send their sound. The device layer installs a mixer; without
// one (headless, tests) sources only keep their state.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A clip played once over whatever else plays, at `volume` (0..1, already
  // including the source's own volume and mute).
  virtual void PlayOneShot(const AudioSource& source, std::string_view clip, float volume) = 0;
  // The source's looping or single clip starts / stops.
  virtual void Play(const AudioSource& source) = 0;
  virtual void Stop(const AudioSource& source) = 0;
  // Volume or mute of a playing source changed.
  virtual void Refresh(const AudioSource& source) = 0;
  // Holds all output (the app loses focus or goes to the background) and
  // lets it go on from where it was. One-shots asked for while paused are
  // dropped rather than heard late; starts, stops and volumes still apply.
  virtual void SetPaused(bool paused) { (void)paused; }

  static AudioBackend* Current() { return current_; }
  static void SetCurrent(AudioBackend* backend) { current_ = backend; }

 private:
  static inline AudioBackend* current_ = nullptr;
};

}  // namespace gf
