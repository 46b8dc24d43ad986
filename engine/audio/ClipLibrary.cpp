/*
 * Renders sound definitions into clips and serves them by name from a map. AddBank does the slow
 * synthesis on several threads but touches the map only after joining them, so lookups and inserts
 * need no lock as long as callers stay on one thread.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/core/Log.h"

namespace gf {
namespace {

// Start-up shares the machine with the renderer's own start.
constexpr size_t kMaxSynthesisThreads = 4;

}  // namespace

ClipLibrary::ClipLibrary(int sampleRate) : sampleRate_(sampleRate) {}

void ClipLibrary::AddBank(const SoundBank& bank) {
  // Each sound is rendered from its own definition alone, so the work splits
  // across a few threads and the clips come out the same in any order.
  const size_t count = bank.sounds.size();
  // Sized up front so that each thread writes its own elements and the vector never reallocates
  // under them.
  std::vector<AudioClip> rendered(count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic counter hands out each index once, so a thread that drew short sounds simply
    // takes more.
    for (size_t i = next++; i < count; i = next++)
      rendered[i] = SoundSynthesizer::Render(bank.sounds[i], sampleRate_);
  };
  // The calling thread works too, hence the - 1. With 8 cores, 11 sounds get 2 helpers and fewer
  // than 4 get none; an unknown core count (0) is treated as 1.
  const size_t helpers = std::min<size_t>(
      {kMaxSynthesisThreads - 1, std::max(1u, std::thread::hardware_concurrency()) - 1, count / 4});
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < count; ++i) clips_[bank.sounds[i].name] = std::move(rendered[i]);
}

bool ClipLibrary::Add(std::string name, AudioClip clip) {
  // The channel test comes before the modulo, which would divide by zero for 0 channels.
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
