#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectHandle.h"
#include "engine/ui/UiRect.h"

namespace gf {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Image;
class LayoutElement;
class LayoutGroup;
class Mask;
class RectMask2D;
class ScrollRect;
class Slider;
class Text;
class UiSystem;

// The rectangle of a UI element inside its parent's rectangle, in canvas
// units (reference pixels of the canvas scaler; world units on a world-space
// canvas). Anchors and pivot are fractions (0..1) of the parent and of the
// element; y points up. UiSystem::Layout resolves every element once a frame,
// parents before children.
//
// Size, per axis: with point anchors (anchorMin == anchorMax) it is sizeDelta;
// with stretched anchors it is the parent's size × (anchorMax − anchorMin) +
// sizeDelta. Sizes below 0 count as 0.
//
// Position and the Transform, per axis:
// - Point anchors: the Transform's local position IS the element's pivot, in
//   its parent's frame. anchoredPosition is the same place measured from the
//   anchor point, and the two are kept in step: when code changes
//   anchoredPosition, Layout moves the Transform; when something else moves
//   the Transform (a tween, code, the scene file), Layout takes the new place
//   into anchoredPosition; otherwise Layout re-places the Transform from
//   anchoredPosition, so elements keep to their anchors when the screen
//   changes. On an element's first layout its Transform position is kept
//   (and turned into anchoredPosition) when the scene gave it one (non-zero)
//   or code moved it since the element woke, unless anchoredPosition is
//   non-zero; otherwise the anchors place it.
// - Stretched anchors: the rectangle follows the parent's (inset by
//   anchoredPosition and sizeDelta as offsets), and the Transform's local
//   position is a displacement of that rectangle, 0 by default. Such an
//   element does not move its children's origin: the children of a full-screen
//   panel measure their positions from the panel's own parent (for a root
//   panel, the canvas's lower-left corner). Layout never writes this axis,
//   except that it sets it to 0 when the axis turns from point to stretched.
// Rotation and scale of the Transform act about the pivot. A child whose
// parent has no RectTransform is laid out in the rectangle its parent would
// pass on (that of the nearest element above, or the canvas), taken in the
// parent's own frame: keep such grouping objects at their parent's origin.
//
// After Layout, rect() is the rectangle in the element's own frame,
// canvasMatrix() maps that frame to canvas space (origin at the canvas's
// lower-left corner on overlay canvases), canvasRect() and screenRect() are
// the bounds there and in screen pixels.
class RectTransform : public Component {
  GF_COMPONENT(RectTransform)

 public:
  enum class Axis { Horizontal, Vertical };

  // The UI components of an element's object, found once and kept (objects
  // never lose components; a new one is picked up when the count changes).
  struct Parts {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    LayoutElement* layoutElement = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    Slider* slider = nullptr;
    ScrollRect* scrollRect = nullptr;
  };

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Edges relative to the anchors (the corner offsets of the commercial
  // engine): lower-left and upper-right.
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);
  // Gives the element this size along an axis under its current anchors
  // (uses the parent's size from the last layout for stretched anchors).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Stretches the element over the whole of its parent.
  void StretchToParent();

  // Results of the last layout (one put off on a frame nothing drew is run
  // first, so these are never older than the last frame) -----------------------
  bool laidOut() const { return Fresh().laidOut_; }
  const UiRect& rect() const { return Fresh().rect_; }
  const Mat4& canvasMatrix() const { return Fresh().canvasMatrix_; }
  const UiRect& canvasRect() const { return Fresh().canvasRect_; }
  // Bounds in screen pixels ((0, 0) lower-left); empty on world-space canvases.
  const UiRect& screenRect() const { return Fresh().screenRect_; }
  // Canvas units per screen pixel is 1 / scaleFactor().
  float scaleFactor() const;
  bool onWorldCanvas() const { return Fresh().worldSpace_; }
  // The canvas this element was laid out on; null for elements with no
  // Canvas above them (they get a default screen canvas).
  Canvas* canvas() const;
  // Corners in canvas space (lower-left, upper-left, upper-right,
  // lower-right) and, on any canvas, in world space.
  void GetCanvasCorners(Vec2 out[4]) const;
  void GetWorldCorners(Vec3 out[4]) const;
  // Whether the canvas groups above (and on) it let it react, as of the last
  // layout.
  bool groupsInteractable() const { return Fresh().groupsInteractable_; }
  // The same as of the last layout that ran (true before any), without
  // running one that was put off: for per-frame readers such as a button's
  // tint, which only shows when something draws, and drawing lays out.
  bool groupsInteractableAsLastLaidOut() const { return !laidOut_ || groupsInteractable_; }
  // A screen point in the element's own frame (the frame of rect()); false on
  // world-space canvases, before the first layout, or under a zero scale.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // anchoredPosition as the last layout placed it (code may have changed it since).
  Vec2 layoutAnchoredPosition() const { return Fresh().lastAnchored_; }
  // Bumped whenever the laid-out size changes (the first layout included).
  uint32_t sizeVersion() const { return Fresh().sizeVersion_; }
  // Called during Layout right after this element's rectangle changes size,
  // before its layout group places the children, so a listener may adjust
  // cell sizes for this very frame. For components of the same object: there
  // is no way to remove a listener.
  void AddSizeListener(std::function<void()> listener) {
    sizeListeners_.push_back(std::move(listener));
  }

  const Parts& parts();
  // The size the element had in its scene data, before any layout group sized
  // it: what a group that controls its children's sizes prefers for it.
  Vec2 naturalSize();

  void Reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;

  // Runs a layout that was put off, then gives this element back.
  const RectTransform& Fresh() const;
  void CanvasCorners(Vec2 out[4]) const;

  UiSystem* registeredWith_ = nullptr;
  Parts parts_;
  size_t partsFor_ = static_cast<size_t>(-1);

  std::vector<std::function<void()>> sizeListeners_;
  UiRect rect_;
  Mat4 canvasMatrix_{1.0f};
  UiRect canvasRect_;
  UiRect screenRect_;
  Vec2 corners_[4];
  ObjectHandle canvasObject_;  // the root of the canvas it was laid out on
  Vec2 awakeLocal_{0, 0};
  Vec2 lastWritten_{0, 0};
  Vec2 lastAnchored_{0, 0};
  Vec2 naturalSize_{0, 0};
  float scaleFactor_ = 1;
  uint64_t stamp_ = 0;
  uint32_t sizeVersion_ = 0;
  bool stretchedLast_[2] = {false, false};
  bool laidOut_ = false;
  bool awoke_ = false;
  bool naturalTaken_ = false;
  bool worldSpace_ = false;
  bool groupsInteractable_ = true;
};

}  // namespace gf
