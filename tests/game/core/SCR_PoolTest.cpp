/*
 * Checks how SCR_Pool hands out copies of a Prefab: an inactive copy counts as free and is reused
 * before a new one is built, so hiding a copy is how its user returns it. The tests tell reuse
 * from building by comparing pointers and counting factory calls. They also cover what can happen
 * to a copy between uses, such as a hidden parent or a destroyed object, and a request that
 * arrives while another copy is being made.
 */
#include "game/core/SCR_Pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

class SCR_PoolTest : public ::testing::Test {
 protected:
  // The factory runs when the pool needs a new copy, not here, so built counts copies made and
  // does not change on reuse.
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
  // Three requests needed two builds, and both copies share one entry because entries go by
  // template.
  EXPECT_EQ(built, 2);
  EXPECT_EQ(SCR_Pool::Entries().size(), 1u);
}

TEST_F(SCR_PoolTest, FlushForgetsOldCopies) {
  SceneObject* old = SCR_Pool::GetFreeObject(&unit);
  old->SetActive(false);
  SCR_Pool::Flush();
  // Without the flush this request would return old, which is hidden and so counts as free.
  SceneObject* fresh = SCR_Pool::GetFreeObject(&unit);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(old->activeSelf()) << "the old copy stays where it was";
}

TEST_F(SCR_PoolTest, ReusedCopyComesOutFromUnderTheParentItWasHiddenWith) {
  // A customer that went home hid its carried copy and then itself.
  SceneObject* customer = sim.Create("Customer");
  customer->transform().SetPosition({5, 0, 0});
  SceneObject* copy = SCR_Pool::GetFreeObject(&unit);
  // Passing false keeps the local pose, so local (1, 2, 3) under a parent at (5, 0, 0) is (6, 2,
  // 3) in the world. The pool must keep that world position when it detaches the copy.
  copy->transform().SetParent(&customer->transform(), false);
  copy->SetActive(false);
  // With the parent hidden too, activating the copy alone would not make it visible, so the pool
  // has to take it out from under the parent.
  customer->SetActive(false);
  SceneObject* again = SCR_Pool::GetFreeObject(&unit);
  ASSERT_EQ(again, copy);
  EXPECT_EQ(again->transform().parent(), nullptr);
  EXPECT_TRUE(again->activeInHierarchy()) << "seen wherever it was last parented";
  EXPECT_EQ(again->transform().position(), Vec3(6, 2, 3)) << "it stays where it was";
}

// A template whose copies, as they wake or are enabled, ask the pool for a
// copy of another template: the pool must not be holding on to its entry
// list while that list grows.
class AsksThePool : public Component {
  GF_COMPONENT(AsksThePool)

 public:
  const Prefab* other = nullptr;
  bool onEnable = false;
  SceneObject* got = nullptr;

 protected:
  void Awake() override {
    if (!onEnable) got = SCR_Pool::GetFreeObject(other);
  }
  void OnEnable() override {
    if (onEnable) got = SCR_Pool::GetFreeObject(other);
  }
};

TEST_F(SCR_PoolTest, ACopyThatAsksThePoolWhileItIsBuiltIsStillRemembered) {
  for (const bool onEnable : {false, true}) {
    SCOPED_TRACE(onEnable ? "asks when enabled" : "asks when it wakes");
    // Both rounds use the same pool, so the first round's entries must go before the second counts
    // its own.
    SCR_Pool::Flush();
    std::vector<std::unique_ptr<Prefab>> others;
    for (int i = 0; i < 4; ++i)
      others.push_back(std::make_unique<Prefab>([](World& w, Transform* parent, std::string&) {
        return w.CreateObject("Other", parent);
      }));
    int askers = 0;
    Prefab asker([&](World& w, Transform* parent, std::string&) {
      SceneObject* o = w.CreateObject("Asker", parent);
      auto& c = o->AddComponent<AsksThePool>();
      // These fields are set after AddComponent returns, so the callbacks must run once the
      // factory is done. Run any earlier, other would still be null and got would stay null.
      c.onEnable = onEnable;
      // Askers 0 to 3 each get a different template, so each forces a new entry. The remainder
      // keeps the index in range if more askers are built than expected.
      c.other = others[static_cast<size_t>(askers++ % 4)].get();
      return o;
    });
    // Each new asker makes the pool add an entry for a new template while
    // the asker's own entry is being filled.
    std::vector<SceneObject*> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(SCR_Pool::GetFreeObject(&asker));
    ASSERT_EQ(askers, 4);
    for (SceneObject* c : copies) {
      ASSERT_NE(c, nullptr);
      EXPECT_NE(c->GetComponent<AsksThePool>()->got, nullptr);
    }
    // One entry for the asker template and four for the others.
    EXPECT_EQ(SCR_Pool::Entries().size(), 5u);
    // Every asker was remembered: hidden, they come back instead of new ones.
    for (SceneObject* c : copies) c->SetActive(false);
    // The order of reuse is left open, but a copy handed out twice would leave the set one short.
    std::set<SceneObject*> handedOut;
    for (size_t i = 0; i < copies.size(); ++i) handedOut.insert(SCR_Pool::GetFreeObject(&asker));
    EXPECT_EQ(handedOut, std::set<SceneObject*>(copies.begin(), copies.end()));
    EXPECT_EQ(askers, 4) << "no asker was built again";
  }
}

TEST_F(SCR_PoolTest, CopyThatWentWithItsSceneIsSkipped) {
  SceneObject* copy = SCR_Pool::GetFreeObject(&unit);
  copy->SetActive(false);
  sim.world().Destroy(copy);
  // The frame lets the destruction finish, so the pool meets a remembered copy whose object is
  // gone and has to build a second one.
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
