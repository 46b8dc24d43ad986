#include "game/ui/FirstRunHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraDirector.h"
#include "engine/render/CameraRig.h"
#include "engine/render/LiveList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/player/CarrierController.h"
#include "game/production/FieldController.h"
#include "game/production/StorageField.h"
#include "game/shop/CashierController.h"
#include "game/shop/StallController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

// How high the arrow's tip floats over each kind of place (world units): just
// over the plants and the pile, over a stall's canopy, over the counter.
constexpr float kHoverField = 1.1f;
constexpr float kHoverGrowingField = 3.4f;  // over the growth timer, not through it
constexpr float kHoverPile = 1.2f;
constexpr float kHoverStall = 3.1f;
constexpr float kHoverCashier = 1.7f;
// A bounce of a third of a unit, a little under once a second.
constexpr float kBobHeight = 0.35f;
constexpr float kBobSpeed = 5.0f;
constexpr float kEdgeBob = 14.0f;  // canvas units toward the target

// Seen from a camera that looks down at the ground, an upright arrow is
// foreshortened into a blob. Leaning its top away from the camera until it
// stands across the line of sight shows its whole length, still pointing down
// at the place on the screen.
Quat FaceCamera(const Camera* camera) {
  if (!camera) return Quat(1, 0, 0, 0);
  const Vec3 forward = camera->transform().rotation() * Vec3(0, 0, 1);
  const Vec3 up(0, 1, 0);
  const Vec3 across = up - glm::dot(up, forward) * forward;
  if (glm::length(across) < 1e-4f) return Quat(1, 0, 0, 0);
  const Vec3 axis = glm::cross(up, glm::normalize(across));
  const float sine = glm::length(axis);
  if (sine < 1e-6f) return Quat(1, 0, 0, 0);
  const float angle = std::atan2(sine, glm::dot(up, glm::normalize(across)));
  return glm::angleAxis(angle, axis / sine);
}

// An overview camera rig has the view: the main camera says nothing about
// what is on the screen.
bool OverviewShowing(const World& world) {
  for (const CameraRig* rig : LiveList<CameraRig>::items())
    if (&rig->world() == &world) return true;
  return false;
}

}  // namespace

FirstRunHint::EdgePlacement FirstRunHint::PlaceOnEdge(Vec2 ndc, bool behind, Vec2 canvasSize,
                                                      float margin) {
  EdgePlacement out;
  const Vec2 half = canvasSize * 0.5f;
  // The border the arrow runs along; never closer to the centre than a tenth
  // of the screen, however large the margin is for a tiny window.
  const Vec2 inner = glm::max(half - Vec2(std::max(margin, 0.0f)), half * 0.1f);
  const Vec2 point = ndc * half;  // from the centre, canvas units
  if (!behind && std::abs(point.x) <= inner.x && std::abs(point.y) <= inner.y) {
    out.visible = true;
    out.position = half + point;
    return out;
  }
  // Straight behind the camera: the way back is down the screen.
  const Vec2 dir = glm::length(point) > 1e-4f ? point : Vec2(0, -1);
  const float sx = std::abs(dir.x) > 1e-6f ? inner.x / std::abs(dir.x) : INFINITY;
  const float sy = std::abs(dir.y) > 1e-6f ? inner.y / std::abs(dir.y) : INFINITY;
  out.position = half + dir * std::min(sx, sy);
  out.angle = std::atan2(dir.y, dir.x) * kRadToDeg - 90.0f;
  return out;
}

void FirstRunHint::Start() {
  if (PlayerPrefSave::Store().HasKey(kDoneKey)) Finish();
}

void FirstRunHint::Finish() {
  PlayerPrefSave::Store().SetInt(kDoneKey, 1);
  target_ = nullptr;
  if (arrow) arrow->SetActive(false);
  if (edgeArrow) edgeArrow->gameObject().SetActive(false);
  SetEnabled(false);
}

