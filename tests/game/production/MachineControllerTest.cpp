/*
 * Checks how a machine turns delivered materials into products. A carrier standing in its trigger
 * zone hands over units tick by tick, a run starts once the recipe is covered and the output pile
 * has room, and the finished product goes to that pile. Counts and upgrade levels live in the
 * saved preferences, so the tests imitate a restart by destroying the machine and its pile and
 * building them anew. Setting isProducing by hand keeps a machine busy, so that its counts are not
 * used up.
 */
#include "game/production/MachineController.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// A machine at the origin making product C from a recipe, with an output
// pile of 8 slots (its capacity comes from the "Juicer" Stack track: 4, 6).
class MachineFixture : public FarmFixture {
 public:
  // One line of the recipe: the product id and the units a single run uses up.
  struct Need {
    int id, count;
  };
  // tableItems is the number of visible objects per material, which may be smaller than the
  // capacity.
  explicit MachineFixture(std::vector<Need> recipe, int tableItems = 6)
      : recipe_(std::move(recipe)), tableItems_(tableItems) {
    Build();
  }

  // The pile is made first because the machine needs it as its storage. The root stays inactive
  // until every field and child is in place, and the closing frame lets the machine start up
  // before a test looks at it.
  void Build() {
    output = &MakePile("Output", {0, 0, -6}, 2, 8);
    SceneObject* root = Create("Machine");
    root->SetActive(false);
    auto& zone = root->AddComponent<Collider>();
    zone.isTrigger = true;
    zone.size = {2, 2, 2};
    machine = &root->AddComponent<MachineController>();
    machine->IdProduct = 2;
    machine->storage = output;
    machine->nameUpgrade = "Juicer";
    for (size_t i = 0; i < recipe_.size(); ++i) {
      ItemMaterial m;
      m.idProduct = recipe_[i].id;
      m.totalNeedProduce = recipe_[i].count;
      for (int k = 0; k < tableItems_; ++k)
        m.Item.push_back(Create("table " + std::to_string(i) + "." + std::to_string(k), root));
      machine->ListMaterial.push_back(m);
      // The order of the children matters: the icon is child 0 and the count child 1, which is the
      // one CountText reads.
      SceneObject* slot = Create("slot " + std::to_string(i), root);
      Create("icon", slot)->AddComponent<Image>();
      Create("count", slot)->AddComponent<Text>();
      machine->ItemUIMaterial.push_back(slot);
    }
    root->SetActive(true);
    Frame();
  }
  // Stands in for a restart: the objects are new but the preferences stay. The frame in between
  // lets the old objects go before new ones take their place. The machine and output pointers are
  // replaced, so a reference taken earlier must not be used afterwards.
  void Rebuild() {
    world().Destroy(&machine->gameObject());
    world().Destroy(&output->gameObject());
    Frame();
    Build();
  }
  std::string CountText(size_t i) const {
    return machine->ItemUIMaterial[i]
        ->transform()
        .GetChild(1)
        ->gameObject()
        .GetComponent<Text>()
        ->text;
  }
  // Fills the carrier's stack, not the machine. The units move over only while the player stands
  // in the zone and time passes. MaxProduct is raised so that the carrier can hold them.
  void Deliver(int id, int count) {
    for (int i = 0; i < count; ++i) {
      CarrierController& c = carrier();
      c.MaxProduct = 20;
      Give(c, id);
    }
  }

  std::vector<Need> recipe_;
  int tableItems_ = 6;
  StorageField* output = nullptr;
  MachineController* machine = nullptr;
};

TEST(MachineControllerTest, ARunStartsOnlyWhenEveryMaterialIsThereAndConsumesAtOnce) {
  MachineFixture f({{0, 2}, {1, 1}});
  f.Deliver(0, 3);
  f.PutPlayer({0, 0, 0});
  f.Advance(1.0);
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 3);
  EXPECT_FALSE(f.machine->isProducing) << "no B yet";
  // The player is still in the zone, so the B goes over on the next tick and completes the recipe.
  f.Deliver(1, 1);
  f.Advance(0.25);
  EXPECT_TRUE(f.machine->isProducing);
  // The run takes its share when it starts: 3 - 2 = 1 of A and 1 - 1 = 0 of B.
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 1);
  EXPECT_EQ(f.machine->ListMaterial[1].totalCurrent, 0);
  EXPECT_EQ(f.CountText(0), "1/4");
}

TEST(MachineControllerTest, ACarrierHandsOneOfEachMaterialPerTick) {
  MachineFixture f({{0, 1}, {1, 1}});
  f.Give(f.carrier(), 0);
  f.Give(f.carrier(), 0);
  f.Give(f.carrier(), 1);
  // Keep the machine busy so counts are not consumed while we look.
  f.machine->isProducing = true;
  f.PutPlayer({0, 0, 0});
  f.Advance(0.25);  // first tick: one A and the B
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 1);
  EXPECT_EQ(f.machine->ListMaterial[1].totalCurrent, 1);
  EXPECT_EQ(f.StackIds(f.carrier()), (std::vector<int>{0}));
  f.Advance(0.2);
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 2);
  EXPECT_TRUE(f.carrier().ListProductCurrent.empty());
}

