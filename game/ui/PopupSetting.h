#pragma once

#include "engine/core/Component.h"

namespace gf {

class Slider;

// The settings popup: music and sound volumes (saved) and quitting the game.
class PopupSetting : public Component {
  GF_COMPONENT(PopupSetting)

 public:
  Slider* sliderMusic = nullptr;
  Slider* sliderSound = nullptr;

  void OnChangeMusic();
  void OnChangeSound();
  // Quits one second later, even if the popup closes meanwhile.
  void QuitGame();

  void Reflect(Reflector& r) override;

 protected:
  void Start() override;
};

}  // namespace gf
