/*
 * Fills a world with a fixed, repeatable crowd for measuring a busy frame: a camera, ground,
 * facilities, 300 animated walkers and 2000 small stacked items. Positions, models and phases come
 * from loop indices rather than random numbers, so each build gives the same layout. Afterwards
 * only the walkers move, driven by their CircleWalk updates.
 */
#include "bench/CrowdScene.h"

#include <algorithm>
#include <cmath>

#include "content/loader/ContentDatabase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRenderer.h"

namespace gf::bench {
namespace {

// Walks its object round a circle, as customers and workers cross the farm.
class CircleWalk : public Component {
  GF_COMPONENT(CircleWalk)

 public:
  Vec3 centre{0, 0, 0};
  float radius = 3;
  float phase = 0;

 protected:
  void Update() override {
    // Dividing by the radius gives every walker the same ground speed, 0.6 units a second at 60
    // updates a second; a radius of 3 turns 0.2 radians a second. The lower bound prevents
    // division by zero.
    phase += 0.6f / std::max(radius, 0.5f) / 60.0f;
    const Vec3 p = centre + Vec3(std::cos(phase), 0, std::sin(phase)) * radius;
    transform().SetPosition(p);
    // The tangent of the circle, so the walker faces the way it moves.
    transform().SetRotation(LookRotation(Vec3(-std::sin(phase), 0, std::cos(phase))));
  }
};

SceneObject* Place(World& world, const char* model, Vec3 p, bool shadow = false) {
  SceneObject* o = world.CreateObject(model);
  o->transform().SetPosition(p);
  auto& r = o->AddComponent<ModelRenderer>();
  r.model = model;
  r.castShadow = shadow;
  return o;
}

}  // namespace

void BuildCrowd(World& world, const ContentDatabase& content) {
  const auto* controller = content.Find<AnimatorController>("data/anim_character");
  SceneObject* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 22, -20});
  cam->transform().SetEulerAngles({45, 0, 0});
  cam->AddComponent<Camera>().fieldOfView = 40;
  world.CreateObject("Ground")->transform().SetLocalScale({80, 1, 80});
  world.Find("Ground")->AddComponent<ModelRenderer>().model = "ground";
  const char* facilities[] = {"stall", "machine", "cashier",    "pile",
                              "truck", "tree",    "apple_tree", "fence"};
  for (int i = 0; i < 24; ++i) {
    const int column = i % 6, row = i / 6;
    Place(world, facilities[i % 8],
          {static_cast<float>(column) * 5 - 12, 0, static_cast<float>(row) * 6 - 2});
  }
  const char* people[] = {"customer", "worker", "character", "cow", "chicken"};
  for (int i = 0; i < 300; ++i) {
    SceneObject* o = Place(world, people[i % 5], {0, 0, 0}, true);
    auto& walk = o->AddComponent<CircleWalk>();
    // Dividing by 30 while columns repeat every 10 puts three walkers on each centre. Walkers 0,
    // 10 and 20 share one, with radii of 0.8, 1.7 and 2.6.
    const int column = i % 10, row = i / 30;
    walk.centre =
        Vec3(static_cast<float>(column) * 3 - 13.5f, 0, static_cast<float>(row) * 2.5f - 4);
    walk.radius = 0.8f + static_cast<float>(i % 7) * 0.3f;
    walk.phase = static_cast<float>(i) * 0.7f;
    auto& animator = o->AddComponent<Animator>();
    animator.controller = controller;
    animator.SetFloat("velocity", 1.0f);
  }
  const char* small[] = {"tomato", "money", "egg", "corn", "crop_grown", "milk", "apple", "bread"};
  for (int i = 0; i < 2000; ++i) {
    // Makes 200 stacks of ten, each of a single model. Item 437 is level 7 of stack 43, in column
    // 3 of row 2.
    const int stack = i / 10, level = i % 10, column = stack % 20, row = stack / 20;
    const Vec3 p(static_cast<float>(column) * 1.3f - 13, static_cast<float>(level) * 0.25f,
                 static_cast<float>(row) * 1.6f - 6);
    Place(world, small[stack % 8], p);
  }
}

}  // namespace gf::bench