// Six units are offered to a capacity of 4, so four go over and two stay in the carrier's stack.
TEST(MachineControllerTest, AMaterialAtCapacityAcceptsNothingMore) {
  MachineFixture f({{0, 1}});
  f.machine->isProducing = true;
  f.Deliver(0, 6);
  f.PutPlayer({0, 0, 0});
  f.Advance(2.0);
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 4);
  EXPECT_EQ(f.carrier().Count(), 2);
  EXPECT_EQ(f.CountText(0), "4/4");
}

TEST(MachineControllerTest, StackUpgradeRaisesTheCapacityAndEveryCountText) {
  MachineFixture f({{0, 1}, {1, 1}});
  EXPECT_EQ(f.CountText(1), "0/4");
  // The new level has to be saved before the event is posted, as the event names only the upgrade
  // and carries no level.
  PlayerPrefSave::SaveLevelUpgrade("Juicer", TypeActionUpgrade::Stack);
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::UpgradeStats, MessageUpgrade{"Juicer", TypeActionUpgrade::Stack, false});
  EXPECT_EQ(f.output->capacity, 6);
  EXPECT_EQ(f.CountText(0), "0/6");
  EXPECT_EQ(f.CountText(1), "0/6");
}

TEST(MachineControllerTest, ProductionTimeIsRoundedUpToWholeSeconds) {
  MachineFixture f({{0, 1}});
  PlayerPrefSave::SaveLevelUpgrade("Juicer", TypeActionUpgrade::Speed);  // 2.5 s
  // The machine is built again so that it starts with the saved Speed level.
  f.Rebuild();
  ASSERT_FLOAT_EQ(f.machine->TimeProduce, 2.5f);
  f.Deliver(0, 1);
  f.PutPlayer({0, 0, 0});
  f.Advance(0.25);
  ASSERT_TRUE(f.machine->isProducing);
  // The run began within the first 0.25 s, so it is now between 2.7 and 2.95 s old: past 2.5 but
  // short of the rounded 3. The next 0.35 s takes it to at least 3.05.
  f.Advance(2.7);
  EXPECT_EQ(f.output->totalCurrent, 0);
  f.Advance(0.35);
  EXPECT_EQ(f.output->totalCurrent, 1);
  EXPECT_FALSE(f.machine->isProducing);
}

TEST(MachineControllerTest, AFullOutputPileStopsRunsButNotDeliveries) {
  MachineFixture f({{0, 1}});
  // The capacity is 4 at this level, so the later calls find the pile full and add nothing.
  for (int i = 0; i < 8; ++i) f.output->AddItemInStorage();
  ASSERT_TRUE(f.output->CheckStorageFull());
  f.Deliver(0, 3);
  f.PutPlayer({0, 0, 0});
  f.Advance(3.0);
  EXPECT_FALSE(f.machine->isProducing);
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 3);
}

TEST(MachineControllerTest, CountsSurviveARestartButARunUnderWayIsLost) {
  MachineFixture f({{0, 2}, {1, 1}});
  f.Deliver(0, 3);
  f.Deliver(1, 1);
  f.PutPlayer({0, 0, 0});
  f.Advance(0.5);
  ASSERT_TRUE(f.machine->isProducing);
  // The player steps out so that nothing is delivered to the rebuilt machine.
  f.PutPlayer({0, 0, 30});
  f.Frames(3);
  const int a = f.machine->ListMaterial[0].totalCurrent;
  const int b = f.machine->ListMaterial[1].totalCurrent;
  // At most three A were delivered and the run took two, so no more than one is left. That is also
  // too few for a new run after the restart.
  ASSERT_LT(a, 2) << "the run consumed its materials when it started";
  f.Rebuild();
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, a);
  EXPECT_EQ(f.machine->ListMaterial[1].totalCurrent, b);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.machine->ListMaterial[0].Item[k]->activeSelf(), k < a);
  EXPECT_FALSE(f.machine->isProducing);
  // Longer than a whole run, so a run that had been carried over would have delivered by now.
  f.Advance(4.0);
  EXPECT_EQ(f.output->totalCurrent, 0) << "the run under way at the restart is gone";
}

TEST(MachineControllerTest, ARaisedCapacityKeepsItsMaterialsOverARestart) {
  // An upgraded machine holds more than its table shows; a reload must not
  // trim the count to the table, nor let a damaged count past the capacity.
  MachineFixture f({{0, 1}}, 4);
  PlayerPrefSave::SaveLevelUpgrade("Juicer", TypeActionUpgrade::Stack);  // capacity 6
  // The rebuilt machine starts with capacity 6 while its table still has four objects.
  f.Rebuild();
  f.machine->isProducing = true;
  f.Deliver(0, 6);
  f.PutPlayer({0, 0, 0});
  f.Advance(2.0);
  ASSERT_EQ(f.machine->ListMaterial[0].totalCurrent, 6);
  f.PutPlayer({0, 0, 30});
  for (int i = 0; i < 8; ++i) f.output->AddItemInStorage();  // no run starts after the restart
  f.Frames(2);
  f.Rebuild();
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 6);
  EXPECT_EQ(f.CountText(0), "6/6");
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(f.machine->ListMaterial[0].Item[k]->activeSelf());

  // Plants a saved count of 50, far past the capacity, and the rebuild must bring it down to 6.
  f.machine->SaveFollowPosition("MaterialCurrentMachine0", 50);
  f.Rebuild();
  EXPECT_EQ(f.machine->ListMaterial[0].totalCurrent, 6);
}

}  // namespace
}  // namespace gf
