#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace gf {

// A sound emitter: one clip that plays (optionally looping) plus any number of
// overlapping one-shots. Clips are named ("sfx/pop", "music/farm"); the device
// layer supplies their sound.
class AudioSource : public Component {
  GF_COMPONENT(AudioSource)

 public:
  std::string clip;
  float volume = 1.0f;  // 0..1
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Plays `clipName` once at volume × volumeScale, unless muted.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  void SetVolume(float v);
  void SetMute(bool m);

  // The level a listener hears for a one-shot at this scale: 0 when muted.
  float EffectiveVolume(float volumeScale = 1.0f) const;
  // How many one-shots were asked for, and the last one (tests, reports).
  int oneShotCount() const { return oneShots_; }
  const std::string& lastOneShot() const { return lastOneShot_; }
  float lastOneShotVolume() const { return lastOneShotVolume_; }
  // Never reused within a run, unlike an address, so a backend can key its
  // voices by it without mixing up a destroyed source with a new one.
  uint32_t audioId() const { return audioId_; }

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  static inline uint32_t nextAudioId_ = 0;
  uint32_t audioId_ = ++nextAudioId_;
  bool playing_ = false;
  int oneShots_ = 0;
  std::string lastOneShot_;
  float lastOneShotVolume_ = 0;
};

}  // namespace gf
