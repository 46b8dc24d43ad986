/*
 * Checks how LookAtConstraint turns an object toward one or more weighted source transforms. Each
 * test builds a small scene in a SimFixture, sets the constraint's fields, runs a frame followed
 * by the animation system's LateApply, and reads the world-space axes back from the transform. The
 * constrained object mostly stays at the origin, so a source's position doubles as the expected
 * direction. The order matters: the aim has to be worked out after LateUpdate, because a source
 * may still move there.
 */
#include "engine/anim/LookAtConstraint.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// Compares a unit axis with the direction of expected, which callers may give at any length, for
// example a source's offset (0, 5, -5). It must not be zero, since a zero vector has no direction
// to normalise.
void ExpectDirection(const Vec3& actual, const Vec3& expected) {
  const Vec3 e = glm::normalize(expected);
  EXPECT_NEAR(actual.x, e.x, 1e-4f);
  EXPECT_NEAR(actual.y, e.y, 1e-4f);
  EXPECT_NEAR(actual.z, e.z, 1e-4f);
}

// Moves its object in LateUpdate, the way the follow camera does.
class LateMover : public Component {
  GF_COMPONENT(LateMover)

 public:
  Vec3 to{0};

 protected:
  void LateUpdate() override { transform().SetPosition(to); }
};

class LookAtConstraintTest : public ::testing::Test {
 protected:
  // The frame loop, then the late step the engine runs after LateUpdate.
  void Frame() {
    sim.Frame();
    sim.engine().animation().LateApply();
  }

  SimFixture sim;
};

TEST_F(LookAtConstraintTest, TurnsItsObjectTowardItsSource) {
  SceneObject* camera = sim.Create("Camera");
  camera->transform().SetPosition(Vec3(10, 0, 0));
  SceneObject* label = sim.Create("Label");
  auto& look = label->AddComponent<LookAtConstraint>();
  look.AddSource(camera->transform(), 1);
  Frame();
  ExpectDirection(label->transform().forward(), Vec3(1, 0, 0));

  camera->transform().SetPosition(Vec3(0, 5, -5));
  Frame();
  ExpectDirection(label->transform().forward(), Vec3(0, 5, -5));
  // Upright: no roll about the aim.
  EXPECT_NEAR(label->transform().right().y, 0.0f, 1e-4f);
}

TEST_F(LookAtConstraintTest, SeesTheCameraWhereLateUpdateLeftIt) {
  SceneObject* camera = sim.Create("Camera");
  auto& mover = camera->AddComponent<LateMover>();
  mover.to = Vec3(0, 0, 10);
  SceneObject* label = sim.Create("Label");
  label->AddComponent<LookAtConstraint>().AddSource(camera->transform());
  Frame();
  ExpectDirection(label->transform().forward(), Vec3(0, 0, 1));
  // Aiming before LateUpdate would still see the camera at (0, 0, 10) in the coming frame and
  // leave the label facing +z instead of -x.
  mover.to = Vec3(-3, 0, 0);
  Frame();
  ExpectDirection(label->transform().forward(), Vec3(-1, 0, 0));
}

TEST_F(LookAtConstraintTest, AimsAtTheWeightedMeanOfItsSources) {
  SceneObject* a = sim.Create("A");
  SceneObject* b = sim.Create("B");
  SceneObject* ignored = sim.Create("Ignored");
  a->transform().SetPosition(Vec3(10, 0, 0));
  b->transform().SetPosition(Vec3(0, 0, 10));
  ignored->transform().SetPosition(Vec3(0, -50, 0));
  auto& look = sim.Create("Label")->AddComponent<LookAtConstraint>();
  look.AddSource(a->transform(), 1);
  look.AddSource(b->transform(), 3);
  look.AddSource(ignored->transform(), 0);
  Frame();
  // (1 * (10, 0, 0) + 3 * (0, 0, 10)) / 4 is (2.5, 0, 7.5). The zero-weight source adds nothing;
  // had it counted, its y of -50 would tilt the aim down.
  ExpectDirection(look.transform().forward(), Vec3(2.5f, 0, 7.5f));
}

TEST_F(LookAtConstraintTest, ParentedObjectsAimInTheWorld) {
  SceneObject* camera = sim.Create("Camera");
  camera->transform().SetPosition(Vec3(0, 0, -10));
  SceneObject* stall = sim.Create("Stall");
  // The parent's quarter turn sets local and world rotation apart. An aim toward -z written as a
  // local rotation would come out along -x in the world.
  stall->transform().SetEulerAngles(Vec3(0, 90, 0));
  stall->transform().SetPosition(Vec3(0, 0, 5));
  SceneObject* label = sim.Create("Label", stall);
  label->AddComponent<LookAtConstraint>().AddSource(camera->transform());
  Frame();
  ExpectDirection(label->transform().forward(), Vec3(0, 0, -1));
}

