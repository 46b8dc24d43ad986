#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPointerRouter.h"

namespace gf {

class Canvas;
class RectTransform;
class SceneObject;
class Text;
class Transform;
class UiPointerHandler;

// Lays out the retained UI and routes the pointer to its buttons, toggles,
// sliders and scroll views. One per engine (UiSystem::Current()).
//
// Canvases: every enabled Canvas with no enabled Canvas above it, and every
// UI element (RectTransform) with no Canvas above it at all, which gets a
// default screen canvas (overlay, sorting order 0, scaled as a 1080 × 1920
// reference matched on width). See Canvas and RectTransform for the rules of
// canvas space and placement.
//
// For the renderer: after Layout, canvases() lists the canvases back to
// front (world-space ones first, then overlay ones by sorting order) and
// items() their graphics in draw order, each with its rectangle, matrix,
// corners, bounds, colour with the canvas groups' alpha applied, and clip
// rectangle. The lists stay valid until a UI component is disabled or
// destroyed (which empties them until the next Layout) or the next Layout;
// within the frame loop, draw right after Layout.
class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Current() { return EngineContext::Current().ui; }

  // Frame phases ------------------------------------------------------------
  // After input: this frame's pointer events, in order, reach the UI. Hit
  // tests use the rectangles of the last layout (what was on screen), or,
  // when the last frame drew nothing, of a layout run for them first. Input
  // is only read: the joystick and any other reader of the pointer still see
  // every press, including those that land on a button.
  void RoutePointer();
  // After LateUpdate: rectangles, Transforms of anchored elements, layout
  // groups, slider visuals and the draw lists.
  void Layout();
  // After LateUpdate on a frame nothing draws: the layout is put off until
  // someone reads it (a rectangle, a canvas's scale, a hit test, the draw
  // lists), so a headless run lays out only on the frames that need it.
  void LayoutWhenRead() { layoutPending_ = true; }
  // Lays out now if a layout was put off; a no-op inside Layout.
  void EnsureLaidOut() const {
    if (layoutPending_ && !inLayout_) const_cast<UiSystem*>(this)->Layout();
  }
  bool layoutPending() const { return layoutPending_; }

  // Draw lists (renderer) -----------------------------------------------------
  const std::vector<UiCanvasView>& canvases() const {
    EnsureLaidOut();
    return views_;
  }
  const std::vector<UiDrawItem>& items() const {
    EnsureLaidOut();
    return items_;
  }
  std::span<const UiDrawItem> ItemsOf(const UiCanvasView& view) const {
    return {items_.data() + view.firstItem, view.itemCount};
  }
  // False once something changed since the last layout (lists may be empty).
  bool listsCurrent() const { return listsCurrent_; }
  // The screen size the last layout used, in pixels.
  Vec2 screenSize() const {
    EnsureLaidOut();
    return screen_;
  }

  // Pointer (game code) ------------------------------------------------------
  // Whether the pointer, held or moved this frame, is over a UI graphic that
  // takes it (as of this frame's RoutePointer). For "did this press begin on
  // the UI" ask pressStartedOverUi.
  bool IsPointerOverUi() const;
  bool IsScreenPointOverUi(Vec2 screen) { return RaycastObject(screen) != nullptr; }
  // The object of the top-most graphic that takes the pointer at a screen
  // point (overlay canvases; canvas groups that let it through skipped), or null.
  SceneObject* RaycastObject(Vec2 screen);
  bool pointerPressed() const { return router_.pressed(); }
  bool pressStartedOverUi() const { return router_.pressStartedOverUi(); }
  SceneObject* pressedObject() const { return router_.pressedObject(); }
  // Screen pixels the pointer must travel before a scroll view drags.
  float dragThreshold = 10;

  // Hooks the renderer may give ------------------------------------------------
  // Size in canvas units of a sprite at its native size (Image::SetNativeSize).
  using SpriteSizeProvider = std::function<bool(const std::string& sprite, Vec2& size)>;
  // Size in canvas units of a text, wrapped at wrapWidth (< 0: no wrap), for
  // layout groups and content fitters.
  using TextMeasurer = std::function<bool(const Text& text, float wrapWidth, Vec2& size)>;
  void SetSpriteSizeProvider(SpriteSizeProvider provider) { spriteSize_ = std::move(provider); }
  void SetTextMeasurer(TextMeasurer measurer) { measureText_ = std::move(measurer); }
  bool SpriteSize(const std::string& sprite, Vec2& size) const {
    return spriteSize_ && spriteSize_(sprite, size);
  }
  bool MeasureText(const Text& text, float wrapWidth, Vec2& size) const {
    return measureText_ && measureText_(text, wrapWidth, size);
  }

  // Helpers -------------------------------------------------------------------
  // The canvas groups on the object and above it, checked now.
  static bool GroupsAllowInteraction(const SceneObject& object);
  static bool GroupsBlockRaycasts(const SceneObject& object);
  enum class HandlerNeed { Press, Click, Drag };
  // The nearest live pointer handler on the object or above it that takes
  // what is needed; null for a null object.
  static UiPointerHandler* FindHandler(SceneObject* object, HandlerNeed need);

  // Called by UI components ------------------------------------------------------
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(RectTransform& element);
  void Unregister(RectTransform& element);
  void ForgetHandler(const UiPointerHandler* handler) { router_.Forget(handler); }
  // RectTransform::scaleFactor().
  float ScaleFactorOf(const RectTransform& element) const;
  // A UI component was enabled (removed = false) or disabled: the lists are
  // out of date, and emptied when something went away, so no one reads a
  // component that may be destroyed before the next layout.
  static void NotifyChanged(bool removed);
  static void NotifyChanged() { NotifyChanged(true); }

 private:
  struct WalkState {
    Mat4 matrix{1.0f};
    UiRect parentRect;
    float alpha = 1;
    bool interactable = true;
    bool clipped = false;
    UiRect clip;
  };

  void BuildView(SceneObject& root, Canvas* canvas);
  void VisitChildren(Transform& parent, const WalkState& state);
  void VisitElement(RectTransform& element, const WalkState& state, bool canvasRoot);
  UiRect Resolve(RectTransform& element, const UiRect& parentRect);
  void Emit(RectTransform& element, const WalkState& state, bool hidden);
  int RaycastItem(Vec2 screen) const;
  void EnsureLists();
  void ClearLists();

  std::vector<Canvas*> canvases_;
  std::vector<RectTransform*> elements_;
  std::vector<UiCanvasView> views_;
  std::vector<UiDrawItem> items_;
  UiCanvasView* building_ = nullptr;
  UiPointerRouter router_{*this};
  SpriteSizeProvider spriteSize_;
  TextMeasurer measureText_;
  Vec2 screen_{1080, 1920};
  uint64_t stamp_ = 0;
  bool listsCurrent_ = false;
  bool layoutPending_ = false;
  bool inLayout_ = false;
  bool changedDuringLayout_ = false;
  bool pointerCheck_ = false;  // the pointer was held or moved this frame
  Vec2 pointerCheckAt_{0, 0};
  mutable bool pointerOverUiKnown_ = true;
  mutable bool pointerOverUi_ = false;
};

}  // namespace gf
