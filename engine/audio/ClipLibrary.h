#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace gf {

class SoundBank;

// Every clip of the run, by name, all at one sample rate. Built on the main
// thread at start-up and then only read; clips never move once added, so
// the mixer may hold pointers to them for as long as the library lives.
// The library must outlive any backend that plays from it.
class ClipLibrary {
 public:
  static constexpr int kDefaultSampleRate = 48000;

  explicit ClipLibrary(int sampleRate = kDefaultSampleRate);

  // Synthesizes every sound of a validated bank, on a few threads joined
  // before it returns; a name already present is replaced (only while
  // nothing plays from this library). A name twice in the bank: the later wins.
  void AddBank(const SoundBank& bank);
  // Adds a clip made elsewhere (tests, tools). Refused, with false, when its
  // rate differs from the library's, it has 0 or more than 2 channels, or
  // its frames are not whole.
  bool Add(std::string name, AudioClip clip);

  // Null for an unknown name.
  const AudioClip* Find(std::string_view name) const;
  // Like Find, for players: an unknown name (other than "", which means "no
  // clip") logs one warning the first time it is asked for. Main thread only.
  const AudioClip* Resolve(std::string_view name) const;

  int sampleRate() const { return sampleRate_; }
  size_t size() const { return clips_.size(); }
  std::vector<std::string> Names() const;  // sorted

 private:
  int sampleRate_;
  std::map<std::string, AudioClip, std::less<>> clips_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace gf