const SceneObject* FirstRunHint::ChooseTarget(float& hover) const {
  const GameManager* gm = GameManager::instance;
  const CarrierController* carrier =
      gm && gm->player ? gm->player->GetComponent<CarrierController>() : nullptr;
  if (cashier && cashier->TotalMoney > 0) {
    hover = kHoverCashier;
    return &cashier->gameObject();
  }
  if (carrier && stall && carrier->CheckHasProductById(stall->idProduct)) {
    hover = kHoverStall;
    return &stall->gameObject();
  }
  if (field && field->storage && field->storage->totalCurrent > 0) {
    hover = kHoverPile;
    return &field->storage->gameObject();
  }
  if (!field) return nullptr;
  const bool timerShown = field->objTimer && field->objTimer->activeInHierarchy();
  hover = timerShown ? kHoverGrowingField : kHoverField;
  return &field->gameObject();
}

void FirstRunHint::Update() {
  // The first sale: the whole loop has been seen once.
  if (GameStats::customersPaid > 0) {
    Finish();
    return;
  }
  float hover = 0;
  target_ = ChooseTarget(hover);
  if (arrow) arrow->SetActive(target_ != nullptr);
  if (!target_) {
    if (edgeArrow) edgeArrow->gameObject().SetActive(false);
    return;
  }
  const float t = static_cast<float>(Time::time());
  // 0 … 1 and back: the arrow rises from its rest height and drops onto it.
  const float bob = 0.5f + 0.5f * std::sin(t * kBobSpeed);
  const Vec3 place = target_->transform().position();
  if (arrow) {
    arrow->transform().SetPosition(place + Vec3(0, hover + kBobHeight * bob, 0));
    arrow->transform().SetRotation(FaceCamera(Camera::Main()));
  }
  PlaceEdgeArrow(place + Vec3(0, 0.5f, 0), bob);
}

void FirstRunHint::PlaceEdgeArrow(const Vec3& worldPoint, float bob) {
  if (!edgeArrow) return;
  SceneObject& element = edgeArrow->gameObject();
  const Camera* camera = Camera::Main();
  const Input* input = Input::Current();
  Canvas* canvas = element.GetComponentInParent<Canvas>();
  if (!camera || !input || !canvas || OverviewShowing(world())) {
    element.SetActive(false);
    return;
  }
  const Vec2 screen = input->screenSize();
  if (screen.x <= 0 || screen.y <= 0) {
    element.SetActive(false);
    return;
  }
  CameraView view;
  view.position = camera->transform().position();
  view.rotation = camera->transform().rotation();
  view.fieldOfView = camera->fieldOfView;
  view.nearClip = camera->nearClip;
  view.farClip = camera->farClip;
  const Vec4 clip =
      view.ProjectionMatrix(screen.x / screen.y) * view.ViewMatrix() * Vec4(worldPoint, 1);
  const bool behind = clip.w <= 1e-4f;
  const Vec2 ndc = Vec2(clip.x, clip.y) / std::max(std::abs(clip.w), 1e-4f);
  // The canvas may not have been laid out yet on the first frame; its scaler
  // says what its size will be.
  const CanvasScaler* scaler = canvas->scaler();
  const float scale = scaler && scaler->enabled() ? scaler->ScaleFactorFor(screen) : 1.0f;
  const EdgePlacement at = PlaceOnEdge(ndc, behind, screen / scale, edgeMargin);
  element.SetActive(!at.visible);
  if (at.visible) return;
  const float radians = (at.angle + 90.0f) * kDegToRad;
  const Vec2 toward(std::cos(radians), std::sin(radians));
  edgeArrow->anchoredPosition = at.position - toward * (kEdgeBob * (1.0f - bob));
  element.transform().SetLocalRotation(EulerDegrees(Vec3(0, 0, at.angle)));
}

void FirstRunHint::Reflect(Reflector& r) {
  GF_FIELD(r, arrow);
  GF_FIELD(r, field);
  GF_FIELD(r, stall);
  GF_FIELD(r, cashier);
  GF_FIELD(r, edgeArrow);
  GF_FIELD(r, edgeMargin);
}

void FirstRunHint::Validate(std::vector<FieldProblem>& problems) const {
  if (!std::isfinite(edgeMargin) || edgeMargin < 0)
    problems.push_back({"edgeMargin", "must be 0 or more"});
}

GF_REGISTER_COMPONENT(FirstRunHint);

}  // namespace gf
