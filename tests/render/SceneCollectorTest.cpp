/*
 * Checks how SceneCollector turns the ModelRenderers of a world into lists for drawing: part
 * instances grouped by mesh and material, ground shadows and, with baking on, one instance per
 * baked model. The tests place objects in a SimFixture world, call Collect with a frustum and then
 * read the collector's groups, counts or baked rows. Each Collect starts its lists over, while the
 * placed objects stay, so a test can change an object and collect again. A second fixture reuses
 * the first with baking turned on, and the last test builds its own small model libraries.
 */
#include "engine/render/SceneCollector.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/render/CameraDirector.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelRenderer.h"
#include "tests/render/RenderTestSupport.h"

namespace gf {
namespace {

// Each group pairs one mesh with one material, so this count stands for the draws the parts would
// need.
int NonEmptyGroups(const SceneCollector& c) {
  int n = 0;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g) n += c.group(g).empty() ? 0 : 1;
  return n;
}

// The rows hold a 3x4 matrix row by row, so the last number of each row, at 3, 7 and 11, is the
// translation.
Vec3 Translation(const PartInstance& p) {
  return {p.rows[3], p.rows[7], p.rows[11]};
}

// Read from the library so that the expected counts follow the model data. Find is dereferenced
// unchecked, so the content must hold a tomato.
size_t TomatoParts() {
  return GameModels()->Find("tomato")->parts.size();
}

// Copies the instances out in group order, so the result outlives the next Collect and two results
// can be compared index by index.
std::vector<PartInstance> AllParts(const SceneCollector& c) {
  std::vector<PartInstance> out;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g)
    out.insert(out.end(), c.group(g).begin(), c.group(g).end());
  return out;
}

class SceneCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { collector_.SetLibrary(GameModels()); }
  // The name serves both as the object's name and as the library key. The returned component
  // belongs to the object in sim_, so tests may go on changing it between collections.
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
    // Lays the tomatoes out 25 to a row in 20 rows: i = 499 lands at column 24, row 19.
    const int column = i % 25, row = i / 25;
    Place("tomato", {static_cast<float>(column), 0, static_cast<float>(row)});
  }
  // A default Frustum leaves these objects in, however far they are spread, so the counts below
  // depend on grouping alone.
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
  // The identity rotation looks along +z, which is why the tomato at z = 10 is kept and the one at
  // z = -30 is behind.
  view.rotation = Quat(1, 0, 0, 0);
  collector_.Collect(sim_.world(), Frustum(view.ProjectionMatrix(0.5625f) * view.ViewMatrix()));
  EXPECT_EQ(collector_.instanceCount(), TomatoParts());
  // Culling is counted per renderer, not per part: two tomatoes give 2 whatever their number of
  // parts.
  EXPECT_EQ(collector_.culledCount(), 2u);
}

TEST_F(SceneCollectorTest, PartsAreWhereTheModelPutsThemUnderTheObjectsTransform) {
  ModelRenderer& r = Place("tomato", {3, 0, 4});
  r.transform().SetLocalScale(Vec3(2));
  collector_.Collect(sim_.world(), Frustum());
  const auto& spheres =
      collector_.group(SceneCollector::GroupIndex(MeshKind::sphere, PartMaterial::lit));
  // Must stop the test on failure, since spheres[0] is read next.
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
  // Pure blue makes the tinted parts easy to tell apart: the loop counts as blue only an exact 0,
  // 0, 255 in the instance's colour bytes.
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
  // With the animator off, the first collection gives the pose to compare the walk with.
  animator.SetEnabled(false);
  collector_.Collect(sim_.world(), Frustum());
  const auto rest = AllParts(collector_);

  animator.SetEnabled(true);
  animator.SetFloat("velocity", 1.0f);
  sim_.Advance(0.6);
  collector_.Collect(sim_.world(), Frustum());
  const auto walking = AllParts(collector_);
  // The loop indexes both lists with one i, so differing sizes would read past the end of the
  // shorter one. Pairing by index also needs both collections to list the parts in the same order.
  ASSERT_EQ(walking.size(), rest.size());
  int moved = 0;
  for (size_t i = 0; i < rest.size(); ++i)
    if (glm::distance(Translation(rest[i]), Translation(walking[i])) > 0.01f) ++moved;
  EXPECT_GE(moved, 4) << "legs and arms swing";
}

