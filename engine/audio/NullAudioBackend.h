#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace gf {

class ClipLibrary;

// Plays nothing and remembers what it was asked to play: for headless runs
// that want to report their sounds, and for tests. Given a library, it
// checks names like the real output does (an unknown name warns once).
class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(const ClipLibrary* clips = nullptr) : clips_(clips) {}

  void PlayOneShot(const AudioSource& source, std::string_view clip, float volume) override;
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Refresh(const AudioSource& source) override;
  void SetPaused(bool paused) override { paused_ = paused; }

  // One-shots heard (not paused, level above 0), by clip name.
  int oneShotCount(std::string_view clip) const;
  int totalOneShots() const { return totalOneShots_; }
  const std::string& lastOneShot() const { return lastOneShot_; }
  float lastOneShotVolume() const { return lastOneShotVolume_; }
  int unknownClips() const { return unknownClips_; }
  // Sources whose own clip was started and not stopped, by audio id.
  bool IsPlaying(const AudioSource& source) const;
  int sourcesPlaying() const { return static_cast<int>(playing_.size()); }
  // The level a source would be heard at now (volume and mute).
  float SourceVolume(const AudioSource& source) const;
  bool paused() const { return paused_; }

 private:
  bool Known(std::string_view clip);

  const ClipLibrary* clips_;
  std::map<std::string, int, std::less<>> oneShots_;
  int totalOneShots_ = 0;
  std::string lastOneShot_;
  float lastOneShotVolume_ = 0;
  int unknownClips_ = 0;
  std::set<uint32_t> playing_;
  std::map<uint32_t, float> volumes_;
  bool paused_ = false;
};

}  // namespace gf
