/*
 * Shows the saved volumes on two sliders and, when a change handler runs, saves that slider's
 * value and tells the AudioManager. Either slider may be null, which turns its half off. Quitting
 * goes through a timer instead of happening in the call.
 */
#include "game/ui/PopupSetting.h"

#include "engine/app/Application.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timing/TimerScheduler.h"
#include "engine/ui/Slider.h"
#include "game/core/PlayerPrefSave.h"
#include "game/ui/AudioManager.h"

namespace gf {

void PopupSetting::Start() {
  if (sliderMusic) sliderMusic->SetValueWithoutNotify(PlayerPrefSave::Music());
  if (sliderSound) sliderSound->SetValueWithoutNotify(PlayerPrefSave::Sound());
}

void PopupSetting::OnChangeMusic() {
  if (!sliderMusic) return;
  // The AudioManager call below carries no volume, so the save comes first and already holds the
  // new value when that call runs.
  PlayerPrefSave::SetMusic(sliderMusic->value);
  if (AudioManager::instance) AudioManager::instance->OnChangeVolumeMusic();
}

void PopupSetting::OnChangeSound() {
  if (!sliderSound) return;
  PlayerPrefSave::SetSound(sliderSound->value);
  if (AudioManager::instance) AudioManager::instance->OnChangeVolumeSound();
}

void PopupSetting::QuitGame() {
  // The callback captures nothing, so it touches no member of this popup when it fires.
  timing::After(&gameObject(), 1.0, [] { Application::Quit(); });
}

void PopupSetting::Reflect(Reflector& r) {
  GF_FIELD(r, sliderMusic);
  GF_FIELD(r, sliderSound);
}

GF_REGISTER_COMPONENT(PopupSetting);
GF_REGISTER_METHODS(PopupSetting, {
  r.Method("OnChangeMusic", &PopupSetting::OnChangeMusic);
  r.Method("OnChangeSound", &PopupSetting::OnChangeSound);
  r.Method("QuitGame", &PopupSetting::QuitGame);
});

}  // namespace gf