TEST_F(SceneCollectorTest, SmallOrFarPartsTakeCoarserMeshes) {
  Place("tomato", {0, 0, 2});
  Place("tomato", {0, 0, 200});
  // The detail view looks along +z from near the origin, at distances of about 2 and 200. It only
  // picks the meshes; culling still goes by the frustum given to Collect, so the far tomato is not
  // dropped.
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
  // Keeps the default castShadow, so the single shadow expected below shows that casting has to be
  // asked for.
  Place("character", {6, 0, 5});
  collector_.Collect(sim_.world(), Frustum());
  ASSERT_EQ(collector_.shadows().size(), 1u);
  // x and z are the place on the ground and w is the radius.
  const Vec4 s = collector_.shadows()[0];
  EXPECT_NEAR(s.x, 2.0f, 1e-5f);
  EXPECT_NEAR(s.z, 5.0f, 1e-5f);
  EXPECT_NEAR(s.w, 0.42f, 1e-5f) << "the character model's own shadow radius";
  // A radius set on the renderer takes the place of the model's own, and the next Collect picks it
  // up.
  caster.shadowRadius = 1.5f;
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_NEAR(collector_.shadows()[0].w, 1.5f, 1e-5f);
}

TEST_F(SceneCollectorTest, AnUnknownModelDrawsItsInlinePartsAndIsReportedOnce) {
  // Has to exist before the first Collect, or the report would not be captured.
  ScopedLogCapture log;
  ModelRenderer& r = Place("no_such_model", {0, 0, 0});
  ModelPart part;
  part.shape = MeshShape::cone;
  r.parts.push_back(part);
  collector_.Collect(sim_.world(), Frustum());
  // The second frame shows that the collector remembers which name it reported: still one log
  // line, and one instance rather than two because the lists start over.
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_EQ(collector_.instanceCount(), 1u);
  EXPECT_EQ(log.lines(), 1);
  EXPECT_TRUE(log.Contains("no_such_model"));
}

TEST_F(SceneCollectorTest, DisabledRenderersAndInactiveObjectsDrawNothing) {
  ModelRenderer& a = Place("tomato", {0, 0, 0});
  ModelRenderer& b = Place("tomato", {1, 0, 0});
  // The two ways of hiding are tried side by side: the component is disabled on one object, the
  // whole object is inactive on the other. Only the first is undone later, so one tomato's parts
  // come back.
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
  // With the tint's 0.5, a part alpha of 0.001 ends at 0.0005 and is dropped, while 0.01 ends at
  // 0.005 and is drawn, so the cut-off lies between those two.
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
    // The world is shared by all the cases, so this object must go before the next one is counted.
    o->SetActive(false);
  }
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

// BuildMesh gives three entries per triangle, with no separate index list.
size_t MeshTriangles(MeshKind kind) {
  return BuildMesh(kind).size() / 3;
}

// Triangles the per-part path gives: each part's mesh once per instance.
size_t PartTriangles(const SceneCollector& c) {
  size_t n = 0;
  for (int g = 0; g < SceneCollector::kGroupCount; ++g)
    n += c.group(g).size() * MeshTriangles(SceneCollector::GroupMesh(g));
  return n;
}

// Triangles of this frame's baked instances.
size_t BakedTriangles(const SceneCollector& c) {
  size_t n = 0;
  // Meshes without rows in this frame add nothing, so only what was collected last is counted.
  for (size_t m = 0; m < c.bakedMeshCount(); ++m)
    n += c.bakedRows(m).size() * (c.bakedMesh(m).indexCount / 3);
  return n;
}

// Runs the base set-up first, so the library is in place when baking is turned on. Place and the
// shared world work as in the plain fixture.
class BakedCollectorTest : public SceneCollectorTest {
 protected:
  void SetUp() override {
    SceneCollectorTest::SetUp();
    collector_.SetBaking(true);
  }
};

