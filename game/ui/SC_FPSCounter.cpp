/*
 * Averages the frame rate over an interval and writes it to a text. Start builds the canvas and
 * label in code unless a text is already set. After that Update feeds each frame to Tick, which
 * gathers rates until the interval runs out, stores the mean in fps and has ShowFps print it.
 */
#include "game/ui/SC_FPSCounter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace gf {

void SC_FPSCounter::Start() {
  timeleft = updateInterval;
  if (textStyle) return;
  // Screen pixels from the top-left corner, above every other canvas.
  SceneObject* holder = world().CreateObject("FPS Canvas", &transform());
  auto& canvas = holder->AddComponent<Canvas>();
  canvas.sortingOrder = 32000;
  auto& scaler = holder->AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 1;
  SceneObject* label = world().CreateObject("FPS", &holder->transform());
  auto& rect = label->AddComponent<RectTransform>();
  // Anchor and pivot are both the top-left corner, so the position (20, -20) sets the label's own
  // corner 20 pixels right of and below the screen's.
  rect.anchorMin = rect.anchorMax = {0, 1};
  rect.pivot = {0, 1};
  rect.anchoredPosition = {20, -20};
  rect.sizeDelta = {100, 25};
  textStyle = &label->AddComponent<Text>();
  textStyle->fontSize = 30;
  textStyle->alignment = Text::Alignment::Left;
  textStyle->color = {1, 1, 1, 1};
  // No bold face in the UI font: an outline keeps it readable on any ground.
  textStyle->outline = true;
  textStyle->raycastTarget = false;
  // Prints "0.00FPS", which stays until the first interval ends.
  ShowFps();
}

void SC_FPSCounter::Update() {
  Tick(Time::deltaTime(), Time::timeScale());
}

void SC_FPSCounter::Tick(float deltaTime, float timeScale) {
  // A frame that took no time (a paused game) says nothing about the rate.
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return;
  timeleft -= deltaTime;
  // deltaTime is scaled, and dividing timeScale by it cancels the scale: a real frame of 0.02 s at
  // timeScale 2 arrives as 0.04, and 2 / 0.04 gives 50. The countdown above does run on scaled
  // time, so at timeScale 2 a 0.5 interval lasts a real quarter second.
  accum += timeScale / deltaTime;
  ++frames;
  if (timeleft <= 0) {
    // This is the mean of the per-frame rates, not frames divided by time: frames of 0.01 s and
    // 0.03 s give (100 + 33.3) / 2, about 66.7, where 2 / 0.04 would give 50.
    fps = accum / static_cast<float>(frames);
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
    ShowFps();
  }
}

void SC_FPSCounter::ShowFps() {
  if (!textStyle) return;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fFPS", static_cast<double>(fps));
  textStyle->text.assign(buffer);
}

void SC_FPSCounter::Reflect(Reflector& r) {
  GF_FIELD(r, updateInterval);
}

void SC_FPSCounter::Validate(std::vector<FieldProblem>& problems) const {
  if (!std::isfinite(updateInterval) || updateInterval <= 0 || updateInterval > 60)
    problems.push_back({"updateInterval", "must be more than 0 and at most 60 seconds"});
}

GF_REGISTER_COMPONENT(SC_FPSCounter);

}  // namespace gf
