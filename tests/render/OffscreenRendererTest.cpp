/*
 * Renders whole scenes offscreen and checks the pixels, the renderer's statistics and the PNG
 * output. A typical test loads a scene into SimFixture, changes its objects and calls Shot(),
 * which runs one frame and reads the picture back. Expected places come from FixtureScreenPoint
 * and expected colours of lit faces from LitColour, both worked out without the renderer. The
 * fixture does not own the renderer it gets from SharedOffscreen, so a test that changes a setting
 * on it has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

// A quarter of the 1080 × 1920 canvas on each side, with the same aspect. Canvas (200, 1700),
// measured from the bottom, is therefore pixel (50, 480 - 425) = (50, 55), measured from the top.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// Where a world point lands on the screen of the fixture's camera, worked out
// by hand from its placement (0, 8, -10), pitch 38°, vertical field 40°, so
// a renderer with a wrong view matrix or projection misses the marks.
Vec2 FixtureScreenPoint(Vec3 world) {
  // Traced for (0, 1, -1): d is (0, -7, 9), its depth along forward about 11.40 and its height
  // along up about 0.025. Divided by depth × tan 20° that gives ny of about 0.006, so the point
  // lands near (135, 238.6), almost the middle of the screen.
  const float pitch = 38.0f * kDegToRad;
  const Vec3 d = world - Vec3(0, 8, -10);
  const Vec3 forward(0, -std::sin(pitch), std::cos(pitch)), up(0, std::cos(pitch), std::sin(pitch));
  // The camera has no yaw, so its right axis is the world's x. The point must lie in front of the
  // camera, with z above 0, or the division below gives a meaningless place.
  const float z = glm::dot(d, forward), x = d.x, y = glm::dot(d, up);
  const float t = std::tan(20.0f * kDegToRad);
  const float aspect = static_cast<float>(kWidth) / kHeight;
  // The field of view is vertical, so only the horizontal term is divided by the aspect as well.
  const float nx = x / (z * t * aspect), ny = y / (z * t);
  return {(nx + 1) * 0.5f * kWidth, (1 - ny) * 0.5f * kHeight};
}

// Truncates to the pixel that contains the point: (135, 238.6) reads column 135, row 238.
Color PixelAt(const Bitmap& b, Vec2 p) {
  return b.At(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The bounds are loose because the light changes the shade of a face.
bool IsRed(const Color& c) {
  return c.x > 0.6f && c.y < 0.25f && c.z < 0.25f;
}
// Green has to lead both other channels, so white, grey and the blue sky do not pass as grass.
bool IsGrass(const Color& c) {
  return c.y > 0.5f && c.y > c.x + 0.1f && c.y > c.z + 0.2f;
}

class OffscreenRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer_ = SharedOffscreen(kWidth, kHeight);
    GF_REQUIRE_RENDERER(renderer_);
    // Each test gets a new fixture and so a new engine, which makes attaching necessary every
    // time.
    renderer_->Attach(sim_.engine());
  }
  // Returns a reference to the renderer's read-back; a test that compares several pictures stores
  // copies instead.
  const Bitmap& Shot() {
    sim_.Frame();
    return renderer_->ReadPixels();
  }

  SimFixture sim_;
  OffscreenRenderer* renderer_ = nullptr;
};

TEST_F(OffscreenRendererTest, TheFixtureShowsGroundRedBoxAndSkyWhereTheCameraLooks) {
  sim_.LoadFixture("render_basic.json");
  const Bitmap& shot = Shot();
  ASSERT_EQ(shot.width(), kWidth);
  ASSERT_EQ(shot.height(), kHeight);

  const Color box = PixelAt(shot, FixtureScreenPoint({0, 1, -1}));  // the front face's middle
  EXPECT_TRUE(IsRed(box)) << Describe(box);
  const Color ground = PixelAt(shot, FixtureScreenPoint({-1.5f, 0, -3}));
  EXPECT_TRUE(IsGrass(ground)) << Describe(ground);
  // Beyond the ground's far edge the clear colour shows, exactly.
  const Color sky = shot.At(kWidth / 2, 3);
  // One and a half steps of an 8-bit channel: room for rounding, but not for lighting or blending
  // on the clear colour.
  EXPECT_NEAR(sky.x, 0x33 / 255.0, 1.5 / 255) << Describe(sky);
  EXPECT_NEAR(sky.y, 0x66 / 255.0, 1.5 / 255) << Describe(sky);
  EXPECT_NEAR(sky.z, 0xcc / 255.0, 1.5 / 255) << Describe(sky);
  // The text glyph, drawn over the sky at canvas (200, 1700) of 1080 × 1920.
  const Color glyph = shot.At(200 * kWidth / 1080, kHeight - 1700 * kHeight / 1920);
  EXPECT_GT(glyph.x, 0.95f) << Describe(glyph);
  EXPECT_GT(glyph.y, 0.95f) << Describe(glyph);
  EXPECT_GT(glyph.z, 0.95f) << Describe(glyph);
  // The shadow darkens the ground beside the box.
  const Color shaded = PixelAt(shot, FixtureScreenPoint({-1.3f, 0, -0.5f}));
  // Measured against the lit ground sampled above, so the check does not depend on the exact shade
  // of the grass.
  EXPECT_LT(shaded.y, ground.y - 0.05f) << Describe(shaded) << " vs " << Describe(ground);
}

// What a lit face of `color` with world normal `n` looks like under the
// scene's light, worked out here rather than by the shaders.
Color LitColour(const Color& color, Vec3 n, const LightingSettings& light) {
  n = glm::normalize(n);
  // sunDirection points the way the light travels, hence the minus. Faces turned away from the sun
  // get 0 rather than negative light.
  const float sun = std::max(glm::dot(n, -light.sunDirection), 0.0f);
  // The weight is 1 for a face looking straight up (all sky colour), 0 for one looking down (all
  // ground colour) and 0.5 for a vertical wall.
  const Vec3 ambient = glm::mix(Vec3(light.groundColor), Vec3(light.skyColor), n.y * 0.5f + 0.5f);
  return Color(Vec3(color) * (ambient + Vec3(light.sunColor) * sun), 1.0f);
}

// A roof stretched unevenly and turned: its slope must be lit by the normal
// of the stretched face (not the unit shape's, nor one turned the wrong way),
// and an unlit part beside lit ones keeps its colour as is.
TEST_F(OffscreenRendererTest, FacesAreLitByTheirStretchedSlopesAndUnlitPartsKeepTheirColour) {
  sim_.LoadFixture("render_basic.json");
  // The box stands around the origin, where the roof goes, and would get in the way of the sampled
  // slope.
  sim_.world().Find("RedBox")->SetActive(false);
  const Color grey(0.6f, 0.6f, 0.6f, 1.0f), marker(0.9f, 0.2f, 0.7f, 1.0f);
  // A dim sun and sky, so a lit face is far from its colour as is.
  SceneObject* sky = sim_.Create("Light");
  auto& lighting = sky->AddComponent<SceneLighting>();
  lighting.sunColor = Color(0.3f, 0.25f, 0.2f, 1.0f);
  lighting.skyColor = Color(0.35f, 0.4f, 0.45f, 1.0f);
  SceneObject* roof = sim_.Create("Roof");
  roof->transform().SetEulerAngles({0, 30, 0});
  auto& parts = roof->AddComponent<ModelRenderer>().parts;
  ModelPart wedge;
  wedge.shape = MeshShape::wedge;
  wedge.size = {3, 1, 4};
  // Shapes are centred on their position, so half the height of 1 sets the roof on the ground,
  // with its ridge at y = 1.
  wedge.position = {0, 0.5f, 0};
  wedge.color = grey;
  parts.push_back(wedge);
  // A round part between them in draw order takes the other program.
  ModelPart ball;
  ball.shape = MeshShape::sphere;
  ball.size = Vec3(0.5f);
  ball.position = {0, 1.2f, 0};
  parts.push_back(ball);
  SceneObject* sign = sim_.Create("Sign");
  sign->transform().SetPosition({0, 0, 5});
  ModelPart plate;
  plate.size = {1, 1, 1};
  plate.position = {0, 0.5f, 0};
  plate.color = marker;
  plate.material = PartMaterial::unlit;
  sign->AddComponent<ModelRenderer>().parts.push_back(plate);

  const Bitmap& shot = Shot();
  const LightingSettings light = SceneLighting::For(sim_.world());
  const Quat turn = EulerDegrees(Vec3(0, 30, 0));
  // The slope facing the camera: the unit shape's normal (0, 1, -2) under
  // the part's size (its inverse scale), then turned with the object.
  const Vec3 slope = turn * (Vec3(0, 1, -2) / Vec3(3, 1, 4));
  // Before the turn the slope rises from y = 0 at z = -2 to y = 1 at z = 0, so its middle is (0,
  // 0.5, -1). Its direction (0, 1, 2) is at right angles to the stretched normal (0, 1, -0.5),
  // which confirms the division by size.
  const Vec3 slopeMiddle = turn * Vec3(0, 0.5f, -1);
  const Color seen = PixelAt(shot, FixtureScreenPoint(slopeMiddle));
  const Color expected = LitColour(grey, slope, light);
  // Guards the comparison below: if the lit colour were close to the plain grey, a renderer that
  // ignored the light would pass too.
  ASSERT_LT(expected.x, grey.x - 0.1f);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(seen[i], expected[i], 2.5f / 255) << Describe(seen) << " vs " << Describe(expected);
  // The centre of the plate's top face. Being unlit, it must show the marker colour without any
  // shading.
  const Color plateTop = PixelAt(shot, FixtureScreenPoint({0, 1, 5}));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(plateTop[i], marker[i], 1.5f / 255) << Describe(plateTop);
}

TEST_F(OffscreenRendererTest, WithoutAMainCameraOnlyTheDefaultClearColourShows) {
  sim_.LoadFixture("render_basic.json");
  // The camera object stays in the scene; losing the tag alone must stop it from being used.
  sim_.world().Find("Main Camera")->SetTag("Untagged");
  const Bitmap& shot = Shot();
  // The middle of the screen is where the red box shows in the fixture's normal view. The checks
  // only rule out box and grass, and do not pin the default colour.
  const Color c = shot.At(kWidth / 2, kHeight / 2);
  EXPECT_FALSE(IsRed(c)) << Describe(c);
  EXPECT_FALSE(IsGrass(c)) << Describe(c);
}

TEST_F(OffscreenRendererTest, MovingTheCameraMovesTheBoxOnScreen) {
  sim_.LoadFixture("render_basic.json");
  const Vec2 mark = FixtureScreenPoint({0, 1, -1});
  EXPECT_TRUE(IsRed(PixelAt(Shot(), mark)));
  // Six units to the right puts the old mark's point at nx of about -6 / 2.33 = -2.6, far outside
  // the visible range of -1 to 1.
  sim_.world().Find("Main Camera")->transform().Translate(Vec3(6, 0, 0));
  const Color after = PixelAt(Shot(), mark);
  EXPECT_FALSE(IsRed(after)) << Describe(after);
}

TEST_F(OffscreenRendererTest, ACrowdOfRepeatedModelsTakesAFewDrawCalls) {
  sim_.LoadFixture("render_basic.json");
  for (int i = 0; i < 300; ++i) {
    SceneObject* o = sim_.Create("Customer");
    // 15 rows of 20, one unit apart; the tomatoes below form 50 rows of 40, 0.4 apart.
    const int column = i % 20, row = i / 20;
    o->transform().SetPosition({static_cast<float>(column) - 10, 0, static_cast<float>(row)});
    auto& r = o->AddComponent<ModelRenderer>();
    r.model = "customer";
    r.castShadow = true;
  }
  for (int i = 0; i < 2000; ++i) {
    SceneObject* o = sim_.Create("Tomato");
    const int column = i % 40, row = i / 40;
    o->transform().SetPosition(
        {static_cast<float>(column) * 0.4f - 8, 0, static_cast<float>(row) * 0.4f});
    o->AddComponent<ModelRenderer>().model = "tomato";
  }
  Shot();
  const RenderStats& stats = renderer_->renderer().stats();
  // The two limits belong together: few draw calls mean something only if the crowd was really
  // drawn, which the instance count shows.
  EXPECT_LE(stats.drawCalls, 12);
  EXPECT_GT(stats.instances, 3000u);
}

// Baking a model's parts into one mesh must not change what is seen: the
// same frame (walking, tinted, near and far models) drawn from baked meshes
// and drawn part by part, compared pixel by pixel.
TEST_F(OffscreenRendererTest, BakedModelsDrawTheSamePictureAsTheirParts) {
  sim_.LoadFixture("render_basic.json");
  sim_.world().Find("RedBox")->SetActive(false);
  // A copy, not a reference, because the same renderer reads back two more pictures before this
  // one is compared.
  const Bitmap empty = Shot();
  const auto* walk = SimFixture::Content().Find<AnimatorController>("data/anim_character");
  ASSERT_NE(walk, nullptr);
  struct Placed {
    const char* model;
    Vec3 position;
    float turn;
    bool walking;
  };
  const Placed placed[] = {
      {"customer", {-2, 0, 1}, 30, true},   {"worker", {1.5f, 0, 0}, -60, true},
      {"cow", {3, 0, 4}, 200, true},        {"chicken", {-1, 0, -2}, 90, false},
      {"tomato", {0, 0, -3}, 0, false},     {"bread", {0.6f, 0.3f, -3}, 20, false},
      {"customer", {-3, 0, 16}, 160, true},  // far: a coarse level of detail
  };
  for (const Placed& p : placed) {
    SceneObject* o = sim_.Create(p.model);
    o->transform().SetPosition(p.position);
    o->transform().SetEulerAngles({0, p.turn, 0});
    auto& r = o->AddComponent<ModelRenderer>();
    r.model = p.model;
    r.tint = Color(0.3f, 0.5f, 0.9f, 1);
    if (p.walking) {
      auto& animator = o->AddComponent<Animator>();
      animator.controller = walk;
      animator.SetFloat("velocity", 1.0f);
    }
  }
  // Lets the walk animation move the limbs away from their rest pose, so that baking is tested
  // with parts in motion.
  sim_.Advance(0.7);  // mid-stride

  SceneCollector& scene = renderer_->renderer().scene();
  const RenderStats& stats = renderer_->renderer().stats();
  // Calls Render directly instead of Shot(), which would advance the simulation and move the
  // walkers between the two pictures.
  renderer_->Render(sim_.world(), nullptr, 0);
  const Bitmap baked = renderer_->ReadPixels();
  // stats is a reference that shows the latest render, so it has to be checked before the next
  // one. The ratio proves that this picture took the baked path.
  EXPECT_LT(stats.batches, stats.instances / 4) << "the models were baked";
  scene.SetBaking(false);
  renderer_->Render(sim_.world(), nullptr, 0);
  const Bitmap parts = renderer_->ReadPixels();
  // Restored before the checks, as the renderer is not the fixture's own and baking was on when
  // the test began.
  scene.SetBaking(true);
  // With baking off the two counts must agree, which proves that the second picture was drawn the
  // other way.
  EXPECT_EQ(stats.batches, stats.instances);

  auto differs = [](const Bitmap& a, const Bitmap& b, int x, int y, float by) {
    const Color p = a.At(x, y), q = b.At(x, y);
    return std::abs(p.x - q.x) > by || std::abs(p.y - q.y) > by || std::abs(p.z - q.z) > by;
  };
  int covered = 0, changed = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Covered pixels are those where the models differ from the empty scene; they set the scale
      // for how many may change.
      if (differs(parts, empty, x, y, 4.0f / 255)) ++covered;
      if (differs(parts, baked, x, y, 6.0f / 255)) ++changed;
    }
  // At least 3240 of the 129600 pixels must show models. Otherwise a picture without them would
  // match itself and pass.
  ASSERT_GT(covered, kWidth * kHeight / 40) << "the models are in view";
  // Only a few pixels along edges may round the other way.
  EXPECT_LT(changed, covered / 200) << changed << " of " << covered << " pixels differ";
}

// What is outside the view costs the GPU nothing, baked or not.
TEST_F(OffscreenRendererTest, ModelsOutsideTheViewCostNoTriangles) {
  sim_.LoadFixture("render_basic.json");
  Shot();
  const RenderStats& stats = renderer_->renderer().stats();
  // Copied by value, because stats changes with the next frame.
  const size_t triangles = stats.triangles, culled = stats.culled;
  const int draws = stats.drawCalls;
  // One place behind the camera, one far to the side, one high above the downward view and one far
  // beyond the scene.
  const Vec3 outside[] = {{0, 0, -30}, {300, 0, 10}, {0, 60, 10}, {0, 0, 400}};
  for (const Vec3& p : outside)
    for (const char* model : {"customer", "tomato"}) {
      SceneObject* o = sim_.Create(model);
      o->transform().SetPosition(p);
      auto& r = o->AddComponent<ModelRenderer>();
      r.model = model;
      r.castShadow = true;
    }
  Shot();
  EXPECT_EQ(stats.triangles, triangles);
  EXPECT_EQ(stats.drawCalls, draws) << "no draw for an empty batch, nor a shadow";
  // Four places with two models each make eight objects, and each must be counted as culled once.
  EXPECT_EQ(stats.culled, culled + 8);
  // The counter-check: a model in view must raise the triangle count, so the equal counts above
  // are not just a number that never moves.
  SceneObject* seen = sim_.Create("customer");
  seen->transform().SetPosition({-3, 0, 2});
  seen->AddComponent<ModelRenderer>().model = "customer";
  Shot();
  EXPECT_GT(stats.triangles, triangles + 100);
}

TEST_F(OffscreenRendererTest, AWorldSpaceLabelShowsItsTextFacingTheCamera) {
  sim_.LoadFixture("render_basic.json");
  SceneObject* label = sim_.Create("Label");
  label->transform().SetPosition({0, 3.5f, 0});
  // Scales 300 × 200 canvas units down to a label of 3 × 2 world units.
  label->transform().SetLocalScale(Vec3(0.01f));
  label->AddComponent<RectTransform>().sizeDelta = {300, 200};
  label->AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
  SceneObject* glyph = sim_.Create("Glyph", label);
  glyph->AddComponent<RectTransform>().sizeDelta = {300, 200};
  auto& text = glyph->AddComponent<Text>();
  // A full block fills its cell, so the sampled centre hits solid colour rather than a gap in a
  // letter.
  text.text = "█";
  text.fontSize = 150;
  const Color c = PixelAt(Shot(), FixtureScreenPoint({0, 3.5f, 0}));
  EXPECT_GT(c.x + c.y + c.z, 2.85f) << Describe(c);
}

TEST_F(OffscreenRendererTest, ParticlesShowInTheWorldAndOnTheHud) {
  sim_.LoadFixture("render_basic.json");
  auto makeEmitter = [&](SceneObject* o) {
    auto& e = o->AddComponent<ParticleSystem>();
    // Nothing is emitted except by Emit below. The particle has no speed and lives for 10 seconds,
    // so it is still at its emitter when the picture is taken.
    e.main.playOnAwake = false;
    e.main.startSpeed = 0.0f;
    e.main.startLifetime = 10.0f;
    e.main.startColor = Color(1, 0, 1, 1);
    e.shape.enabled = false;
    e.emission.enabled = false;
    return &e;
  };
  SceneObject* world = sim_.Create("Sparks");
  world->transform().SetPosition({-1.5f, 2.5f, -3});
  ParticleSystem* inWorld = makeEmitter(world);
  // Sizes follow the space of the emitter: 1 world unit here, but 120 canvas units on the HUD,
  // which is 30 pixels at this resolution.
  inWorld->main.startSize = 1.0f;
  SceneObject* hudObject = sim_.Create("Coins", sim_.world().Find("Hud"));
  hudObject->transform().SetPosition({540, 300, 0});
  ParticleSystem* onHud = makeEmitter(hudObject);
  onHud->main.startSize = 120.0f;
  sim_.Frame();
  inWorld->Emit(1);
  onHud->Emit(1);
  const Bitmap& shot = Shot();
  const Color a = PixelAt(shot, FixtureScreenPoint({-1.5f, 2.5f, -3}));
  EXPECT_TRUE(a.x > 0.9f && a.y < 0.1f && a.z > 0.9f) << Describe(a);
  // Canvas (540, 300) is pixel (135, 480 - 75) = (135, 405).
  const Color b = shot.At(540 * kWidth / 1080, kHeight - 300 * kHeight / 1920);
  EXPECT_TRUE(b.x > 0.9f && b.y < 0.1f && b.z > 0.9f) << Describe(b);
}

TEST_F(OffscreenRendererTest, TheOverviewRigTakesTheViewAndGivesItBack) {
  sim_.LoadFixture("render_basic.json");
  SceneObject* point = sim_.Create("Point");
  point->transform().SetPosition({30, 0, 30});
  SceneObject* rigObject = sim_.Create("Overview");
  rigObject->transform().SetEulerAngles({45, 0, 0});
  auto& rig = rigObject->AddComponent<CameraRig>();
  rig.follow = &point->transform();
  rig.blendSeconds = 0.5f;
  // Switched off before the first frame, so the first picture still comes from the main camera.
  rigObject->SetActive(false);
  const Vec2 mark = FixtureScreenPoint({0, 1, -1});
  EXPECT_TRUE(IsRed(PixelAt(Shot(), mark)));
  rigObject->SetActive(true);
  // Longer than the blend of 0.5 seconds, so the view has fully arrived; the same holds for the
  // way back.
  sim_.Advance(0.6);
  EXPECT_FALSE(IsRed(PixelAt(Shot(), mark)));
  rigObject->SetActive(false);
  sim_.Advance(0.6);
  EXPECT_TRUE(IsRed(PixelAt(Shot(), mark)));
}

TEST_F(OffscreenRendererTest, TheLoadingScreenShowsItsPanelBarAndTitle) {
  sim_.LoadScene(0);
  sim_.Advance(1.5);
  const Bitmap& shot = Shot();
  const Color panel = shot.At(kWidth / 2, kHeight * 3 / 4 + 20);
  EXPECT_NEAR(panel.x, 0x8b / 255.0, 0.02) << Describe(panel);
  EXPECT_NEAR(panel.y, 0xc3 / 255.0, 0.02) << Describe(panel);
  // The bar (canvas y 500 of 1920) is half filled with yellow from the left.
  const int barY = kHeight - 500 * kHeight / 1920;
  // Column 81 lies in the left half of the screen, inside the filled part of the bar.
  const Color fill = shot.At(kWidth * 3 / 10, barY);
  EXPECT_TRUE(fill.x > 0.9f && fill.y > 0.8f && fill.z < 0.4f) << Describe(fill);
  // The title's letters are white, with dark outlines.
  int white = 0, dark = 0;
  // Scans a whole row and counts, since the exact columns of the letters depend on the font's
  // layout.
  for (int x = 0; x < kWidth; ++x) {
    const Color c = shot.At(x, kHeight - 1250 * kHeight / 1920);
    if (c.x > 0.9f && c.y > 0.9f && c.z > 0.9f) ++white;
    if (c.x < 0.3f && c.y < 0.3f && c.z < 0.3f) ++dark;
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(dark, 10);
}

TEST(OffscreenScreenshotTest, AScreenshotIsAPngOfTheFrameAndABadPathIsReported) {
  OffscreenRenderer* renderer = SharedOffscreen(kWidth, kHeight);
  GF_REQUIRE_RENDERER(renderer);
  SimFixture sim;
  renderer->Attach(sim.engine());
  sim.LoadFixture("render_basic.json");
  sim.Frame();
  const TempDir dir("gf-render");
  const auto file = dir / "shot.png";
  std::string error;
  ASSERT_TRUE(renderer->WriteScreenshot(file, sim.engine(), error)) << error;
  int w = 0, h = 0, n = 0;
  // Asks for four channels whatever the file holds, so the buffer can be compared with the frame
  // byte for byte.
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  const Bitmap& frame = renderer->ReadPixels();
  // PNG is lossless, so the bytes must be equal; a picture written upside down would fail here.
  EXPECT_EQ(0, std::memcmp(pixels, frame.pixels().data(), frame.pixels().size()))
      << "rows run from the top";
  stbi_image_free(pixels);
  std::filesystem::remove(file);

  // The folder does not exist, so writing must fail, and the message has to name the path.
  EXPECT_FALSE(renderer->WriteScreenshot("/nonexistent-dir/shot.png", sim.engine(), error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

TEST(OffscreenScreenshotTest, ATinyTargetAndAShotBeforeAnyFrameStillWork) {
  std::string error;
  auto tiny = OffscreenRenderer::Create(1, 1, GameModels(), error);
  // Only a missing OpenGL ES 3.0 context skips the test; any other failure to create the renderer
  // fails it on the next line.
  if (!tiny && error.find("no OpenGL ES 3.0 context") != std::string::npos) GTEST_SKIP() << error;
  ASSERT_TRUE(tiny) << error;
  SimFixture sim;
  tiny->Attach(sim.engine());
  sim.LoadFixture("render_basic.json");
  const TempDir dir("gf-render");
  const auto file = dir / "tiny.png";
  // No frame has run yet, so the screenshot has to draw one itself; hasFrame() confirms it below.
  ASSERT_TRUE(tiny->WriteScreenshot(file, sim.engine(), error)) << error;
  EXPECT_TRUE(tiny->hasFrame());
  std::filesystem::remove(file);
  // A width of zero must be refused, with the requested size in the message.
  EXPECT_FALSE(OffscreenRenderer::Create(0, 10, nullptr, error));
  EXPECT_NE(error.find("0x10"), std::string::npos) << error;
}

}  // namespace
}  // namespace gf