TEST_F(BakedCollectorTest, ALibraryModelIsOneInstanceAndOnlyItsUnbakedPartsStayParts) {
  for (int i = 0; i < 40; ++i) Place("tomato", {static_cast<float>(i), 0, 0});
  ModelRenderer& customer = Place("customer", {0, 0, 3});
  customer.tint = Color(0.2f, 0.4f, 0.6f, 1);
  // Inline parts are not baked: they may change at any frame.
  ModelPart glass;
  glass.material = PartMaterial::transparent;
  glass.color = Color(1, 1, 1, 0.5f);
  // Inline parts come on top of the library model's, so this customer yields one baked instance
  // and one loose part.
  customer.parts.push_back(glass);
  collector_.Collect(sim_.world(), Frustum());

  EXPECT_EQ(collector_.bakedInstanceCount(), 41u);
  EXPECT_EQ(collector_.instanceCount(), 1u) << "only the inline see-through part";
  size_t tomatoRows = 0, customerRows = 0;
  for (size_t m = 0; m < collector_.bakedMeshCount(); ++m) {
    const auto& rows = collector_.bakedRows(m);
    if (rows.empty()) continue;
    // Models are told apart by their number of parts alone, which works only while the tomato and
    // the customer have different counts.
    const uint32_t parts = collector_.bakedMesh(m).parts;
    (parts == TomatoParts() ? tomatoRows : customerRows) += rows.size();
    if (parts != TomatoParts()) {
      // The row layout is four tint floats, then a 3x4 matrix per slot. Slot 0 starts at 4 and its
      // z translation is element 11, so the object's z is at index 15.
      EXPECT_EQ(parts, GameModels()->Find("customer")->parts.size());
      // The tint comes before the matrices of the slots.
      const float* tint = rows[0].texels;
      EXPECT_FLOAT_EQ(tint[0], 0.2f);
      EXPECT_FLOAT_EQ(tint[2], 0.6f);
      // Slot 0 carries the object's placement.
      EXPECT_FLOAT_EQ(rows[0].texels[4 + 11], 3.0f) << "the object's z";
    }
  }
  EXPECT_EQ(tomatoRows, 40u);
  EXPECT_EQ(customerRows, 1u);
}

// Small models with rounded parts are baked; models of flat shapes only and
// large ones stay parts, lit once per face.
TEST_F(BakedCollectorTest, SmallRoundedModelsAreBakedAndFlatOrLargeOnesAreNot) {
  struct Case {
    const char* model;
    bool baked;
  };
  const Case cases[] = {
      {"tomato", true}, {"customer", true}, {"cow", true},
      {"money", false}, {"milk", false},    {"truck", false},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps earlier models out of the counts; only the collector is
    // shared.
    SimFixture sim;
    SceneObject* o = sim.Create(c.model);
    o->AddComponent<ModelRenderer>().model = c.model;
    collector_.Collect(sim.world(), Frustum());
    EXPECT_EQ(collector_.bakedInstanceCount(), c.baked ? 1u : 0u) << c.model;
    // Checks both directions: a baked model leaves no loose parts, and one that is not baked must
    // give some.
    EXPECT_EQ(collector_.instanceCount() == 0, c.baked) << c.model;
  }
}

// Levels of detail of a baked model follow the screen size as its parts'
// do: at each distance the baked mesh has the triangles the parts would
// have, and fewer far away than near.
TEST_F(BakedCollectorTest, ABakedModelsLevelOfDetailSwitchesByScreenSize) {
  ModelRenderer& r = Place("tomato", {0, 0, 2});
  // Baking stays off here, so this collector gives the per-part triangle counts for the same world
  // and detail view.
  SceneCollector parts;
  parts.SetLibrary(GameModels());
  size_t nearer = 0;
  // The distances must grow, because each count is compared with the one before; nearer is 0 only
  // on the first pass.
  for (float distance : {2.0f, 12.0f, 40.0f, 200.0f}) {
    r.transform().SetPosition({0, 0, distance});
    for (SceneCollector* c : {&collector_, &parts}) {
      c->SetDetailView({0, 0.2f, 0}, {0, 0, 1}, 960.0f);
      c->Collect(sim_.world(), Frustum());
    }
    const size_t baked = BakedTriangles(collector_);
    // Exact equality needs a model whose parts hide none of each other's faces, since baking drops
    // hidden ones.
    EXPECT_EQ(baked, PartTriangles(parts)) << "at " << distance;
    if (nearer > 0) {
      EXPECT_LE(baked, nearer) << "at " << distance;
    }
    nearer = baked;
  }
  // The loop left nearer at the count for distance 200, and collector_ still has its detail view,
  // so only the object has to move back.
  r.transform().SetPosition({0, 0, 2});
  collector_.Collect(sim_.world(), Frustum());
  EXPECT_GT(BakedTriangles(collector_), nearer * 2) << "near and far differ clearly";
}

