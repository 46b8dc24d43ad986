/*
 * Checks that a label turns gradually to the camera's rotation and does so again after its carrier
 * turns. The angle left between the two rotations is measured after one frame and after two
 * seconds.
 */
#include "game/ui/RotateToCamera.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// The absolute value is taken because a quaternion and its negative are the same turn. The cap at
// 1 keeps a rounding excess from making acos return NaN.
float AngleBetween(const Quat& a, const Quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

// A label on a customer eases round to face the camera, and eases back when
// the customer turns under it.
TEST(RotateToCameraTest, ALabelEasesRoundToTheCameraAndFollowsItsCarriersTurns) {
  SimFixture sim;
  SceneObject* cam = sim.Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform().SetLocalEulerAngles({60, 0, 0});
  SceneObject* customer = sim.Create("Customer");
  SceneObject* label = sim.Create("Label", customer);
  label->AddComponent<RotateToCamera>();
  const Quat target = cam->transform().rotation();

  sim.Frame();
  const float afterOne = AngleBetween(label->transform().rotation(), target);
  EXPECT_GT(afterOne, 1.0f) << "it eases, it does not snap";
  // The label starts 60 degrees away, so anything less shows that it has begun to turn.
  EXPECT_LT(afterOne, 60.0f);
  sim.Advance(2.0);
  EXPECT_LT(AngleBetween(label->transform().rotation(), target), 0.05f);

  customer->transform().SetLocalEulerAngles({0, 90, 0});
  // The child label is carried along by the customer's turn.
  EXPECT_GT(AngleBetween(label->transform().rotation(), target), 45.0f);
  sim.Advance(2.0);
  EXPECT_LT(AngleBetween(label->transform().rotation(), target), 0.05f)
      << "a label already facing the camera must still follow its carrier's turn";
}

}  // namespace
}  // namespace gf
