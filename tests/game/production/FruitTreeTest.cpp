/*
 * Runs a fruit tree through simulated time and checks each stage of its crop. Fruit hangs in
 * listGrowUp while it grows, moves to listHarvest when it drops, and leaves that list when PickBy
 * hands it to a carrier, after which the pool gives it back to a later crop. The waits made with
 * f.At report times counted from one common start, so the expected seconds in a test add up from
 * call to call. The last tests use the shipped prefab and the scene loader instead of the
 * hand-built tree.
 */
#include "game/production/FruitTreeController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameStats.h"
#include "game/player/CarrierController.h"
#include "game/production/TreeGrowUp.h"
#include "tests/game/support/TreeFixture.h"

namespace gf {
namespace {

constexpr double kSlack = 0.05;  // a few frames

// Looks only at fruit still on the tree, so it turns false again once the whole crop has dropped,
// and it is false for an empty list.
bool AnyRed(const FruitTreeController& tree) {
  return std::any_of(tree.listGrowUp.begin(), tree.listGrowUp.end(), TreeFixture::IsRed);
}

TEST(FruitTreeTest, ACropTurnsRedRipensDropsOneASecondAndStartsAgain) {
  TreeFixture f;
  FruitTreeController& tree = f.MakeTree({10, 0, 10}, 6);
  ASSERT_EQ(tree.listGrowUp.size(), 6u);
  for (SceneObject* fruit : tree.listGrowUp) {
    EXPECT_FALSE(TreeFixture::IsRed(fruit));
    EXPECT_TRUE(TreeFixture::Fruit(fruit).rigid->isKinematic) << "held on the tree";
    EXPECT_FALSE(TreeFixture::Fruit(fruit).canHarvest);
  }
  EXPECT_TRUE(tree.objTimer->activeSelf());

  // The crop is due at 18 s and the red look comes 8 s before that, so at 10 s.
  EXPECT_NEAR(f.At([&] { return AnyRed(tree); }, 30), 10, kSlack);
  EXPECT_TRUE(std::all_of(tree.listGrowUp.begin(), tree.listGrowUp.end(), TreeFixture::IsRed));
  // The timer goes away when the crop is ripe, at 18 s, which is one second before the first drop.
  EXPECT_NEAR(f.At([&] { return !tree.objTimer->activeSelf(); }, 30), 18, kSlack);
  EXPECT_NEAR(tree.listGrowUp[0]->transform().localScale().x, 1.5f, 0.01f);
  EXPECT_TRUE(tree.listHarvest.empty()) << "ripe, not yet dropping";
  // The first fruit drops at 18 + 1 = 19 s and the sixth at 18 + 6 = 24 s.
  for (size_t n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(f.At([&] { return tree.listHarvest.size() == n; }, 30), 18.0 + n, kSlack);
  }
  EXPECT_TRUE(tree.listGrowUp.empty());
  EXPECT_NEAR(f.At([&] { return tree.listGrowUp.size() == 6; }, 30), 25, kSlack)
      << "the next crop starts on the tick after the last drop";
  EXPECT_TRUE(tree.objTimer->activeSelf());
  EXPECT_EQ(tree.listHarvest.size(), 6u) << "the fallen ones still lie there";
  for (SceneObject* fruit : tree.listHarvest) {
    EXPECT_TRUE(TreeFixture::Fruit(fruit).canHarvest);
    EXPECT_LT(fruit->transform().position().y, 0.5f) << "it fell to the ground";
  }
}

// The red look starts 8 s before the crop is ripe: 18 - 8 = 10 and 9 - 8 = 1. A time of 8 s, or
// one with a fraction such as 18.5 s, goes straight from green to dropping.
TEST(FruitTreeTest, OnlyAWholeHarvestTimeOfNineSecondsOrMoreShowsTheRedLook) {
  struct Case {
    float harvestTime;
    double redAt;  // negative: never
  };
  for (const Case& c : {Case{18, 10}, Case{9, 1}, Case{18.5f, -1}, Case{8, -1}}) {
    SCOPED_TRACE(c.harvestTime);
    TreeFixture f;
    FruitTreeController& tree = f.MakeTree({10, 0, 10}, 3, c.harvestTime);
    // The first drop also ends the wait, so a crop that never reddens does not run to the limit.
    // With three fruits, two still hang at that moment for AnyRed to look at.
    const double red = f.At([&] { return AnyRed(tree) || !tree.listHarvest.empty(); }, 30);
    if (c.redAt < 0) {
      EXPECT_FALSE(AnyRed(tree));
      EXPECT_FALSE(TreeFixture::IsRed(tree.listHarvest.front())) << "it falls green";
    } else {
      EXPECT_NEAR(red, c.redAt, kSlack);
      // An empty ground proves that the red look ended the wait and not a drop.
      EXPECT_TRUE(tree.listHarvest.empty());
    }
  }
}

TEST(FruitTreeTest, AFullGroundHoldsTheCropAndEachPickLetsOneMoreFall) {
  TreeFixture f;
  FruitTreeController& tree = f.MakeTree({10, 0, 10}, 6, 9);
  // The condition never holds, so the call simply runs the clock to 45 s. The first crop is ripe
  // at 9 and drops from 10 to 15, the second starts at 16, is ripe at 25 and drops from 26 to 31,
  // and the third starts at 32 and is ripe at 41.
  f.At([] { return false; }, 45);  // two crops down, the third ripe at 41
  EXPECT_EQ(tree.listHarvest.size(), 12u);
  EXPECT_EQ(tree.listGrowUp.size(), 6u) << "the ripe crop stays up";

  // Room for 20 keeps the carrier's own limit out of this test.
  f.carrier().MaxProduct = 20;
  const long picked = GameStats::fruitsPicked;
  SceneObject* first = tree.listHarvest.front();
  TreeFixture::Fruit(first).PickBy(f.carrier());
  EXPECT_EQ(tree.listHarvest.size(), 11u);
  EXPECT_FALSE(first->activeSelf()) << "back to the pool";
  CarrierController& worker = f.MakeCarrier("Worker", {0, 0, 0}, 4, "TreeStaff");
  // The fruit is already inactive here, so this second pick must change neither the worker's stack
  // nor the global count.
  TreeFixture::Fruit(first).PickBy(worker);
  EXPECT_EQ(worker.Count(), 0) << "a picked fruit is not taken twice";
  EXPECT_EQ(f.carrier().Count(), 1);
  EXPECT_EQ(GameStats::fruitsPicked, picked + 1);
  // One pick left 11 on the ground, so one second later a single fruit fills the gap: 11 + 1 lying
  // and 6 - 1 hanging.
  f.Advance(1.0);
  EXPECT_EQ(tree.listHarvest.size(), 12u);
  EXPECT_EQ(tree.listGrowUp.size(), 5u);
  f.Advance(3.0);
  EXPECT_EQ(tree.listGrowUp.size(), 5u) << "held again";
}

TEST(FruitTreeTest, ALaterCropReusesPickedFruitFromScratch) {
  TreeFixture f;
  FruitTreeController& tree = f.MakeTree({10, 0, 10}, 6);
  f.At([&] { return tree.listHarvest.size() == 6; }, 30);
  // Keeps the objects' addresses, so that the next crop can be recognised as the same copies.
  const std::set<SceneObject*> firstCrop(tree.listHarvest.begin(), tree.listHarvest.end());
  f.carrier().MaxProduct = 20;
  // Each pick takes the front fruit out of the list, which is what ends the loop. A refused pick
  // would leave it spinning, so the raised MaxProduct above has to come first.
  while (!tree.listHarvest.empty())
    TreeFixture::Fruit(tree.listHarvest.front()).PickBy(f.carrier());
  EXPECT_EQ(f.carrier().Count(), 6);
  for (SceneObject* fruit : firstCrop) EXPECT_EQ(fruit->transform().parent(), nullptr);

  // The next crop is caught as it starts, before it has had time to grow, so the scale is still
  // close to 0.
  f.At([&] { return tree.listGrowUp.size() == 6; }, 30);
  for (SceneObject* fruit : tree.listGrowUp) {
    EXPECT_TRUE(firstCrop.count(fruit)) << "pooled copies come back";
    EXPECT_EQ(fruit->transform().parent(), &tree.transform());
    EXPECT_NEAR(fruit->transform().localScale().x, 0, 0.01f);
    EXPECT_FALSE(TreeFixture::IsRed(fruit));
    EXPECT_TRUE(TreeFixture::Fruit(fruit).rigid->isKinematic);
    EXPECT_FALSE(TreeFixture::Fruit(fruit).canHarvest);
  }
  const Vec3 spot = tree.listSpawnFruit[0]->position();
  EXPECT_NEAR(glm::distance(tree.listGrowUp[0]->transform().position(), spot), 0, 0.01f);
  f.Advance(9);
  // Growth is even over the 18 s: 9 / 18 of the full scale 1.5 is 0.75.
  EXPECT_NEAR(tree.listGrowUp[0]->transform().localScale().x, 0.75f, 0.02f) << "halfway";
  EXPECT_NEAR(glm::distance(tree.listGrowUp[0]->transform().position(), spot), 0, 0.01f)
      << "it stays on its point while growing";
}

TEST(FruitTreeTest, AFullStackLeavesTheFruitLyingUntilTheNextWalkIn) {
  TreeFixture f;
  FruitTreeController& tree = f.MakeTree({10, 0, 10}, 2);
  f.At([&] { return tree.listHarvest.size() == 2; }, 30);
  f.Advance(1);  // let it come to rest
  SceneObject* fruit = tree.listHarvest.front();
  const Vec3 lying = fruit->transform().position();
  f.Give(f.carrier(), 0, 4);
  ASSERT_TRUE(f.carrier().IsFull());

  f.PutPlayer({lying.x, 0, lying.z});
  f.Advance(0.5);
  EXPECT_TRUE(fruit->activeSelf());
  EXPECT_EQ(tree.listHarvest.size(), 2u);
  // The stack now has room for one more, but the player has not left the fruit, so nothing is
  // offered again.
  f.carrier().MaxProduct = 5;
  f.Advance(0.5);
  EXPECT_TRUE(fruit->activeSelf()) << "offered on entry only";

  // Stepping far away for a moment ends the contact, and coming back counts as a new entry.
  f.PutPlayer({-50, 0, -50});
  f.Advance(0.2);
  f.PutPlayer({lying.x, 0, lying.z});
  f.Advance(0.3);
  EXPECT_FALSE(fruit->activeSelf());
  // Four units of product 0 were carried before, and the fruit, product 2, fills the fifth and
  // last place. That is why the other fruit stays on the ground.
  EXPECT_EQ(f.StackIds(f.carrier()), (std::vector<int>{0, 0, 0, 0, 2}));
  EXPECT_EQ(tree.listHarvest.size(), 1u);
}

TEST(FruitTreeTest, TheTreePopsInWithABounceEveryTimeItIsShown) {
  TreeFixture f;
  SceneObject* o = f.Create("Sapling");
  o->SetActive(false);
  // The scale of 2 is set while the object is hidden and before the component is added, so it is
  // the size each bounce must end at.
  o->transform().SetLocalScale({2, 2, 2});
  o->AddComponent<TreeGrowUp>();
  // The second round would fail if the component took a shrunken scale from the first showing as
  // the object's own.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    o->SetActive(true);
    // No frame has run since SetActive, so the object must already be at zero and never flashes at
    // full size.
    EXPECT_NEAR(o->transform().localScale().x, 0, 1e-4);
    f.Advance(0.5);
    EXPECT_GT(o->transform().localScale().x, 0.5f);
    f.Advance(0.6);
    EXPECT_NEAR(o->transform().localScale().y, 2, 1e-3) << "back to its own scale";
    o->SetActive(false);
  }
}

TEST(FruitTreeTest, TheShippedTreeDropsApplesThePlayerCanPick) {
  TreeFixture f;
  ItemProduct apple = f.products().listProduct[0];
  apple.name = "Apple";
  f.products().listProduct.push_back(apple);  // id 3, as in the game's catalogue
  const Prefab* prefab = SimFixture::Content().FindPrefab("prefabs/fruit_tree");
  ASSERT_NE(prefab, nullptr);
  SceneObject* o = prefab->Instantiate(f.world());
  ASSERT_NE(o, nullptr);
  o->transform().SetPosition({10, 0, 10});
  auto& tree = *o->GetComponent<FruitTreeController>();
  // Set before the first frame, so the first crop already uses it and reddens at 9 - 8 = 1 s.
  tree.harvestTime = 9;
  f.Frame();
  // Moves the zero point of f.At past the frame just run, so the times below count from the tree's
  // start.
  f.startTime = Time::time();
  ASSERT_FALSE(tree.listGrowUp.empty());
  EXPECT_NEAR(f.At([&] { return AnyRed(tree); }, 20), 1, kSlack);
  ASSERT_GE(f.At([&] { return !tree.listHarvest.empty(); }, 20), 0);
  f.Advance(1.0);
  SceneObject* fruit = tree.listHarvest.front();
  const Vec3 lying = fruit->transform().position();
  EXPECT_LT(lying.y, 0.6f) << "it fell to the ground";
  f.PutPlayer({lying.x, 0, lying.z});
  f.Advance(0.3);
  EXPECT_FALSE(fruit->activeSelf());
  // Apples that landed side by side are picked together.
  const std::vector<int> stack = f.StackIds(f.carrier());
  ASSERT_FALSE(stack.empty());
  for (int id : stack) EXPECT_EQ(id, 3);
  // The first apple drops at 10 s and the clock now stands near 11.3 s, so the second has dropped
  // at 11 and the third is not due until 12. One or both may be in the stack, so only the sum is
  // fixed.
  EXPECT_EQ(tree.listHarvest.size() + stack.size(), 2u) << "two have fallen by now";
}

// The first two scenes override a field of the shipped prefab, while the third builds the
// component bare and so has no fruit template. Each load must fail with the file, the object and
// the field in its message.
TEST(FruitTreeTest, BadValuesInTheMapAreToldByObjectAndField) {
  struct Case {
    const char* scene;
    const char* error;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "Tree", "prefab": "@prefabs/fruit_tree", "set": {"FruitTreeController": {"harvestTime": 0}}}]})",
       "bad.json: #Tree: FruitTreeController.harvestTime: must be a number of seconds above 0"},
      {R"({"objects": [{"name": "Tree", "prefab": "@prefabs/fruit_tree", "set": {"FruitTreeController": {"totalFruitMax": 0}}}]})",
       "bad.json: #Tree: FruitTreeController.totalFruitMax: must be at least 1"},
      {R"({"objects": [{"name": "Tree", "components": [{"type": "FruitTreeController"}]}]})",
       "bad.json: #Tree: FruitTreeController.prefFruit: a tree needs its fruit template"},
  };
  for (const Case& c : cases) {
    // Each case gets its own world, so nothing from a failed load reaches the next one.
    SimFixture sim;
    std::string error;
    EXPECT_FALSE(SimFixture::Content().LoadSceneText(c.scene, "bad.json", sim.world(), error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gf
