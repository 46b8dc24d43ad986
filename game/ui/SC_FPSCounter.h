#pragma once

#include "engine/core/Component.h"

namespace gf {

class Text;

// A frame-rate readout for debug runs: the mean of 1 ÷ frame time over each
// half second, drawn as "59.94FPS" at the top-left corner of the screen.
class SC_FPSCounter : public Component {
  GF_COMPONENT(SC_FPSCounter)

 public:
  float updateInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  float fps = 0;
  Text* textStyle = nullptr;  // the readout, made at start-up on a canvas of its own

  // One frame of `deltaTime` scaled seconds at `timeScale`.
  void Tick(float deltaTime, float timeScale);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowFps();
};

}  // namespace gf
