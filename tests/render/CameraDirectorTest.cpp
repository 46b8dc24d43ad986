/*
 * Checks how the director mixes the main camera with a camera rig that is switched on and off.
 * Each Update takes the world and a time step, moves the rig's weight towards 1 or 0, and returns
 * the resulting view. The first Update matters: a rig already on by then is shown at once, while a
 * later one blends in.
 */
#include "engine/render/CameraDirector.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

class CameraDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* cam = sim_.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 10, -10});
    cam->AddComponent<Camera>();
    target_ = sim_.Create("Target");
    target_->transform().SetPosition({20, 0, 30});
    rigObject_ = sim_.Create("Overview");
    rigObject_->transform().SetEulerAngles({50, 0, 0});
    rig_ = &rigObject_->AddComponent<CameraRig>();
    rig_->follow = &target_->transform();
    rig_->distance = 10;
    rig_->blendSeconds = 1.0f;
    rigObject_->SetActive(false);
  }

  // Where the rig should stand: back from its target along the view direction. The 10 must match
  // the distance set in SetUp.
  Vec3 RigPosition() const {
    return target_->transform().position() - rig_->ViewRotation() * Vec3(0, 0, 10);
  }

  SimFixture sim_;
  CameraDirector director_;
  SceneObject* target_ = nullptr;
  SceneObject* rigObject_ = nullptr;
  CameraRig* rig_ = nullptr;
};

TEST_F(CameraDirectorTest, TheViewIsTheMainCameraUntilARigIsOn) {
  const CameraView& v = director_.Update(sim_.world(), 1.0f / 60);
  EXPECT_TRUE(v.hasCamera);
  EXPECT_EQ(v.position, Vec3(0, 10, -10));
  EXPECT_EQ(director_.rigWeight(), 0.0f);
}

TEST_F(CameraDirectorTest, AnEnabledRigBlendsInOverItsBlendTimeAndOutAgain) {
  director_.Update(sim_.world(), 1.0f / 60);
  rigObject_->SetActive(true);
  // Half of the one-second blend gives weight 0.5. Smoothstep leaves that at 0.5, so x is midway
  // between 0 and 20.
  director_.Update(sim_.world(), 0.5f);
  EXPECT_NEAR(director_.rigWeight(), 0.5f, 1e-6f);
  const Vec3 halfway = director_.view().position;
  EXPECT_NEAR(halfway.x, 10.0f, 1e-3f) << "smoothstep(0.5) is half-way";
  // The steps add up to 1.1 s, and the weight stops at 1.
  director_.Update(sim_.world(), 0.6f);
  EXPECT_EQ(director_.rigWeight(), 1.0f);
  EXPECT_NEAR(glm::distance(director_.view().position, RigPosition()), 0.0f, 1e-4f);
  // The rig follows its point while it leads.
  target_->transform().Translate({5, 0, 0});
  director_.Update(sim_.world(), 0.1f);
  EXPECT_NEAR(glm::distance(director_.view().position, RigPosition()), 0.0f, 1e-4f);

  rigObject_->SetActive(false);
  director_.Update(sim_.world(), 0.25f);
  EXPECT_NEAR(director_.rigWeight(), 0.75f, 1e-6f);
  director_.Update(sim_.world(), 1.0f);
  EXPECT_EQ(director_.rigWeight(), 0.0f);
  EXPECT_EQ(director_.view().position, Vec3(0, 10, -10));
}

TEST_F(CameraDirectorTest, ARigOnWhenDrawingStartsIsACut) {
  rigObject_->SetActive(true);
  director_.Update(sim_.world(), 1.0f / 60);
  EXPECT_EQ(director_.rigWeight(), 1.0f);
}

TEST_F(CameraDirectorTest, ARigDestroyedMidBlendBlendsBackFromWhereItWas) {
  director_.Update(sim_.world(), 1.0f / 60);
  rigObject_->SetActive(true);
  director_.Update(sim_.world(), 0.5f);
  sim_.world().Destroy(rigObject_);
  // The frame lets the destruction take effect before the director looks for rigs again.
  sim_.Frame();
  director_.Update(sim_.world(), 0.25f);
  // The blend back starts from 0.5, not from 1, so 0.25 s leaves 0.25.
  EXPECT_NEAR(director_.rigWeight(), 0.25f, 1e-6f);
  director_.Update(sim_.world(), 0.5f);
  EXPECT_EQ(director_.view().position, Vec3(0, 10, -10));
}

TEST_F(CameraDirectorTest, WithNoCameraAtAllTheViewSaysSo) {
  sim_.world().Find("Main Camera")->SetActive(false);
  EXPECT_FALSE(director_.Update(sim_.world(), 0.1f).hasCamera);
  // A rig alone still gives a view.
  rigObject_->SetActive(true);
  EXPECT_TRUE(director_.Update(sim_.world(), 0.1f).hasCamera);
}

}  // namespace
}  // namespace gf
