#include "engine/audio/ClipLibrary.h"

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/core/Log.h"

namespace gf {

ClipLibrary::ClipLibrary(int sampleRate) : sampleRate_(sampleRate) {}

void ClipLibrary::AddBank(const SoundBank& bank) {
  for (const SoundDef& sound : bank.sounds)
    clips_[sound.name] = SoundSynthesizer::Render(sound, sampleRate_);
}

bool ClipLibrary::Add(std::string name, AudioClip clip) {
  if (clip.sampleRate != sampleRate_ || clip.channels < 1 || clip.channels > 2 ||
      clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
    return false;
  clips_[std::move(name)] = std::move(clip);
  return true;
}

const AudioClip* ClipLibrary::Find(std::string_view name) const {
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

const AudioClip* ClipLibrary::Resolve(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (const AudioClip* clip = Find(name)) return clip;
  if (warned_.find(name) != warned_.end()) return nullptr;
  warned_.emplace(name);
  Log::Warning("audio: no clip named \"" + std::string(name) + "\"; it plays silent");
  return nullptr;
}

std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace gf
