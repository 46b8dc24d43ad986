/*
 * Works out the view for each frame from the main camera and the leading rig. Update() reads both
 * afresh, moves weight_ towards 1 while a rig is enabled and towards 0 otherwise, and mixes the
 * two views by it.
 */
#include "engine/render/CameraDirector.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"

namespace gf {

Mat4 CameraView::ViewMatrix() const {
  const Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

Mat4 CameraView::ProjectionMatrix(float aspect) const {
  // The lower bound on `aspect` avoids a division by zero when the drawing area has no width.
  return glm::perspectiveLH_NO(fieldOfView * kDegToRad, std::max(aspect, 1e-4f), nearClip, farClip);
}

const CameraView& CameraDirector::Update(const World& world, float deltaTime) {
  CameraView base;
  Camera* main = Camera::Main(world);
  if (main) {
    const Transform& t = main->transform();
    base.position = t.position();
    base.rotation = t.rotation();
    base.fieldOfView = main->fieldOfView;
    base.nearClip = main->nearClip;
    base.farClip = main->farClip;
    base.clearColor = main->clearColor;
    base.hasCamera = true;
  }

  const CameraRig* rig = nullptr;
  for (const CameraRig* r : LiveList<CameraRig>::items())
    if (&r->world() == &world && (!rig || r->activation() > rig->activation())) rig = r;
  // Not touched without a rig: the last rig's view and blend time remain, so the way back starts
  // from where that rig stood.
  if (rig) {
    rigView_ = base;
    rigView_.position = rig->ViewPosition();
    rigView_.rotation = rig->ViewRotation();
    if (rig->fieldOfView > 0) rigView_.fieldOfView = rig->fieldOfView;
    rigView_.hasCamera = true;
    blendSeconds_ = rig->blendSeconds;
  }

  // Without a main camera there is nothing to blend with.
  if (!main) {
    weight_ = rig ? 1.0f : 0.0f;
    view_ = rig ? rigView_ : base;
    started_ = true;
    return view_;
  }
  // A rig already on when drawing starts is a cut, not a blend.
  const float target = rig ? 1.0f : 0.0f;
  if (!started_ || blendSeconds_ <= 0) {
    weight_ = target;
  } else {
    // A step of 0.2 seconds with a blend of 0.8 moves the weight by 0.25. Weight itself stays
    // linear, so a blend reversed halfway carries on from where it is.
    const float step = std::max(deltaTime, 0.0f) / blendSeconds_;
    weight_ =
        target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
  }
  started_ = true;

  view_ = base;
  if (weight_ >= 1) {
    view_ = rigView_;
  } else if (weight_ > 0) {
    // Eases both ends: a weight of 0.25 gives about 0.156, and 0.5 gives 0.5.
    const float s = weight_ * weight_ * (3 - 2 * weight_);
    view_.position = glm::mix(base.position, rigView_.position, s);
    view_.rotation = glm::slerp(base.rotation, rigView_.rotation, s);
    view_.fieldOfView = Lerp(base.fieldOfView, rigView_.fieldOfView, s);
  }
  return view_;
}

}  // namespace gf
