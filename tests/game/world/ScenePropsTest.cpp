/*
 * Exercises two kinds of door and a bobbing float in a simulated world. The door tests move tagged
 * bodies in and out of a trigger box, let time pass, and then read the door's flag, its animator
 * or the position of its leaves. Objects are mostly built inactive, configured and then switched
 * on, because the components take their starting values at that point. Bodies that leave, stay
 * behind or vanish inside are covered separately, since a vanished body sends no exit callback.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/loader/ContentDatabase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "game/world/DoorRotate.h"
#include "game/world/DoorSliding.h"
#include "game/world/WaterBob.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// Far outside the door's box, which reaches 1.5 from its centre in x and z.
const Vec3 kAway{30, 0, 30};

// Supplies the ground, the trigger box and the bodies that the door tests share. The box comes
// back inactive: a derived fixture adds its door, sets it up and then switches the object on.
class DoorFixture : public SimFixture {
 public:
  DoorFixture() { engine().physics().SetGroundPlane(0); }

  // A trigger box at the origin with the door component on it.
  template <class Door>
  SceneObject* MakeDoorway() {
    SceneObject* o = Create("Door");
    o->SetActive(false);
    auto& c = o->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = {3, 3, 3};
    // Raised by half its height, the box stands on the ground and spans y from 0 to 3.
    c.center = {0, 1.5f, 0};
    return o;
  }
  SceneObject* MakeBody(const std::string& tag) {
    SceneObject* o = Create("Body " + tag);
    o->SetTag(tag);
    o->AddComponent<CharacterMover>();
    // The body is created at the origin, inside a door placed there, so it is moved away before
    // any step can register it.
    o->transform().SetPosition(kAway);
    return o;
  }
};

// A rotating door with its animator. The controller is assigned before the object is switched on,
// and one frame is run so that tests start from a settled, closed door.
class RotateFixture : public DoorFixture {
 public:
  RotateFixture() {
    SceneObject* o = MakeDoorway<DoorRotate>();
    anim = &o->AddComponent<Animator>();
    anim->controller = Content().Find<AnimatorController>("data/anim_door");
    door = &o->AddComponent<DoorRotate>();
    o->SetActive(true);
    Frame();
  }
  Animator* anim = nullptr;
  DoorRotate* door = nullptr;
};

TEST(DoorRotateTest, OpensForCustomersThePlayerAndHaulersOnly) {
  struct Case {
    const char* tag;
    bool opens;
  };
  const Case cases[] = {{"Customer", true},   {"MainPlayer", true}, {"CarrierStaff", true},
                        {"FarmStaff", false}, {"TreeStaff", false}, {"Untagged", false}};
  for (const Case& c : cases) {
    RotateFixture f;
    ASSERT_NE(f.anim->controller, nullptr);
    SceneObject* body = f.MakeBody(c.tag);
    f.Advance(0.2);
    EXPECT_FALSE(f.door->isOpen) << c.tag;
    body->transform().SetPosition({0, 0, 0});
    // The flag and the animator's bool are checked soon after entry; the named state is read a
    // second later, when the transition has had time to finish.
    f.Advance(0.2);
    EXPECT_EQ(f.door->isOpen, c.opens) << c.tag;
    EXPECT_EQ(f.anim->GetBool("open"), c.opens) << c.tag;
    f.Advance(1);
    EXPECT_EQ(f.anim->currentState(), c.opens ? "Open" : "Closed") << c.tag;

    body->transform().SetPosition(kAway);
    f.Advance(0.2);
    EXPECT_FALSE(f.door->isOpen) << c.tag << " closes when the body leaves";
    EXPECT_FALSE(f.anim->GetBool("open")) << c.tag;
  }
}

TEST(DoorRotateTest, SetsTheAnimatorOnlyWhenTheStateChanges) {
  RotateFixture f;
  SceneObject* body = f.MakeBody("Customer");
  body->transform().SetPosition({0, 0, 0});
  f.Advance(0.2);
  ASSERT_TRUE(f.door->isOpen);
  // Someone else clears the bool; a door writing it every step would undo that.
  f.anim->SetBool("open", false);
  f.Advance(0.5);
  EXPECT_FALSE(f.anim->GetBool("open"));
  // The door keeps its own flag and does not read the animator back, so the two may differ after
  // outside interference.
  EXPECT_TRUE(f.door->isOpen);
}

TEST(DoorRotateTest, ABodyStillInsideReopensAfterAnotherLeaves) {
  RotateFixture f;
  SceneObject* a = f.MakeBody("Customer");
  SceneObject* b = f.MakeBody("MainPlayer");
  a->transform().SetPosition({0.5f, 0, 0});
  b->transform().SetPosition({-0.5f, 0, 0});
  f.Advance(0.2);
  // The exit of one body closes the door although the other is still in the box. The remaining
  // body has to open it again within these 0.2 s.
  a->transform().SetPosition(kAway);
  f.Advance(0.2);
  EXPECT_TRUE(f.door->isOpen);
  EXPECT_TRUE(f.anim->GetBool("open"));
}

TEST(DoorRotateTest, ABodyThatVanishesInsideLetsTheDoorClose) {
  RotateFixture f;
  SceneObject* body = f.MakeBody("Customer");
  body->transform().SetPosition({0, 0, 0});
  f.Advance(0.2);
  ASSERT_TRUE(f.door->isOpen);
  body->SetActive(false);  // back in the pool, with no exit callback
  // The door has to notice by itself that its visitor is gone.
  f.Advance(0.1);
  EXPECT_FALSE(f.door->isOpen);
  EXPECT_FALSE(f.anim->GetBool("open"));
}

// A sliding door with leaves at x 0.6 and -0.6. Both leaves are placed and linked before the
// object is switched on, because the door takes initialXPos from the right leaf.
class SlidingFixture : public DoorFixture {
 public:
  SlidingFixture() {
    SceneObject* o = MakeDoorway<DoorSliding>();
    right = Create("Right", o);
    left = Create("Left", o);
    right->transform().SetLocalPosition({0.6f, 1, 0});
    left->transform().SetLocalPosition({-0.6f, 1, 0});
    door = &o->AddComponent<DoorSliding>();
    door->doorR = &right->transform();
    door->doorL = &left->transform();
    door->duration = 0.5f;
    o->SetActive(true);
    Frame();
  }
  float RightX() const { return right->transform().localPosition().x; }
  float LeftX() const { return left->transform().localPosition().x; }
  SceneObject* right = nullptr;
  SceneObject* left = nullptr;
  DoorSliding* door = nullptr;
};

TEST(DoorSlidingTest, TheLeavesSlideOutToTwoAndAHalfTimesAndBack) {
  const char* openers[] = {"Customer", "MainPlayer"};
  for (const char* tag : openers) {
    SlidingFixture f;
    EXPECT_FLOAT_EQ(f.door->initialXPos, 0.6f);
    SceneObject* body = f.MakeBody(tag);
    body->transform().SetPosition({0, 0, 0});
    // After 0.2 s of a 0.5 s slide the leaf is between 0.6 and its goal of 0.6 × 2.5 = 1.5.
    // Another 0.5 s brings the total to 0.7 s, past the end.
    f.Advance(0.2);
    EXPECT_GT(f.RightX(), 0.6f) << tag << " the slide is under way";
    EXPECT_LT(f.RightX(), 1.5f) << tag << " over the duration, not at once";
    f.Advance(0.5);
    EXPECT_NEAR(f.RightX(), 1.5f, 1e-4) << tag;
    EXPECT_NEAR(f.LeftX(), -1.5f, 1e-4) << tag;
    EXPECT_FLOAT_EQ(f.right->transform().localPosition().y, 1) << "only x moves";

    body->transform().SetPosition(kAway);
    f.Advance(0.7);
    EXPECT_NEAR(f.RightX(), 0.6f, 1e-4) << tag;
    EXPECT_NEAR(f.LeftX(), -0.6f, 1e-4) << tag;
  }
}

TEST(DoorSlidingTest, HaulersAndOthersDoNotOpenIt) {
  // CarrierStaff opens the rotating door but not this one, so the two doors keep different lists
  // of tags.
  for (const char* tag : {"CarrierStaff", "FarmStaff", "Untagged"}) {
    SlidingFixture f;
    f.MakeBody(tag)->transform().SetPosition({0, 0, 0});
    // A full second is twice the slide's duration, so even a late start would show.
    f.Advance(1);
    EXPECT_FLOAT_EQ(f.RightX(), 0.6f) << tag;
    EXPECT_FLOAT_EQ(f.LeftX(), -0.6f) << tag;
  }
}

TEST(DoorSlidingTest, ADoorClosingWhenSomeoneIsStillInsideOpensAgain) {
  SlidingFixture f;
  SceneObject* a = f.MakeBody("Customer");
  SceneObject* b = f.MakeBody("Customer");
  a->transform().SetPosition({0.5f, 0, 0});
  b->transform().SetPosition({-0.5f, 0, 0});
  f.Advance(0.7);
  a->transform().SetPosition(kAway);
  // This leaves time for the closing that the exit starts and for a full slide back out.
  f.Advance(0.7);
  EXPECT_NEAR(f.RightX(), 1.5f, 1e-3);
  EXPECT_NEAR(f.LeftX(), -1.5f, 1e-3);
}

TEST(DoorSlidingTest, ABodyThatVanishesInsideLetsTheDoorClose) {
  SlidingFixture f;
  SceneObject* body = f.MakeBody("MainPlayer");
  body->transform().SetPosition({0, 0, 0});
  f.Advance(0.7);
  // Without this check, a door that never opened would pass the closing test.
  ASSERT_NEAR(f.RightX(), 1.5f, 1e-3);
  body->SetActive(false);
  f.Advance(0.7);
  EXPECT_NEAR(f.RightX(), 0.6f, 1e-4);
  EXPECT_NEAR(f.LeftX(), -0.6f, 1e-4);
}

TEST(DoorPrefabTest, TheContentDoorsOpenForThePlayerInTheirDoorway) {
  for (const char* path : {"prefabs/door_rotate", "prefabs/door_sliding"}) {
    DoorFixture f;
    const Prefab* prefab = SimFixture::Content().FindPrefab(path);
    ASSERT_NE(prefab, nullptr) << path;
    SceneObject* door = prefab->Instantiate(f.world());
    door->transform().SetPosition({5, 0, 5});
    SceneObject* body = f.MakeBody("MainPlayer");
    f.Frame();
    // The body stands 0.8 in front of the door's centre, so the prefab's box must have some depth
    // and not merely cover the middle.
    body->transform().SetPosition({5, 0, 5.8f});
    f.Advance(1);
    if (auto* rotate = door->GetComponent<DoorRotate>()) {
      EXPECT_TRUE(rotate->isOpen) << path;
      ASSERT_NE(rotate->anim, nullptr) << path;
      EXPECT_EQ(rotate->anim->currentState(), "Open") << path;
    } else {
      auto* sliding = door->GetComponent<DoorSliding>();
      ASSERT_NE(sliding, nullptr) << path;
      ASSERT_NE(sliding->doorR, nullptr);
      EXPECT_GT(sliding->initialXPos, 0) << "a right leaf at x 0 could not slide";
      // The goal is derived from the leaf's own starting place, so the prefab may change its width
      // without breaking the test.
      EXPECT_NEAR(sliding->doorR->localPosition().x, sliding->initialXPos * 2.5f, 1e-3) << path;
      EXPECT_NEAR(sliding->doorL->localPosition().x, -sliding->initialXPos * 2.5f, 1e-3) << path;
    }
  }
}

TEST(WaterBobTest, BobsBelowItsRestingPlaceBySineOfTimePlusItsOffset) {
  SimFixture sim;
  SceneObject* o = sim.Create("Float");
  o->SetActive(false);
  o->transform().SetPosition({2, 1, -3});
  auto& bob = o->AddComponent<WaterBob>();
  // Both values are set before the object is switched on, which is also when the resting position
  // is recorded.
  bob.height = 0.2f;
  bob.period = 2;
  o->SetActive(true);
  EXPECT_EQ(bob.initialPosition, Vec3(2, 1, -3));
  EXPECT_GE(bob.offset, -1);
  EXPECT_LE(bob.offset, 1);
  for (double t : {0.0, 0.4, 1.3, 2.75}) {
    // With an offset of 0, t = 0.4 gives 1 − sin(0.8) × 0.2, about 0.857. The period multiplies
    // the time, so a larger value bobs faster: at 2 a full cycle takes π seconds.
    const float y = 1 - std::sin((static_cast<float>(t) + bob.offset) * 2) * 0.2f;
    EXPECT_NEAR(bob.PositionAt(t).y, y, 1e-5) << t;
    EXPECT_FLOAT_EQ(bob.PositionAt(t).x, 2) << t;
    EXPECT_FLOAT_EQ(bob.PositionAt(t).z, -3) << t;
  }
  // The loop above asked for positions at chosen times; this part checks that the object itself is
  // moved according to the game clock.
  sim.Advance(1);
  const double now = Time::time();
  EXPECT_NEAR(o->transform().position().y,
              1 - std::sin((static_cast<float>(now) + bob.offset) * 2) * 0.2f, 1e-5);
}

TEST(WaterBobTest, TheOffsetComesFromTheSeededRandom) {
  auto offsetWith = [](uint64_t seed) {
    SimFixture sim;
    // Seeding comes before the component exists, so its offset is drawn from this sequence.
    Random::InitState(seed);
    SceneObject* o = sim.Create("Float");
    o->SetActive(false);
    auto& bob = o->AddComponent<WaterBob>();
    o->SetActive(true);
    return bob.offset;
  };
  EXPECT_EQ(offsetWith(7), offsetWith(7));
  EXPECT_NE(offsetWith(7), offsetWith(8));
}

}  // namespace
}  // namespace gf
