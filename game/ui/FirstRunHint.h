#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gf {

class CashierController;
class FieldController;
class RectTransform;
class SceneObject;
class StallController;

// A bouncing arrow that shows a new player the next useful place — the field,
// its pile, the stall, the cashier — until the first customer has paid. Once
// that happened it never shows again. While the place is off the screen (or
// under its edge), a second arrow on the screen's edge points the way to it.
class FirstRunHint : public Component {
  GF_COMPONENT(FirstRunHint)

 public:
  static constexpr const char* kDoneKey = "FirstRunHintDone";

  SceneObject* arrow = nullptr;
  FieldController* field = nullptr;
  StallController* stall = nullptr;
  CashierController* cashier = nullptr;
  // The edge arrow: an element of a screen-space canvas, anchored at the
  // canvas's lower-left corner, drawn pointing up. Optional.
  RectTransform* edgeArrow = nullptr;
  // Canvas units kept clear along every screen edge: a target in that band
  // counts as off the screen (the HUD covers it), and the edge arrow sits on
  // its inner border.
  float edgeMargin = 110;

  // Where the edge arrow goes for a target at `ndc` (normalised device
  // coordinates: x right, y up, −1 … 1 across the screen; for a target behind
  // the camera, its position divided by the distance, which keeps the side it
  // lies on). `visible`: the target lies inside the screen less the margin
  // and in front, so no edge arrow is needed. Otherwise `position` is on the
  // margin's border, in canvas units from the lower-left corner, on the line
  // from the screen's centre toward the target, and `angle` turns the arrow
  // (degrees, counter-clockwise from up) to point along that line.
  struct EdgePlacement {
    bool visible = false;
    Vec2 position{0, 0};
    float angle = 0;
  };
  static EdgePlacement PlaceOnEdge(Vec2 ndc, bool behind, Vec2 canvasSize, float margin);

  // The place the hint currently shows; null once it is done.
  const SceneObject* target() const { return target_; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Finish();
  const SceneObject* ChooseTarget(float& hover) const;
  void PlaceEdgeArrow(const Vec3& worldPoint, float bob);

  const SceneObject* target_ = nullptr;
};

}  // namespace gf
