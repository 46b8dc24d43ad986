#include "game/core/SCR_Pool.h"

#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

class SCR_PoolTest : public ::testing::Test {
 protected:
  SCR_PoolTest()
      : unit([this](World& w, Transform* parent, std::string&) {
          ++built;
          SceneObject* o = w.CreateObject("Unit", parent);
          o->transform().SetLocalPosition({1, 2, 3});
          return o;
        }) {}
  SimFixture sim;
  int built = 0;
  Prefab unit;
};

TEST_F(SCR_PoolTest, HiddenCopiesAreHandedOutAgainBeforeNewOnesAreMade) {
  SceneObject* a = SCR_Pool::GetFreeObject(&unit);
  SceneObject* b = SCR_Pool::GetFreeObject(&unit);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3)) << "a new copy takes the template's pose";
  a->SetActive(false);
  EXPECT_EQ(SCR_Pool::GetFreeObject(&unit), a);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(SCR_Pool::Entries().size(), 1u);
}

TEST_F(SCR_PoolTest, FlushForgetsOldCopies) {
  SceneObject* old = SCR_Pool::GetFreeObject(&unit);
  old->SetActive(false);
  SCR_Pool::Flush();
  SceneObject* fresh = SCR_Pool::GetFreeObject(&unit);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(old->activeSelf()) << "the old copy stays where it was";
}

TEST_F(SCR_PoolTest, ReusedCopyKeepsTheParentItWasHiddenUnder) {
  SceneObject* carrier = sim.Create("Carrier");
  SceneObject* copy = SCR_Pool::GetFreeObject(&unit);
  copy->transform().SetParent(&carrier->transform(), false);
  copy->SetActive(false);
  carrier->transform().SetPosition({5, 0, 0});
  SceneObject* again = SCR_Pool::GetFreeObject(&unit);
  ASSERT_EQ(again, copy);
  EXPECT_EQ(again->transform().parent(), &carrier->transform());
}

TEST_F(SCR_PoolTest, CopyThatWentWithItsSceneIsSkipped) {
  SceneObject* copy = SCR_Pool::GetFreeObject(&unit);
  copy->SetActive(false);
  sim.world().Destroy(copy);
  sim.Frame();
  SceneObject* next = SCR_Pool::GetFreeObject(&unit);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(built, 2);
}

TEST_F(SCR_PoolTest, NullTemplateGivesNothing) {
  EXPECT_EQ(SCR_Pool::GetFreeObject(nullptr), nullptr);
}

}  // namespace
}  // namespace gf
