/*
 * Walks the registered canvases and elements into two flat lists, views and draw items, and
 * answers hit tests from those same lists. The walk goes parent before child and hands matrix,
 * parent rectangle, alpha and clip down as a copied state, so an element is resolved against a
 * parent already placed. Each layout has its own stamp, which marks the elements already reached
 * through a canvas. The lists hold raw component pointers: an addition only marks them out of
 * date, a removal outside a layout also empties them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPointerHandler.h"

namespace gf {
namespace {

// The walk meets every object of every canvas each frame; a name compare is
// cheaper than a dynamic_cast over each object's components.
RectTransform* FindRect(const SceneObject& object) {
  for (const auto& c : object.components())
    if (std::strcmp(c->TypeName(), RectTransform::kTypeName) == 0)
      return static_cast<RectTransform*>(c.get());
  return nullptr;
}

// parent × the element's local frame: translation, then rotation and scale
// about the pivot point.
Mat4 ElementMatrix(const Mat4& parent, const Transform& t, Vec2 pivotPoint) {
  const Vec3& p = t.localPosition();
  if (t.localRotation() == Quat(1, 0, 0, 0) && t.localScale() == Vec3(1)) {
    // Most UI never turns or scales: a translation is a column update.
    Mat4 m = parent;
    // The pivot cancels out here, so only the last column changes: with a parent scaled by 2 whose
    // origin is at 5, p.x = 10 lands at 10 × 2 + 5 = 25.
    m[3] = parent[0] * p.x + parent[1] * p.y + parent[2] * p.z + parent[3];
    return m;
  }
  const Vec3 pv(pivotPoint, 0);
  // Turns and scales about the pivot, which stays put: with the pivot at 50, position 0 and scale
  // 2, point 50 stays at 50 and point 0 goes to -50.
  Mat4 local = glm::translate(Mat4(1.0f), p + pv);
  local *= glm::mat4_cast(t.localRotation());
  local = glm::scale(local, t.localScale());
  return parent * glm::translate(local, -pv);
}

bool Live(const Component* c) {
  return c && c->enabled();
}

bool IsNested(const Canvas& canvas) {
  // Starts at the parent, so a canvas does not count itself. Under a disabled outer canvas alone,
  // a canvas is a root of its own.
  for (Transform* t = canvas.transform().parent(); t; t = t->parent())
    if (const Canvas* outer = t->gameObject().GetComponent<Canvas>(); outer && outer->enabled())
      return true;
  return false;
}

// The top-most element of an element with no Canvas above it, or null when
// there is one (enabled: it is drawn with that canvas; disabled: hidden).
RectTransform* ImplicitRoot(RectTransform& element) {
  RectTransform* top = &element;
  // Goes on past objects without a RectTransform, so a plain object between two elements does not
  // split them into two roots.
  for (Transform* t = &element.transform(); t; t = t->parent()) {
    const SceneObject& o = t->gameObject();
    if (o.GetComponent<Canvas>()) return nullptr;
    if (RectTransform* r = FindRect(o)) top = r;
  }
  return top;
}

int Rank(const UiCanvasView& v) {
  return v.renderMode == Canvas::RenderMode::WorldSpace ? 0 : 1;
}

// False both ways for equals, which is what keeps the sort in Layout from swapping them.
bool DrawsBefore(const UiCanvasView& a, const UiCanvasView& b) {
  if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
  return a.sortingOrder < b.sortingOrder;
}

}  // namespace

UiSystem::UiSystem() {
  canvases_.reserve(16);
  elements_.reserve(256);
  views_.reserve(16);
  items_.reserve(512);
}

UiSystem::~UiSystem() {
  // Components outliving the system (a world torn down later) must not call back.
  for (Canvas* c : canvases_) c->registeredWith_ = nullptr;
  for (RectTransform* e : elements_) e->registeredWith_ = nullptr;
}

// Registration ------------------------------------------------------------------

void UiSystem::Register(Canvas& canvas) {
  canvases_.push_back(&canvas);
  NotifyChanged(false);
}

void UiSystem::Unregister(Canvas& canvas) {
  // Kept in order: equal sorting orders draw in the order canvases were enabled.
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
  NotifyChanged(true);
}

void UiSystem::Register(RectTransform& element) {
  elements_.push_back(&element);
  NotifyChanged(false);
}

void UiSystem::Unregister(RectTransform& element) {
  elements_.erase(std::remove(elements_.begin(), elements_.end(), &element), elements_.end());
  NotifyChanged(true);
}

void UiSystem::NotifyChanged(bool removed) {
  UiSystem* ui = Current();
  if (!ui) return;
  // Not enough inside a layout, since Layout writes this flag again when it ends;
  // changedDuringLayout_ carries the change to that point.
  ui->listsCurrent_ = false;
  if (ui->inLayout_) {
    // A size listener changed the UI mid-walk: what was listed is still
    // alive until the end of the frame, whose destroys notify again.
    ui->changedDuringLayout_ = true;
    return;
  }
  if (removed) ui->ClearLists();
}

void UiSystem::ClearLists() {
  views_.clear();
  items_.clear();
}

// Stricter than EnsureLaidOut, which looks only for a layout put off: a hit test also needs one
// when a registration made the lists stale.
void UiSystem::EnsureLists() {
  if (!listsCurrent_ || layoutPending_) Layout();
}

// Layout --------------------------------------------------------------------------

void UiSystem::Layout() {
  // Without an Input the last size stays, 1080 × 1920 at first.
  if (const Input* input = Input::Current()) screen_ = input->screenSize();
  // A new stamp makes every element unvisited without touching any of them.
  ++stamp_;
  layoutPending_ = false;
  // Set before the walk because code called from it may ask for a layout result: EnsureLaidOut
  // then returns at once instead of starting a second layout.
  inLayout_ = true;
  changedDuringLayout_ = false;
  ClearLists();

  // Indexed, with the size read each round: a size listener can register a canvas or element
  // mid-walk, and the push_back may move the storage.
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* canvas = canvases_[i];
    if (!canvas->isActiveAndEnabled() || IsNested(*canvas)) continue;
    BuildView(canvas->gameObject(), canvas);
  }
  // Active elements still unstamped hang under no canvas or are hidden by a disabled one. The
  // first one met builds the view for its whole root, which stamps its relatives.
  for (size_t i = 0; i < elements_.size(); ++i) {
    RectTransform* element = elements_[i];
    if (element->stamp_ == stamp_ || !element->gameObject().activeInHierarchy()) continue;
    RectTransform* root = ImplicitRoot(*element);
    if (root && root->stamp_ != stamp_) BuildView(root->gameObject(), nullptr);
  }

  // A handful of canvases: an insertion sort keeps equal orders stable
  // without the buffer std::stable_sort would allocate.
  for (size_t i = 1; i < views_.size(); ++i) {
    // Overlay orders 0, 5, 0 become 0, 0, 5: the last canvas passes the 5 and stops behind the
    // first 0.
    for (size_t j = i; j > 0 && DrawsBefore(views_[j], views_[j - 1]); --j)
      std::swap(views_[j], views_[j - 1]);
  }

  inLayout_ = false;
  listsCurrent_ = !changedDuringLayout_;
}

void UiSystem::BuildView(SceneObject& root, Canvas* canvas) {
  UiCanvasView view;
  view.canvas = canvas;
  view.root = &root;
  RectTransform* rootRect = FindRect(root);
  if (canvas && canvas->renderMode == Canvas::RenderMode::WorldSpace) {
    // The rectangle lies around the pivot in the canvas's own units: size 200 × 100 with pivot 0.5
    // gives a min of (-100, -50).
    const Vec2 size = rootRect ? glm::max(rootRect->sizeDelta, Vec2(0)) : Vec2(100);
    const Vec2 pivot = rootRect ? rootRect->pivot : Vec2(0.5f);
    view.renderMode = Canvas::RenderMode::WorldSpace;
    view.rect = {-pivot * size, size};
    view.scaleFactor = 1;
    view.canvasToWorld = root.transform().localToWorldMatrix();
  } else {
    CanvasScaler* scaler = canvas ? canvas->scaler() : nullptr;
    view.scaleFactor = scaler && scaler->enabled()
                           ? scaler->ScaleFactorFor(screen_)
                           : (canvas ? 1.0f : CanvasScaler::DefaultScaleFactorFor(screen_));
    // The screen in canvas units: 1080 × 1920 pixels at a scale factor of 2 are 540 × 960.
    view.rect = {Vec2(0), screen_ / view.scaleFactor};
  }
  view.sortingOrder = canvas ? canvas->sortingOrder : 0;
  if (canvas) {
    canvas->scaleFactor_ = view.scaleFactor;
    canvas->size_ = view.rect.size;
  }
  // Views are walked one at a time, so each one's items are contiguous and the later sort can move
  // views without touching items_.
  view.firstItem = static_cast<uint32_t>(items_.size());

  building_ = &view;
  // Without a canvas the root came from ImplicitRoot, so it has a RectTransform, and it is
  // anchored inside the screen rectangle like a child. An element on the canvas object takes the
  // whole view rectangle instead.
  WalkState state;
  state.parentRect = view.rect;
  if (!canvas)
    VisitElement(*rootRect, state, /*canvasRoot=*/false);
  else if (rootRect)
    VisitElement(*rootRect, state, /*canvasRoot=*/true);
  else
    VisitChildren(root.transform(), state);
  building_ = nullptr;

  view.itemCount = static_cast<uint32_t>(items_.size()) - view.firstItem;
  views_.push_back(view);
}

