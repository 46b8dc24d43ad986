#include "engine/render/SceneCollector.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/render/CameraDirector.h"
#include "engine/render/ModelRenderer.h"
#include "tests/render/RenderTestSupport.h"

namespace gf {
namespace {

int NonEmptyGroups(const SceneCollector& c) {
  int n = 0;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g) n += c.group(g).empty() ? 0 : 1;
  return n;
}

Vec3 Translation(const PartInstance& p) {
  return {p.rows[3], p.rows[7], p.rows[11]};
}

size_t TomatoParts() {
  return GameModels()->Find("tomato")->parts.size();
}

std::vector<PartInstance> AllParts(const SceneCollector& c) {
  std::vector<PartInstance> out;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g)
    out.insert(out.end(), c.group(g).begin(), c.group(g).end());
  return out;
}

class SceneCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { collector_.SetLibrary(GameModels()); }
  ModelRenderer& Place(const std::string& model, Vec3 position) {
    SceneObject* o = sim_.Create(model);
    o->transform().SetPosition(position);
    auto& r = o->AddComponent<ModelRenderer>();
    r.model = model;
    return r;
  }
  SimFixture sim_;
  SceneCollector collector_;
};

TEST_F(SceneCollectorTest, RepeatedModelsShareOneListPerMeshAndMaterial) {
  for (int i = 0; i < 500; ++i) {
    const int column = i % 25, row = i / 25;
    Place("tomato", {static_cast<float>(column), 0, static_cast<float>(row)});
  }
  collector_.Collect(sim_.world(), Frustum());
  // One draw per part of the tomato (its shapes differ) for all 500.
  EXPECT_EQ(static_cast<size_t>(NonEmptyGroups(collector_)), TomatoParts());
  EXPECT_EQ(collector_.instanceCount(), 500 * TomatoParts());
  EXPECT_EQ(
      collector_.group(SceneCollector::GroupIndex(MeshKind::sphere, PartMaterial::lit)).size(),
      500u);
}

TEST_F(SceneCollectorTest, ModelsOutsideTheViewAreLeftOut) {
  Place("tomato", {0, 0, 10});
  Place("tomato", {0, 0, -30});   // behind the camera
  Place("tomato", {400, 0, 10});  // far to the side
  CameraView view;
  view.position = {0, 2, 0};
  view.rotation = Quat(1, 0, 0, 0);
  collector_.Collect(sim_.world(), Frustum(view.ProjectionMatrix(0.5625f) * view.ViewMatrix()));
  EXPECT_EQ(collector_.instanceCount(), TomatoParts());
  EXPECT_EQ(collector_.culledCount(), 2u);
}

TEST_F(SceneCollectorTest, PartsAreWhereTheModelPutsThemUnderTheObjectsTransform) {
  ModelRenderer& r = Place("tomato", {3, 0, 4});
  r.transform().SetLocalScale(Vec3(2));
  collector_.Collect(sim_.world(), Frustum());
  const auto& spheres =
      collector_.group(SceneCollector::GroupIndex(MeshKind::sphere, PartMaterial::lit));
  ASSERT_EQ(spheres.size(), 1u);
  // The tomato's body sits 0.22 above its origin, twice that at scale 2.
  const Vec3 p = Translation(spheres[0]);
  EXPECT_NEAR(p.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p.y, 0.44f, 1e-5f);
  EXPECT_NEAR(p.z, 4.0f, 1e-5f);
  EXPECT_NEAR(spheres[0].rows[0], 1.0f, 1e-5f) << "0.5 wide at scale 2";
  EXPECT_EQ(spheres[0].color[0], 0xe5);
}

TEST_F(SceneCollectorTest, TintedPartsTakeTheRenderersTintAndOthersKeepTheirColour) {
  ModelRenderer& r = Place("customer", {0, 0, 0});
  r.tint = Color(0, 0, 1, 1);
  collector_.Collect(sim_.world(), Frustum());
  int blue = 0, other = 0;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g)
    for (const PartInstance& p : collector_.group(g))
      (p.color[0] == 0 && p.color[1] == 0 && p.color[2] == 255 ? blue : other)++;
  EXPECT_EQ(blue, 3) << "the shirt: body and both sleeves";
  EXPECT_GT(other, 5);
}

