#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SimFixture.h"

namespace gf::uitest {

// Builds UI in code for tests: an overlay canvas laid out for 1080 × 1920 on
// a screen of the same size, so canvas units are screen pixels unless a test
// changes the screen.
struct UiTestScene {
  SimFixture& sim;

  SceneObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    SceneObject* o = sim.Create(name);
    o->AddComponent<RectTransform>();
    auto& canvas = o->AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    o->AddComponent<CanvasScaler>();
    return o;
  }

  // A point-anchored element (anchors and pivot at the centre unless given).
  SceneObject* MakeElement(const std::string& name, SceneObject* parent, Vec2 size,
                           Vec2 anchoredPosition = Vec2(0), Vec2 anchor = Vec2(0.5f)) {
    SceneObject* o = sim.Create(name, parent);
    auto& rt = o->AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.anchoredPosition = anchoredPosition;
    return o;
  }

  SceneObject* MakeImage(const std::string& name, SceneObject* parent, Vec2 size,
                         Vec2 anchoredPosition = Vec2(0)) {
    SceneObject* o = MakeElement(name, parent, size, anchoredPosition);
    o->AddComponent<Image>();
    return o;
  }

  // A press on one frame and its release on the next.
  void Tap(Vec2 screen) { TapFromTo(screen, screen); }
  void TapFromTo(Vec2 from, Vec2 to) {
    sim.engine().input().Press(from);
    sim.Frame();
    sim.engine().input().Release(to);
    sim.Frame();
  }
};

}  // namespace gf::uitest