void UiSystem::VisitChildren(Transform& parent, const WalkState& state) {
  const auto& children = parent.children();
  for (size_t i = 0; i < children.size(); ++i) {
    Transform& child = *children[i];
    SceneObject& object = child.gameObject();
    // The object's own flag is enough, as the walk starts at an active root and never enters an
    // inactive object.
    if (!object.activeSelf()) continue;
    if (RectTransform* element = FindRect(object)) {
      const Canvas* nested = element->parts().canvas;
      // A disabled nested canvas hides its whole subtree; an enabled one is laid out as a plain
      // element of the outer view.
      if (nested && !nested->enabled()) continue;
      VisitElement(*element, state, /*canvasRoot=*/false);
    } else {
      if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled())
        continue;
      // An object without a RectTransform moves, turns and scales what is below it, but its
      // children still anchor to the rectangle of the element above.
      WalkState passOn = state;
      passOn.matrix = ElementMatrix(state.matrix, child, Vec2(0));
      VisitChildren(child, passOn);
    }
  }
}

// Returns the rectangle in the element's own frame and brings the Transform in line with it. On a
// point-anchored axis the Transform holds the pivot's place and the rectangle lies around 0; on a
// stretched axis the rectangle holds the place and the Transform is only a displacement.
UiRect UiSystem::Resolve(RectTransform& e, const UiRect& parentRect) {
  Transform& t = e.transform();
  const Vec3 local = t.localPosition();
  Vec2 written(local.x, local.y);
  // First layout: a place the scene or code gave the Transform is meant, a
  // zero place nobody touched is not. Decided for both axes at once, so code
  // that puts an element at x = 0 keeps it there.
  const bool placedBeforeFirstLayout =
      e.anchoredPosition == Vec2(0) &&
      (written != Vec2(0) || (e.awoke_ && written != e.awakeLocal_));
  UiRect rect;
  for (int a = 0; a < 2; ++a) {
    const float parentMin = parentRect.min[a];
    const float parentSize = parentRect.size[a];
    const bool stretched = e.anchorMin[a] != e.anchorMax[a];
    if (!stretched) {
      const float size = std::max(0.0f, e.sizeDelta[a]);
      // In a parent from 0 to 1000, anchor 0.5, anchoredPosition 20, size 100 and pivot 0.5 give
      // an anchor point of 500, a Transform at 520 and a rectangle from -50 to 50.
      const float anchorPoint = parentMin + e.anchorMin[a] * parentSize;
      // Decides whether the Transform overrules anchoredPosition. A changed anchoredPosition wins;
      // otherwise a Transform that differs from the last one written counts as a move by code.
      // With the anchor point at 500 and 520 written last, a Transform set to 600 makes
      // anchoredPosition 100. After a stretched layout the Transform held no place, so it is not
      // adopted.
      bool adopt;
      if (!e.laidOut_)
        adopt = placedBeforeFirstLayout;
      else if (e.stretchedLast_[a])
        adopt = false;
      else if (e.anchoredPosition[a] != e.lastAnchored_[a])
        adopt = false;
      else
        adopt = local[a] != e.lastWritten_[a];
      if (adopt) e.anchoredPosition[a] = local[a] - anchorPoint;
      written[a] = anchorPoint + e.anchoredPosition[a];
      rect.min[a] = -e.pivot[a] * size;
      rect.size[a] = size;
    } else {
      // In a parent from 0 to 1000 with anchors 0 and 1, sizeDelta -40 and pivot 0.5, the size is
      // 960 and the min 20: a margin of 20 on both sides.
      rect.size[a] =
          std::max(0.0f, parentSize * (e.anchorMax[a] - e.anchorMin[a]) + e.sizeDelta[a]);
      rect.min[a] = parentMin + e.anchorMin[a] * parentSize + e.anchoredPosition[a] -
                    e.pivot[a] * e.sizeDelta[a];
      // A point-anchored axis held the pivot's place; stretched, it is a
      // displacement, which starts at none.
      if (e.laidOut_ && !e.stretchedLast_[a]) written[a] = 0;
    }
    e.stretchedLast_[a] = stretched;
  }
  if (written.x != local.x || written.y != local.y) t.SetLocalPosition(Vec3(written, local.z));
  // The next layout compares against these two to tell which of the values was changed in between.
  e.lastWritten_ = written;
  e.lastAnchored_ = e.anchoredPosition;
  return rect;
}