TEST_F(LookAtConstraintTest, OffsetRollAndWeightShapeTheResult) {
  SceneObject* camera = sim.Create("Camera");
  camera->transform().SetPosition(Vec3(0, 0, 10));
  auto& look = sim.Create("Label")->AddComponent<LookAtConstraint>();
  look.AddSource(camera->transform());

  look.rotationOffset = Vec3(0, 180, 0);
  Frame();
  ExpectDirection(look.transform().forward(), Vec3(0, 0, -1));

  look.rotationOffset = Vec3(0);
  look.roll = 90;
  Frame();
  ExpectDirection(look.transform().forward(), Vec3(0, 0, 1));
  // A roll of 90 degrees about +z carries up from +y to -x while the forward axis stays on the
  // source.
  ExpectDirection(look.transform().up(), Vec3(-1, 0, 0));

  // Half weight: half-way from the rotation at Awake (facing +z) to the aim.
  look.roll = 0;
  camera->transform().SetPosition(Vec3(10, 0, 0));
  // Yaw 0 faces +z and yaw 90 faces +x, so half weight gives yaw 45, the direction (1, 0, 1).
  look.weight = 0.5f;
  Frame();
  ExpectDirection(look.transform().forward(), Vec3(1, 0, 1));
}

TEST_F(LookAtConstraintTest, LeavesTheRotationAloneWhenItHasNothingToAimAt) {
  SceneObject* camera = sim.Create("Camera");
  camera->transform().SetPosition(Vec3(10, 0, 0));
  SceneObject* label = sim.Create("Label");
  label->transform().SetEulerAngles(Vec3(0, 30, 0));
  // The checks below compare with this value exactly, so a constraint with nothing to aim at must
  // not write even a nearly equal rotation. The 30 degree start also makes a reset to identity
  // show up.
  const Quat start = label->transform().rotation();
  auto& look = label->AddComponent<LookAtConstraint>();

  Frame();  // no sources
  EXPECT_EQ(label->transform().rotation(), start);

  look.AddSource(camera->transform());
  look.constraintActive = false;
  Frame();
  EXPECT_EQ(label->transform().rotation(), start);

  look.constraintActive = true;
  camera->transform().SetPosition(Vec3(0, 0, 0));  // on top of the label
  Frame();
  EXPECT_EQ(label->transform().rotation(), start);

  camera->transform().SetPosition(Vec3(10, 0, 0));
  sim.world().Destroy(camera);
  // Destroy only queues the object. Without this call the coming frame could still find the camera
  // and aim at it.
  sim.world().EndFrame();  // gone before any aiming
  Frame();
  EXPECT_EQ(look.GetSourceTransform(0), nullptr);
  EXPECT_EQ(label->transform().rotation(), start);

  look.RemoveSource(5);  // outside the list: ignored
  look.RemoveSource(0);
  EXPECT_EQ(look.sourceCount(), 0);
}

TEST_F(LookAtConstraintTest, ADisabledConstraintIsNotApplied) {
  SceneObject* camera = sim.Create("Camera");
  camera->transform().SetPosition(Vec3(10, 0, 0));
  auto& look = sim.Create("Label")->AddComponent<LookAtConstraint>();
  look.AddSource(camera->transform());
  look.SetEnabled(false);
  Frame();
  ExpectDirection(look.transform().forward(), Vec3(0, 0, 1));
  look.SetEnabled(true);
  Frame();
  ExpectDirection(look.transform().forward(), Vec3(1, 0, 0));
}

TEST(LookAtConstraintSceneTest, TheFixtureLabelFacesTheMainCameraFromSceneData) {
  SimFixture sim;
  sim.LoadFixture("anim_props.json");
  SceneObject* label = sim.world().Find("Label");
  ASSERT_NE(label, nullptr);
  auto* look = label->GetComponent<LookAtConstraint>();
  ASSERT_NE(look, nullptr);
  ASSERT_EQ(look->sourceCount(), 1);
  EXPECT_EQ(look->GetSourceTransform(0), &sim.world().Find("Main Camera")->transform());
  sim.Frame();
  sim.engine().animation().LateApply();
  // The offset turns the label's back (+z) away, so its face (-z) looks at the camera.
  ExpectDirection(-label->transform().forward(), Vec3(0, 8, -10));
}

}  // namespace
}  // namespace gf
