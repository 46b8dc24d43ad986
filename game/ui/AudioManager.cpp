/*
 * Routes clip numbers to three audio sources through PlayOn, which checks the number and passes
 * the saved sound volume with each shot. Start applies the saved volumes to the music and sound
 * sources, and the OnChangeVolume methods do so again when called after a setting changes. The
 * mini-game source has its own clip list and stays audible while EnterMiniGame mutes the other
 * two.
 */
#include "game/ui/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefSave.h"

namespace gf {

void AudioManager::Awake() {
  instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void AudioManager::Start() {
  OnChangeVolumeMusic();
  OnChangeVolumeSound();
}

void AudioManager::OnDestroy() {
  // Clears the pointer only if it is still this object, so a manager that woke later keeps its
  // place.
  if (instance == this) instance = nullptr;
}

void AudioManager::PlayOn(AudioSource* source, const std::vector<std::string>& clips, int id) {
  if (!source || id < 0 || static_cast<size_t>(id) >= clips.size()) return;
  source->PlayOneShot(clips[static_cast<size_t>(id)], PlayerPrefSave::Sound());
}

void AudioManager::PlaySound(int id) {
  PlayOn(sourceSound, audioClips, id);
}

void AudioManager::PlaySoundMiniGame(int id) {
  PlayOn(sourceMiniGame, audioClipsMiniGame, id);
}

void AudioManager::PlaySoundMoneyRandom() {
  // With no clips there is no index to draw.
  if (soundMoneyRandom.empty()) return;
  PlayOn(sourceSound, soundMoneyRandom,
         Random::Range(0, static_cast<int>(soundMoneyRandom.size())));
}

void AudioManager::EnterMiniGame() {
  if (sourceMusic) sourceMusic->SetMute(true);
  if (sourceSound) sourceSound->SetMute(true);
}

void AudioManager::OutMiniGame() {
  if (sourceMusic) sourceMusic->SetMute(false);
  if (sourceSound) sourceSound->SetMute(false);
}

void AudioManager::OnChangeVolumeMusic() {
  if (sourceMusic) sourceMusic->SetVolume(PlayerPrefSave::Music());
}

void AudioManager::OnChangeVolumeSound() {
  if (sourceSound) sourceSound->SetVolume(PlayerPrefSave::Sound());
}

void AudioManager::Reflect(Reflector& r) {
  GF_FIELD(r, sourceMusic);
  GF_FIELD(r, sourceSound);
  GF_FIELD(r, sourceMiniGame);
  GF_FIELD(r, soundMoneyRandom);
  GF_FIELD(r, audioClips);
  GF_FIELD(r, audioClipsMiniGame);
}

GF_REGISTER_COMPONENT(AudioManager);
// The strings do not follow a rename of the methods, so change both together.
GF_REGISTER_METHODS(AudioManager, {
  r.Method("OnChangeVolumeMusic", &AudioManager::OnChangeVolumeMusic);
  r.Method("OnChangeVolumeSound", &AudioManager::OnChangeVolumeSound);
});

}  // namespace gf