void UiSystem::VisitElement(RectTransform& e, const WalkState& state, bool canvasRoot) {
  const UiCanvasView& view = *building_;
  e.stamp_ = stamp_;
  const RectTransform::Parts& parts = e.parts();
  const bool firstLayout = !e.laidOut_;
  if (firstLayout) e.naturalSize();  // before any layout group sizes it
  const Vec2 previousSize = e.rect_.size;

  UiRect rect;
  Mat4 matrix(1.0f);
  if (canvasRoot) {
    // The matrix stays the identity: the root's own Transform is not part of canvas space, and for
    // a world-space canvas it is in canvasToWorld.
    rect = view.rect;
  } else {
    // Runs before Resolve so that a size the fitter sets is the one Resolve reads.
    if (Live(parts.fitter)) parts.fitter->Apply(e, state.parentRect);
    rect = Resolve(e, state.parentRect);
    // The pivot point is 0 on a point-anchored axis, where the two terms cancel; a stretched one
    // from 20 to 980 with pivot 0.5 turns about 500.
    matrix = ElementMatrix(state.matrix, e.transform(), rect.min + e.pivot * rect.size);
  }

  e.laidOut_ = true;
  e.rect_ = rect;
  e.canvasMatrix_ = matrix;
  e.scaleFactor_ = view.scaleFactor;
  e.worldSpace_ = view.renderMode == Canvas::RenderMode::WorldSpace;
  e.canvasObject_ = view.root->handle();
  Vec2 corners[4];
  e.CanvasCorners(corners);
  std::copy(corners, corners + 4, e.corners_);
  // The upright bounds of the four corners, larger than the rectangle itself when the element is
  // turned.
  Vec2 lo = corners[0];
  Vec2 hi = corners[0];
  for (const Vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  e.canvasRect_ = UiRect::FromMinMax(lo, hi);
  e.screenRect_ =
      e.worldSpace_ ? UiRect{} : UiRect{lo * view.scaleFactor, (hi - lo) * view.scaleFactor};

  if (firstLayout || rect.size != previousSize) {
    ++e.sizeVersion_;
    // Each listener is copied before the call, and the size is read each round, because a listener
    // may add another and so move the vector's storage.
    for (size_t i = 0; i < e.sizeListeners_.size(); ++i) {
      auto listener = e.sizeListeners_[i];
      listener();
    }
  }

  WalkState inner = state;
  if (const CanvasGroup* group = parts.group; Live(group)) {
    // A group of alpha 0.5 inside another of 0.5 gives 0.25, or 0.5 when it ignores its parents.
    if (group->ignoreParentGroups) {
      inner.alpha = group->alpha;
      inner.interactable = group->interactable;
    } else {
      inner.alpha *= group->alpha;
      inner.interactable = inner.interactable && group->interactable;
    }
  }
  e.groupsInteractable_ = inner.interactable;

  // Both run before VisitChildren, so what they set on the children is resolved in this same pass.
  if (Live(parts.slider)) parts.slider->UpdateVisuals();
  if (Live(parts.layoutGroup)) parts.layoutGroup->SetChildren(e);

  const bool maskHidesGraphic = Live(parts.mask) && !parts.mask->showMaskGraphic;
  // Emitted before the children, so they draw over it, and before the clip is narrowed, so a mask
  // does not clip its own graphic.
  Emit(e, inner, maskHidesGraphic);

  if (Live(parts.mask) || Live(parts.rectMask)) {
    inner.clip = inner.clipped ? UiRect::Intersect(inner.clip, e.canvasRect_) : e.canvasRect_;
    inner.clipped = true;
  }
  inner.matrix = matrix;
  inner.parentRect = rect;
  VisitChildren(e.transform(), inner);
}

void UiSystem::Emit(RectTransform& e, const WalkState& state, bool hidden) {
  const RectTransform::Parts& parts = e.parts();
  // With both on one element the text comes second: it draws over the image and is hit first.
  const Graphic* graphics[2] = {parts.image, parts.text};
  for (int k = 0; k < 2; ++k) {
    const Graphic* g = graphics[k];
    if (!Live(g)) continue;
    UiDrawItem& item = items_.emplace_back();
    item.kind = k == 0 ? UiDrawItem::Kind::Image : UiDrawItem::Kind::Text;
    item.image = k == 0 ? parts.image : nullptr;
    item.text = k == 1 ? parts.text : nullptr;
    item.graphic = g;
    item.element = &e;
    item.rect = e.rect_;
    item.canvasMatrix = e.canvasMatrix_;
    std::copy(e.corners_, e.corners_ + 4, item.corners);
    item.canvasBounds = e.canvasRect_;
    item.screenBounds = e.screenRect_;
    item.alpha = state.alpha;
    item.color = g->color * g->stateTint();
    item.color.w *= state.alpha;
    // A hidden item still enters the list, and RaycastItem does not read this flag, so a mask with
    // its graphic hidden can still take the pointer.
    item.visible = !hidden && item.color.w > 0;
    item.clipped = state.clipped;
    item.clipRect = state.clip;
    // World-space views have no screen scale, so their screen clip rectangle collapses to size 0.
    const float s =
        building_->renderMode == Canvas::RenderMode::WorldSpace ? 0.0f : building_->scaleFactor;
    item.screenClipRect = {state.clip.min * s, state.clip.size * s};
  }
}

// Pointer ------------------------------------------------------------------------

void UiSystem::RoutePointer() {
  const Input* input = Input::Current();
  if (!input) return;
  const std::vector<PointerEvent>& events = input->frameEvents();
  // Hit tests (presses, releases) and drags lay out first if they need to, so
  // a frame of moves over nothing costs no layout.
  for (size_t i = 0; i < events.size(); ++i) router_.Handle(events[i]);
  // A resting pointer with no events needs no hit test; IsPointerOverUi then answers false without
  // a layout.
  pointerCheck_ = !events.empty() || input->pointerHeld();
  pointerCheckAt_ = input->pointerPosition();
  pointerOverUiKnown_ = false;
  // With the lists current the answer is cheap and taken now; otherwise it
  // waits for someone to ask.
  if (pointerCheck_ && listsCurrent_ && !layoutPending_) IsPointerOverUi();
}

bool UiSystem::IsPointerOverUi() const {
  if (!pointerOverUiKnown_) {
    // The answer holds until the next RoutePointer, however often it is asked for.
    pointerOverUiKnown_ = true;
    pointerOverUi_ =
        pointerCheck_ && const_cast<UiSystem*>(this)->RaycastObject(pointerCheckAt_) != nullptr;
  }
  return pointerOverUi_;
}

float UiSystem::ScaleFactorOf(const RectTransform& e) const {
  // Only the canvas and the screen decide it, so a layout that was put off
  // need not run for it (the joystick asks every frame it is held).
  if (layoutPending_ && !inLayout_ && e.laidOut_ && !e.worldSpace_) {
    // Null when the canvas object is gone, which leads to the full layout below. The scale cases
    // that follow mirror those in BuildView and must stay in step with them.
    const SceneObject* root = e.gameObject().world().Resolve(e.canvasObject_);
    const Input* input = Input::Current();
    if (root && input) {
      const Vec2 screen = input->screenSize();
      Canvas* canvas = root->GetComponent<Canvas>();
      if (!canvas) return CanvasScaler::DefaultScaleFactorFor(screen);
      if (canvas->enabled() && canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) {
        const CanvasScaler* scaler = canvas->scaler();
        return scaler && scaler->enabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
      }
    }
  }
  EnsureLaidOut();
  return e.scaleFactor_;
}

SceneObject* UiSystem::RaycastObject(Vec2 screen) {
  EnsureLists();
  const int hit = RaycastItem(screen);
  return hit < 0 ? nullptr : &items_[static_cast<size_t>(hit)].graphic->gameObject();
}

int UiSystem::RaycastItem(Vec2 screen) const {
  // Both loops run from last drawn to first, so the first match is the top-most. Testing before
  // the decrement lets the unsigned counters stop at the lower end without wrapping.
  for (size_t v = views_.size(); v-- > 0;) {
    const UiCanvasView& view = views_[v];
    if (view.renderMode == Canvas::RenderMode::WorldSpace || view.scaleFactor <= 0) continue;
    const Vec2 p = screen / view.scaleFactor;
    for (uint32_t i = view.firstItem + view.itemCount; i-- > view.firstItem;) {
      const UiDrawItem& item = items_[i];
      // Read from the component, not the item, so a change since the layout counts at once.
      if (!item.graphic->raycastTarget || !item.graphic->isActiveAndEnabled()) continue;
      if (item.clipped && !item.clipRect.Contains(p)) continue;
      if (!item.canvasBounds.Contains(p)) continue;
      const float det = glm::determinant(item.canvasMatrix);
      // An element scaled to 0 has no inverse to map the point with. Written as a negation, the
      // test also drops a NaN.
      if (!(std::abs(det) > 1e-12f)) continue;
      // Back in the element's own frame, a turned element is hit by its true shape and not by its
      // upright bounds.
      const Vec2 local = Vec2(glm::inverse(item.canvasMatrix) * Vec4(p, 0, 1));
      if (!item.rect.Contains(local)) continue;
      // Comes last because it climbs the ancestors; a group that lets the pointer through leaves
      // the graphics behind it to be tried.
      if (!GroupsBlockRaycasts(item.graphic->gameObject())) continue;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool UiSystem::GroupsAllowInteraction(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!Live(g)) continue;
    if (!g->interactable) return false;
    // Checked after the group's own flag, so an ignoring group can still refuse, but nothing above
    // it can.
    if (g->ignoreParentGroups) break;
  }
  return true;
}

bool UiSystem::GroupsBlockRaycasts(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!Live(g)) continue;
    if (!g->blocksRaycasts) return false;
    if (g->ignoreParentGroups) break;
  }
  return true;
}

UiPointerHandler* UiSystem::FindHandler(SceneObject* object, HandlerNeed need) {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* h = dynamic_cast<UiPointerHandler*>(c.get());
      if (!h || !c->isActiveAndEnabled()) continue;
      // A press also takes a handler that only wants clicks, so that it can become the press
      // target and get its click on release.
      const bool takes = need == HandlerNeed::Press   ? (h->HandlesPress() || h->HandlesClick())
                         : need == HandlerNeed::Click ? h->HandlesClick()
                                                      : h->HandlesDrag();
      if (takes) return h;
    }
  }
  return nullptr;
}

}  // namespace gf
