/*
 * Provides a fruit prefab and a builder for trees that grow it. The prefab is made in the
 * initialiser list, and MakeTree hands its address to the tree, so the fixture has to outlive the
 * trees that use it. MakeTree runs one frame and then stamps startTime, from which At measures;
 * building a second tree moves that stamp.
 */
#include "tests/game/support/TreeFixture.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace gf {

TreeFixture::TreeFixture()
    : fruit_([](World& w, Transform* parent, std::string&) {
        SceneObject* o = w.CreateObject("Fruit", parent);
        auto& body = o->AddComponent<Collider>();
        body.shape = Collider::Shape::Sphere;
        body.radius = 0.15f;
        // The pick-up box spans y from -0.4 to 1.2 around the fruit, much larger than its solid
        // sphere of radius 0.15.
        auto& zone = o->AddComponent<Collider>();
        zone.isTrigger = true;
        zone.size = {1, 1.6f, 1};
        zone.center = {0, 0.4f, 0};
        // Kinematic, so gravity does not pull the fruit off its spawn point.
        o->AddComponent<RigidBody>().isKinematic = true;
        SceneObject* green = w.CreateObject("Green", &o->transform());
        SceneObject* red = w.CreateObject("Red", &o->transform());
        auto& fruit = o->AddComponent<FruitController>();
        fruit.idProduct = 2;
        fruit.objGreen = green;
        fruit.objRed = red;
        return o;
      }) {}

FruitTreeController& TreeFixture::MakeTree(const Vec3& position, int points, float harvestTime,
                                           int totalFruitMax) {
  SceneObject* o = Create("Tree");
  o->SetActive(false);
  o->transform().SetPosition(position);
  auto& tree = o->AddComponent<FruitTreeController>();
  tree.harvestTime = harvestTime;
  tree.totalFruitMax = totalFruitMax;
  tree.prefFruit = &fruit_;
  for (int i = 0; i < points; ++i) {
    // Four points give quarter turns, at (1.5, 2, 0), (0, 2, 1.5), (-1.5, 2, 0) and (0, 2, -1.5).
    // With zero points the loop is skipped, so there is no division by zero.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
    SceneObject* spawn = Create("Spawn " + std::to_string(i), o);
    spawn->transform().SetLocalPosition({1.5f * std::cos(a), 2, 1.5f * std::sin(a)});
    tree.listSpawnFruit.push_back(&spawn->transform());
  }
  tree.objTimer = Create("Timer", o);
  tree.imgTime = &Create("Ring", tree.objTimer)->AddComponent<Image>();
  o->SetActive(true);
  Frame();
  startTime = Time::time();
  return tree;
}

}  // namespace gf