// Faces inside another solid part that moves with them are left out of the
// baked mesh; of two faces on one plane one stays. Each fixture also has a
// ball apart from the rest (a model of flat shapes only is not baked).
TEST(BakedModelTest, FacesHiddenInsideAnotherPartAreLeftOut) {
  // The ball spans z from 0.95 to 1.45 and the boxes end at 0.5, so it neither hides their faces
  // nor loses its own.
  ModelPart ball;
  ball.shape = MeshShape::sphere;
  ball.size = Vec3(0.5f);
  ball.position = {0, 0.25f, 1.2f};
  // Leaves the shape at ModelPart's default, which the cases count as 12 triangles. Parts given
  // different pose names move separately, so neither may hide the other's faces.
  auto box = [](Vec3 size, Vec3 position, const char* pose = "") {
    ModelPart p;
    p.size = size;
    p.position = position;
    p.pose = pose;
    return p;
  };
  ModelPart floor;
  floor.shape = MeshShape::plane;
  floor.size = {2, 1, 2};
  struct Case {
    const char* what;
    std::vector<ModelPart> parts;
    size_t triangles;
  };
  // For the box poking out, the small one spans y from 0.75 to 1.25 and the big one ends at 1.
  // Only the small one's bottom face is wholly inside, so 2 of the 24 triangles go; its sides are
  // partly outside and stay whole.
  const Case cases[] = {
      {"a box inside a box", {box(Vec3(1), {0, 0.5f, 0}), box(Vec3(0.5f), {0, 0.5f, 0})}, 12},
      {"the inner box first", {box(Vec3(0.5f), {0, 0.5f, 0}), box(Vec3(1), {0, 0.5f, 0})}, 12},
      {"two boxes in one place", {box(Vec3(1), {0, 0.5f, 0}), box(Vec3(1), {0, 0.5f, 0})}, 12},
      {"a box poking out of a box",
       {box(Vec3(1), {0, 0.5f, 0}), box(Vec3(0.5f), {0, 1.0f, 0})},
       12 + 12 - 2},
      {"an inner box that moves on its own",
       {box(Vec3(1), {0, 0.5f, 0}, "body"), box(Vec3(0.5f), {0, 0.5f, 0}, "head")},
       24},
      {"a box on a plane, which hides nothing", {floor, box(Vec3(0.5f), {0, 0.25f, 0})}, 2 + 12},
  };
  for (const Case& c : cases) {
    // Declared before the collector, which is given its address, so the library outlives it.
    ModelLibrary library;
    ModelDef def;
    def.name = "fixture";
    def.parts = c.parts;
    def.parts.push_back(ball);
    library.SetModels({def});
    SimFixture sim;
    SceneObject* o = sim.Create("Fixture");
    o->AddComponent<ModelRenderer>().model = "fixture";
    SceneCollector collector;
    collector.SetLibrary(&library);
    collector.SetBaking(true);
    collector.Collect(sim.world(), Frustum());
    ASSERT_EQ(collector.bakedInstanceCount(), 1u) << c.what;
    // No detail view was set, so the ball is expected at its full mesh, and its triangles are
    // added to each case's count.
    EXPECT_EQ(BakedTriangles(collector), c.triangles + MeshTriangles(MeshKind::sphere)) << c.what;
  }
}

}  // namespace
}  // namespace gf