TEST_F(SceneCollectorTest, AWalkingCharacterIsDrawnInItsAnimatorsPose) {
  ModelRenderer& r = Place("character", {0, 0, 0});
  auto& animator = r.gameObject().AddComponent<Animator>();
  animator.controller = SimFixture::Content().Find<AnimatorController>("data/anim_character");
  ASSERT_NE(animator.controller, nullptr);
  animator.SetEnabled(false);
  collector_.Collect(sim_.world(), Frustum());
  const auto rest = AllParts(collector_);

  animator.SetEnabled(true);
  animator.SetFloat("velocity", 1.0f);
  sim_.Advance(0.6);
  collector_.Collect(sim_.world(), Frustum());
  const auto walking = AllParts(collector_);
  ASSERT_EQ(walking.size(), rest.size());
  int moved = 0;
  for (size_t i = 0; i < rest.size(); ++i)
    if (glm::distance(Translation(rest[i]), Translation(walking[i])) > 0.01f) ++moved;
  EXPECT_GE(moved, 4) << "legs and arms swing";
}

TEST_F(SceneCollectorTest, SmallOrFarPartsTakeCoarserMeshes) {
  Place("tomato", {0, 0, 2});
  Place("tomato", {0, 0, 200});
  collector_.SetDetailView({0, 0.2f, 0}, {0, 0, 1}, 960.0f);
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_EQ(
      collector_.group(SceneCollector::GroupIndex(MeshKind::sphere, PartMaterial::lit)).size(), 1u);
  EXPECT_EQ(
      collector_.group(SceneCollector::GroupIndex(MeshKind::sphereLow, PartMaterial::lit)).size(),
      1u);
}

TEST_F(SceneCollectorTest, ShadowsSitUnderTheObjectsThatCastThem) {
  ModelRenderer& caster = Place("character", {2, 0, 5});
  caster.castShadow = true;
  Place("character", {6, 0, 5});
  collector_.Collect(sim_.world(), Frustum());
  ASSERT_EQ(collector_.shadows().size(), 1u);
  const Vec4 s = collector_.shadows()[0];
  EXPECT_NEAR(s.x, 2.0f, 1e-5f);
  EXPECT_NEAR(s.z, 5.0f, 1e-5f);
  EXPECT_NEAR(s.w, 0.42f, 1e-5f) << "the character model's own shadow radius";
  caster.shadowRadius = 1.5f;
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_NEAR(collector_.shadows()[0].w, 1.5f, 1e-5f);
}

TEST_F(SceneCollectorTest, AnUnknownModelDrawsItsInlinePartsAndIsReportedOnce) {
  ScopedLogCapture log;
  ModelRenderer& r = Place("no_such_model", {0, 0, 0});
  ModelPart part;
  part.shape = MeshShape::cone;
  r.parts.push_back(part);
  collector_.Collect(sim_.world(), Frustum());
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_EQ(collector_.instanceCount(), 1u);
  EXPECT_EQ(log.lines(), 1);
  EXPECT_TRUE(log.Contains("no_such_model"));
}

TEST_F(SceneCollectorTest, DisabledRenderersAndInactiveObjectsDrawNothing) {
  ModelRenderer& a = Place("tomato", {0, 0, 0});
  ModelRenderer& b = Place("tomato", {1, 0, 0});
  a.SetEnabled(false);
  b.gameObject().SetActive(false);
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_EQ(collector_.instanceCount(), 0u);
  a.SetEnabled(true);
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_EQ(collector_.instanceCount(), TomatoParts());
}

// Only a blended part faded right out is left out: alpha means nothing to
// the others, and a trace of alpha still shows.
TEST_F(SceneCollectorTest, TransparentPartsFadedToNothingAreLeftOut) {
  struct Case {
    PartMaterial material;
    float alpha;  // of the part; the renderer's tint halves it again
    bool drawn;
  };
  const Case cases[] = {
      {PartMaterial::transparent, 0.0f, false}, {PartMaterial::transparent, 0.001f, false},
      {PartMaterial::transparent, 0.01f, true}, {PartMaterial::lit, 0.0f, true},
      {PartMaterial::unlit, 0.0f, true},
  };
  for (const Case& c : cases) {
    SceneObject* o = sim_.Create("Glass");
    auto& r = o->AddComponent<ModelRenderer>();
    r.tint = Color(1, 1, 1, 0.5f);
    ModelPart part;
    part.material = c.material;
    part.color = Color(0.2f, 0.6f, 1.0f, c.alpha);
    part.tint = true;
    r.parts.push_back(part);
    collector_.Collect(sim_.world(), Frustum());
    EXPECT_EQ(collector_.instanceCount(), c.drawn ? 1u : 0u)
        << static_cast<int>(c.material) << " at alpha " << c.alpha;
    o->SetActive(false);
  }
}

}  // namespace
}  // namespace gf
