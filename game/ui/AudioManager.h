#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/SoundId.h"

namespace gf {

class AudioSource;

// Plays the music and every sound effect by number, at the saved volumes.
// Lives from the start-up scene to the end of the run.
class AudioManager : public Component {
  GF_COMPONENT(AudioManager)

 public:
  static inline AudioManager* instance = nullptr;

  AudioSource* sourceMusic = nullptr;
  AudioSource* sourceSound = nullptr;
  AudioSource* sourceMiniGame = nullptr;
  std::vector<std::string> soundMoneyRandom;
  std::vector<std::string> audioClips;
  std::vector<std::string> audioClipsMiniGame;

  // Plays clip `id` once on the sound source, scaled by the saved "Sound";
  // an id without a clip plays nothing.
  void PlaySound(int id);
  void PlaySound(SoundId id) { PlaySound(static_cast<int>(id)); }
  void PlaySoundMiniGame(int id);
  void PlaySoundMiniGame(MiniGameSoundId id) { PlaySoundMiniGame(static_cast<int>(id)); }
  void PlaySoundMoneyRandom();
  void EnterMiniGame();
  void OutMiniGame();
  void OnChangeVolumeMusic();
  void OnChangeVolumeSound();

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayOn(AudioSource* source, const std::vector<std::string>& clips, int id);
};

}  // namespace gf
