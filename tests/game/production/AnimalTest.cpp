/*
 * Steps animals through eating, walking to rest, waiting and dropping produce in a simulated
 * world, and checks pile counts, states, labels and sounds after chosen stretches of game time.
 * Most tests set up an AnimalFixture with its piles and spots, then add feed, save upgrade levels
 * or move the player, and step frames until a state or time is reached. Start-up applies the saved
 * levels, so a level meant to hold from the beginning is saved before the animal is made. The
 * remaining tests use shipped prefabs, a saved farm map or small scene texts. Statistics counters
 * are static, so tests compare them with a value read beforehand.
 */
#include "game/production/Animal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavAgent.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/ui/EffectManager.h"
#include "game/world/GameManager.h"
#include "game/world/GameState.h"
#include "game/world/GameStateManager.h"
#include "tests/game/support/AnimalFixture.h"

namespace gf {
namespace {

// The game times at which a pile's count moved, over `seconds`.
std::vector<double> CountChanges(AnimalFixture& f, const StorageField& pile, double seconds) {
  // The count is compared once after each frame, so two items moved within one frame give a single
  // entry, and a rise and fall within one frame give none. Either direction counts, which lets the
  // same helper time bites out of the feed and drops onto the produce pile.
  std::vector<double> at;
  int last = pile.totalCurrent;
  const double end = Time::time() + seconds;
  while (Time::time() < end) {
    f.Frame();
    if (pile.totalCurrent != last) at.push_back(Time::time());
    last = pile.totalCurrent;
  }
  return at;
}

// The distance includes height, and one unit of slack allows for an agent that stops slightly
// short of its spot.
bool Near(const Animal& animal, const Transform& spot) {
  return glm::distance(animal.transform().position(), spot.position()) <= 1.0f;
}

// Compares neighbouring entries, so a list with fewer than two passes without a check. Callers
// therefore assert the number of entries first.
void ExpectStepsApart(const std::vector<double>& at, const char* what) {
  for (size_t i = 1; i < at.size(); ++i) {
    // A step is due once more than 0.3 s have passed: 19 frames at 60 fps.
    EXPECT_GT(at[i] - at[i - 1], 0.3) << what << " " << i;
    // The upper bound leaves one frame of slack: 20 frames take 0.333 s and pass, 21 frames take
    // 0.35 s and fail.
    EXPECT_LT(at[i] - at[i - 1], 0.34) << what << " " << i;
  }
}

TEST(AnimalTest, AFullCycleEatsFourRestsTwentySecondsAndDropsFour) {
  AnimalFixture f;
  // Six is more than one meal of four, so the two left over show that the animal stops by itself
  // and not because the pile ran out.
  f.Feed(6);
  Animal& chicken = f.MakeAnimal("Chicken", 5);
  const long cycles = GameStats::animalCycles;

  // Four steps of 19 frames take about 1.27 s, so two seconds hold the whole meal and would also
  // reveal a fifth bite.
  const std::vector<double> bites = CountChanges(f, *f.feed, 2.0);
  ASSERT_EQ(bites.size(), 4u) << "it eats its 4 and leaves the rest";
  ExpectStepsApart(bites, "bite");
  EXPECT_EQ(f.feed->totalCurrent, 2);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::full);

  // RunUntil's result is compared with 0 to tell success from a timeout. Waiting for the state,
  // not a fixed time, keeps the length of the walk out of the countdown check that follows.
  ASSERT_GE(f.RunUntil([&] { return chicken.statusAnimal == StatusAnimal::waitHarvest; }, 15), 0)
      << "it walks to its resting spot";
  EXPECT_FALSE(chicken.objFood->activeSelf());
  EXPECT_TRUE(chicken.objTimer->activeSelf());
  // This stops just before the twentieth tick. With nineteen of twenty seconds counted the ring
  // stands at about 0.95, hence the bound of 0.9 below.
  f.Advance(19.9);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::waitHarvest) << "20 whole-second ticks";
  EXPECT_EQ(f.produce->totalCurrent, 0);
  EXPECT_GT(chicken.imgTime->fillAmount, 0.9f);

  // The window opens about 0.1 s before the countdown ends and outlasts four drops, which need
  // about 1.27 s more.
  const std::vector<double> drops = CountChanges(f, *f.produce, 2.0);
  ASSERT_EQ(drops.size(), 4u);
  // No frame has run since CountChanges returned, so the current time less 2.0 is the start of its
  // window. The first drop is expected near 0.1 + 0.32 = 0.42 s into it.
  EXPECT_LT(drops[0] - (Time::time() - 2.0), 0.5) << "the first drop follows the countdown";
  ExpectStepsApart(drops, "drop");
  EXPECT_EQ(f.produce->totalCurrent, 4);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::hungry) << "back to the feeding spot";
  EXPECT_EQ(chicken.txtCount->text, "0/4");
  EXPECT_TRUE(chicken.objFood->activeSelf());
  EXPECT_EQ(GameStats::animalCycles, cycles + 1);
}

TEST(AnimalTest, AStarvedAnimalWaitsAtTheTroughUntilFeedArrives) {
  AnimalFixture f;
  f.Feed(2);
  Animal& chicken = f.MakeAnimal("Chicken", 5);
  // Three seconds would be enough for a full meal, so a count of 2 shows that the empty pile
  // stopped it. The two bites already taken stay counted.
  f.Advance(3);
  EXPECT_EQ(chicken.eatCurrent, 2);
  EXPECT_EQ(chicken.txtCount->text, "2/4");
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::hungry);
  EXPECT_EQ(chicken.currentAnim, "Idle");
  // The animal lacks two of its four, so three more units leave one on the pile. The second that
  // follows has room for both bites, which take about 0.63 s.
  f.Feed(3);
  f.Advance(1);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::full);
  EXPECT_EQ(f.feed->totalCurrent, 1) << "it finishes its meal and no more";
}

TEST(AnimalTest, AProducePileWithRoomForOneHoldsTheRestUntilACarrierMakesRoom) {
  // The second argument limits the produce pile to one item, so the first drop already fills it.
  AnimalFixture f(12, 1);
  PlayerPrefSave::SaveLevelUpgrade("Chicken", TypeActionUpgrade::Speed);  // 3 s
  f.Feed(4);
  Animal& chicken = f.MakeAnimal("Chicken", 5);
  ASSERT_GE(f.RunUntil([&] { return chicken.statusAnimal == StatusAnimal::spawnproduct; }, 20), 0);
  f.Advance(2);
  // The harvest of four is split between one egg on the pile and three still held. The state must
  // stay spawnproduct while any are held, or the rest would be lost.
  EXPECT_EQ(f.produce->totalCurrent, 1);
  EXPECT_EQ(chicken.currentHarvest, 3);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::spawnproduct);

  // With a limit of one the player cannot empty the pile again after the next drop. The pile goes
  // from 1 to 0 and back to 1, while the animal's held eggs go from 3 to 2.
  f.carrier().MaxProduct = 1;
  f.PutPlayer(f.produce->transform().position());  // takes one egg away
  f.Advance(1.5);
  EXPECT_EQ(f.carrier().Count(), 1);
  EXPECT_EQ(f.produce->totalCurrent, 1);
  EXPECT_EQ(chicken.currentHarvest, 2) << "room made, exactly one more drops";
}

// Three hens at one pile that gets one meal each time it runs empty: each
// meal goes whole to the hen longest in line, so they eat in turn.
TEST(AnimalTest, AShortSupplyFeedsWholeMealsInTheOrderTheAnimalsCame) {
  // Nine meals yield at most 36 eggs, so a produce pile of 40 never fills up and no hen is held
  // back while dropping.
  AnimalFixture f(12, 40);
  PlayerPrefSave::SaveLevelUpgrade("Chicken", TypeActionUpgrade::Speed);  // 3 s
  std::vector<Animal*> hens;
  // The offsets come out as -1.5, 0 and 1.5, so the hens stand side by side. The order in which
  // they are made is the order in which they are expected to eat first.
  for (int i = 0; i < 3; ++i)
    hens.push_back(&f.MakeAnimal("Hen" + std::to_string(i), 5, "Chicken", 1.5f * (i - 1)));
  std::vector<std::string> meals;
  // The state of each hen after the previous frame. Comparing it with the current one records a
  // meal once, at the change from hungry to full, however many frames the hen then stays full.
  std::vector<StatusAnimal> before(hens.size(), StatusAnimal::hungry);
  const double end = Time::time() + 60;
  while (Time::time() < end && meals.size() < 9) {
    // Refilling waits for an empty pile and adds exactly one meal, so there is never enough for
    // two hens at once.
    if (f.feed->totalCurrent == 0) f.Feed(4);
    f.Frame();
    for (size_t i = 0; i < hens.size(); ++i) {
      const Animal& hen = *hens[i];
      if (before[i] == StatusAnimal::hungry && hen.statusAnimal == StatusAnimal::full) {
        meals.push_back(hen.gameObject().name());
        // A hen that is still hungry when another fills up must not have taken a single bite.
        // Without this check, a meal shared between hens could still end in the right order.
        for (const Animal* other : hens)
          if (other->statusAnimal == StatusAnimal::hungry) {
            EXPECT_EQ(other->eatCurrent, 0)
                << other->gameObject().name() << " ate of " << hen.gameObject().name() << "'s meal";
          }
      }
      before[i] = hen.statusAnimal;
    }
  }
  const std::vector<std::string> inTurn{"Hen0", "Hen1", "Hen2", "Hen0", "Hen1",
                                        "Hen2", "Hen0", "Hen1", "Hen2"};
  // The length is compared too, so a line that stalls and gives fewer than nine meals within the
  // 60 seconds also fails.
  EXPECT_EQ(meals, inTurn);
}

// Waiting in line only matters when the feed is short: with enough for all
// they eat side by side, and a hen at another pile is not in this line.
TEST(AnimalTest, EnoughFeedForAllIsEatenAtOnce) {
  struct Case {
    const char* what;
    bool firstAtAnotherPile;  // the first hen in line eats from an empty pile elsewhere
    int feed;
  };
  // The feed matches the hens that eat from it: 3 x 4 = 12 at one pile, and 2 x 4 = 8 when the
  // first hen is sent elsewhere.
  for (const Case& c : {Case{"one pile", false, 12}, Case{"two piles", true, 8}}) {
    SCOPED_TRACE(c.what);
    AnimalFixture f;
    std::vector<Animal*> hens;
    for (int i = 0; i < 3; ++i)
      hens.push_back(&f.MakeAnimal("Hen" + std::to_string(i), 5, "Chicken", 1.5f * (i - 1)));
    if (c.firstAtAnotherPile) {
      // The other pile is never filled, so this hen stays hungry throughout. If the line ignored
      // which pile a hen eats from, she would block the two behind her.
      hens[0]->targetFood = &f.MakePile("OtherFeed", {6, 0, -6}, 1, 12);
    }
    f.Advance(0.5);  // all three in line
    f.Feed(c.feed);
    f.Advance(1.5);  // four bites 0.3 s apart, and a step to spare
    // The hen at the empty pile is left out of the check, since she cannot become full.
    for (size_t i = c.firstAtAnotherPile ? 1 : 0; i < hens.size(); ++i)
      EXPECT_EQ(hens[i]->statusAnimal, StatusAnimal::full) << hens[i]->gameObject().name();
    EXPECT_EQ(f.feed->totalCurrent, 0);
  }
}

// The first in line pushed off its spot does not hold the feed from the
// others; it gets its place back when it returns.
TEST(AnimalTest, AnAnimalAwayFromItsSpotDoesNotHoldTheLine) {
  AnimalFixture f;
  Animal& first = f.MakeAnimal("Hen0", 5, "Chicken", -1.5f);
  Animal& second = f.MakeAnimal("Hen1", 5, "Chicken", 1.5f);
  // Half a meal, so the first hen is stopped with two bites taken and keeps her claim on whatever
  // feed comes next.
  f.Feed(2);
  f.Advance(1);
  ASSERT_EQ(first.eatCurrent, 2);
  EXPECT_EQ(second.eatCurrent, 0) << "the first in line has the two";
  // The move is 2.5 units, well beyond the one unit that Near accepts. It is asserted because with
  // the hen still in place the rest of the test would prove nothing.
  ASSERT_TRUE(first.agent->Warp(first.posEat->position() + Vec3(0, 0, -2.5f)));
  f.Feed(2);
  // Two bites take at most about 0.67 s, so 0.7 s is just enough for them, and the feed is gone
  // before the first hen is due back.
  f.Advance(0.7);
  EXPECT_EQ(second.eatCurrent, 2) << "fed while the first is away";
  // Being moved must not reset the meal, so the wait asks for the two earlier bites as well as for
  // the position.
  ASSERT_GE(f.RunUntil([&] { return first.eatCurrent == 2 && Near(first, *first.posEat); }, 15), 0)
      << "the first walks back to its spot";
  f.Feed(2);
  f.Advance(0.7);
  // The first hen goes from 2 to 4 with this feed. The second, also at 2, would have taken some of
  // it if the place in line had been lost.
  EXPECT_EQ(first.statusAnimal, StatusAnimal::full) << "back in its place, it finishes its meal";
  EXPECT_EQ(second.eatCurrent, 2);
}

TEST(AnimalTest, AStackUpgradeWhileEatingRaisesTheMealAtOnce) {
  AnimalFixture f;
  f.Feed(10);
  Animal& chicken = f.MakeAnimal("Chicken", 5);
  // Stops in the middle of the meal, when two of four units are eaten, so that the upgrade has a
  // running count to change.
  ASSERT_GE(f.RunUntil([&] { return chicken.eatCurrent == 2; }, 2), 0);
  // The level is saved before the event is posted because the message carries the target and the
  // kind of upgrade but no level.
  PlayerPrefSave::SaveLevelUpgrade("Chicken", TypeActionUpgrade::Stack);
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::UpgradeStats, MessageUpgrade{"Chicken", TypeActionUpgrade::Stack, false});
  // Both checks come before any further frame, so the new total has to be set inside PostEvent.
  // The two units already eaten are kept.
  EXPECT_EQ(chicken.txtCount->text, "2/6");
  EXPECT_EQ(chicken.totalHarvest, 6);
  f.Advance(2);
  EXPECT_EQ(chicken.eatCurrent, 6);
  // The meal ends at the raised size: 10 - 6 = 4.
  EXPECT_EQ(f.feed->totalCurrent, 4);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::full);
}

TEST(AnimalTest, EachProduceHasItsCryWhenFullAndAfterTheLastDrop) {
  struct Case {
    int idProduct;
    const char* cry;  // null: silent
  };
  for (const Case& c : {Case{5, "sfx/5"}, Case{6, "sfx/6"}, Case{2, nullptr}}) {
    SCOPED_TRACE(c.idProduct);
    AnimalFixture f;
    PlayerPrefSave::SaveLevelUpgrade("Chicken", TypeActionUpgrade::Speed);  // 3 s
    f.Feed(4);
    Animal& animal = f.MakeAnimal("Animal", c.idProduct);
    // The count is taken after the animal exists, so sounds played during set-up do not enter the
    // differences below.
    const int before = f.sound->oneShotCount();
    ASSERT_GE(f.RunUntil([&] { return animal.statusAnimal == StatusAnimal::full; }, 3), 0);
    EXPECT_EQ(f.sound->oneShotCount() - before, c.cry ? 1 : 0) << "on becoming full";
    if (c.cry) {
      EXPECT_EQ(f.sound->lastOneShot(), c.cry);
    }
    // The upgraded wait is 3 s, which leaves most of the 15 s for the walk to the resting spot.
    ASSERT_GE(f.RunUntil([&] { return animal.statusAnimal == StatusAnimal::spawnproduct; }, 15), 0);
    EXPECT_EQ(f.sound->oneShotCount() - before, c.cry ? 1 : 0) << "silent while it waits";
    ASSERT_GE(f.RunUntil([&] { return animal.statusAnimal == StatusAnimal::hungry; }, 3), 0);
    EXPECT_EQ(f.sound->oneShotCount() - before, c.cry ? 2 : 0) << "after the last drop";
    if (c.cry) {
      EXPECT_EQ(f.sound->lastOneShot(), c.cry);
    }
  }
}

TEST(AnimalTest, AnUpgradeChangesEveryAnimalOfItsTargetAndTheCameraShowsOne) {
  AnimalFixture f;
  // A prefab built from a function that makes a bare named object, so the effect can be found by
  // its name later without loading content.
  Prefab sparkle(
      [](World& w, Transform* parent, std::string&) { return w.CreateObject("sparkle", parent); });
  EffectManager::instance->listFx.resize(3);
  EffectManager::instance->listFx[2] = &sparkle;
  Animal& first = f.MakeAnimal("Hen1", 5);
  Animal& second = f.MakeAnimal("Hen2", 5);
  Animal& other = f.MakeAnimal("Cow", 6, "Cow");  // no catalogue entry
  EXPECT_FALSE(f.overview->isViewing) << "start-up applies levels without a show";
  EXPECT_FLOAT_EQ(other.timeHarvest, 20) << "a target missing from the catalogue keeps defaults";
  EXPECT_EQ(other.totalEat, 4);

  PlayerPrefSave::SaveLevelUpgrade("Chicken", TypeActionUpgrade::Speed);
  // One event reaches all three animals. Each has to compare the target name with its own, which
  // is why the cow keeps its 20 s.
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::UpgradeStats, MessageUpgrade{"Chicken", TypeActionUpgrade::Speed, false});
  EXPECT_FLOAT_EQ(first.timeHarvest, 3);
  EXPECT_FLOAT_EQ(second.timeHarvest, 3);
  EXPECT_FLOAT_EQ(other.timeHarvest, 20);
  EXPECT_TRUE(f.overview->isViewing);
  f.Advance(1.2);
  int sparkles = 0;
  const Transform& fx = EffectManager::instance->transform();
  // Effects are looked for among the effect manager's children. Inactive ones are skipped because
  // they are not being shown.
  for (size_t i = 0; i < fx.childCount(); ++i) {
    const SceneObject& o = fx.GetChild(i)->gameObject();
    if (o.name() != "sparkle" || !o.activeSelf()) continue;
    ++sparkles;
    EXPECT_NEAR(glm::distance(o.transform().position(), first.transform().position()), 0, 0.5)
        << "the first listener is shown";
  }
  EXPECT_EQ(sparkles, 1) << "one show for the whole target";
}

TEST(AnimalTest, ASpeedUpgradeDuringTheWaitKeepsTheRunningCountdown) {
  AnimalFixture f;
  f.Feed(4);
  Animal& chicken = f.MakeAnimal("Chicken", 5);
  ASSERT_GE(f.RunUntil([&] { return chicken.statusAnimal == StatusAnimal::waitHarvest; }, 15), 0);
  // The upgrade arrives a quarter of the way through the 20 s wait. Restarting with the new 3 s
  // would end the wait before the next check, five seconds later.
  f.Advance(5);
  PlayerPrefSave::SaveLevelUpgrade("Chicken", TypeActionUpgrade::Speed);
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::UpgradeStats, MessageUpgrade{"Chicken", TypeActionUpgrade::Speed, true});
  f.Advance(5);
  EXPECT_EQ(chicken.statusAnimal, StatusAnimal::waitHarvest);
  // Ten of twenty seconds have passed. One tick moves the ring by 0.05, so a tolerance of 0.06
  // accepts being one tick early or late.
  EXPECT_NEAR(chicken.imgTime->fillAmount, 0.5f, 0.06f) << "the ring follows the running 20 s";
  // Brings the total to 20.5 s, just past the end of the original countdown.
  f.Advance(10.5);
  EXPECT_NE(chicken.statusAnimal, StatusAnimal::waitHarvest);
}

TEST(AnimalTest, TheShippedAnimalsEatWithTheirOwnBubbles) {
  struct Case {
    const char* prefab;
    int idProduct;
    const char* nameUpgrade;
  };
  for (const Case& c : {Case{"prefabs/chicken", 5, "Chicken"}, Case{"prefabs/cow", 6, "Cow"}}) {
    SCOPED_TRACE(c.prefab);
    AnimalFixture f;
    const Prefab* prefab = SimFixture::Content().FindPrefab(c.prefab);
    ASSERT_NE(prefab, nullptr);
    SceneObject* o = prefab->Instantiate(f.world());
    ASSERT_NE(o, nullptr);
    // Starting on the feeding spot removes the walk, so 1.5 s is enough for four bites.
    o->transform().SetPosition(f.eatSpot->transform().position());
    auto* animal = o->GetComponent<Animal>();
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->idProduct, c.idProduct);
    EXPECT_EQ(animal->nameUpgrade, c.nameUpgrade);
    ASSERT_NE(animal->txtCount, nullptr);
    ASSERT_NE(animal->imgTime, nullptr);
    ASSERT_NE(animal->objFood, nullptr);
    ASSERT_NE(animal->objTimer, nullptr);
    // The animal has to steer the agent on its own object, not one belonging to another instance.
    EXPECT_EQ(animal->agent, o->GetComponent<NavAgent>());
    // The pen's spots and piles come from the map.
    animal->posEat = &f.eatSpot->transform();
    animal->posIdle = &f.idleSpot->transform();
    animal->targetFood = f.feed;
    animal->storageAnimal = f.produce;
    f.Feed(4);
    f.Advance(1.5);
    EXPECT_EQ(animal->statusAnimal, StatusAnimal::full);
    EXPECT_EQ(animal->txtCount->text, "4/4");
    EXPECT_TRUE(animal->objFood->activeSelf()) << "until it lies down to rest";
    EXPECT_FALSE(animal->objTimer->activeSelf());
  }
}

TEST(AnimalTest, AnAnimalWithoutItsPenStandsStill) {
  AnimalFixture f;
  f.Feed(4);
  SceneObject* o = SimFixture::Content().FindPrefab("prefabs/chicken")->Instantiate(f.world());
  // Neither spots nor piles are assigned here. The animal has to run two seconds of frames with
  // these references unset and leave the filled feed pile alone.
  o->transform().SetPosition({0, 0, 3});
  f.Advance(2);
  const Animal& animal = *o->GetComponent<Animal>();
  EXPECT_EQ(animal.statusAnimal, StatusAnimal::hungry);
  EXPECT_EQ(animal.eatCurrent, 0);
  EXPECT_EQ(f.feed->totalCurrent, 4);
  EXPECT_EQ(f.manager().ListAnimal.size(), 1u) << "still listed with the game manager";
}

// A save from before the pens had a spot per animal: every animal bought, and
// the piles' counts under the keys of where the piles stand.
void SaveEveryAnimalBought() {
  // Both callers create their SimFixture before calling this and load the map afterwards, so the
  // pads and piles find these values when they start.
  for (const char* zone : {"ZoneFieldCorn", "ZoneFieldWheat", "ZonePenChicken", "ZoneChickenMore",
                           "ZonePenCow", "ZoneCowMore"})
    PlayerPrefSave::UnlockItem(zone);
  PlayerPrefSave::Store().SetInt("CurrentProductStorageField-25.24", 3);           // wheat
  PlayerPrefSave::Store().SetInt("CurrentProductStorageField-25.210.9", 5);        // eggs
  PlayerPrefSave::Store().SetInt("CurrentProductStorageField-21.8-0.5000002", 2);  // milk
  GameStateManager::LoadMain();
  GameStateManager::Map1();
}

TEST(AnimalTest, ASaveFromBeforeLoadsWithEveryAnimalAndItsPiles) {
  SimFixture sim;
  SaveEveryAnimalBought();
  // Read before the map loads, since the animals may start eating during the half second that
  // follows. The expected wheat is then 3 less whatever was eaten, which keeps the check
  // independent of exact timing.
  const long eaten = GameStats::unitsConsumed;
  sim.LoadScene(SceneIndex::kMap1);
  sim.Advance(0.5);  // each bought pad opens the next as it starts
  struct Case {
    const char* pile;
    int count;
  };
  // The animals have begun on the wheat.
  const int wheat = 3 - static_cast<int>(GameStats::unitsConsumed - eaten);
  for (const Case& c : {Case{"Farm/FieldWheat/Pile", wheat}, Case{"Farm/PenChicken/Produce", 5},
                        Case{"Farm/PenCow/Produce", 2}}) {
    const SceneObject* pile = sim.world().Find(c.pile);
    ASSERT_NE(pile, nullptr) << c.pile;
    EXPECT_EQ(pile->GetComponent<StorageField>()->totalCurrent, c.count) << c.pile;
  }
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_EQ(GameManager::instance->ListAnimal.size(), 8u) << "five hens and three cows";
}

// Every animal of the farm, the late ones too, has feeding and resting spots
// of its own that the others of its pen leave free, and with the feed pile
// kept full and the produce carried off each of them goes round its cycle.
TEST(AnimalTest, EveryAnimalOnTheFarmReachesASpotOfItsOwnAndEats) {
  SimFixture sim;
  SaveEveryAnimalBought();
  sim.LoadScene(SceneIndex::kMap1);
  sim.Advance(0.5);
  ASSERT_NE(GameManager::instance, nullptr);
  const std::vector<Animal*> animals = GameManager::instance->ListAnimal;
  ASSERT_EQ(animals.size(), 8u);
  // Distance over the ground, with height left out, since spots at different heights could
  // otherwise seem far enough apart while the bodies still collide.
  auto ground = [](const Transform* a, const Transform* b) {
    const Vec3 d = a->position() - b->position();
    return std::hypot(d.x, d.z);
  };
  for (const Animal* a : animals)
    for (const Animal* b : animals) {
      // Comparing addresses visits each pair once and skips an animal paired with itself. Animals
      // with different produce piles belong to different pens and are not compared.
      if (a >= b || a->storageAnimal != b->storageAnimal) continue;
      // Apart by more than their bodies, or the crowd pushes one away.
      const float room = a->agent->radius + b->agent->radius;
      EXPECT_GT(ground(a->posEat, b->posEat), room)
          << a->gameObject().name() << " and " << b->gameObject().name() << " feed";
      EXPECT_GT(ground(a->posIdle, b->posIdle), room)
          << a->gameObject().name() << " and " << b->gameObject().name() << " rest";
    }

  // The loop below refills the first animal's pile alone, so it relies on all the animals eating
  // from that one.
  StorageField* feed = animals.front()->targetFood;
  ASSERT_NE(feed, nullptr);
  // 2700 frames make 45 s at 60 fps.
  for (int frame = 0; frame < 60 * 45; ++frame) {
    while (!feed->CheckStorageFull()) feed->AddItemInStorage();
    for (const Animal* a : animals)  // carried off as soon as it lands
      while (a->storageAnimal->totalCurrent > 0) a->storageAnimal->RemoveItemStorage();
    sim.Frame();
  }
  // The distances in the message tell whether an animal that finished no cycle got stuck on its
  // way to the feeding or the resting spot.
  for (const Animal* a : animals) {
    EXPECT_GE(a->cyclesDone, 1) << a->gameObject().name() << " stands "
                                << ground(&a->transform(), a->posEat) << " from its feeding spot, "
                                << ground(&a->transform(), a->posIdle) << " from its resting spot";
  }
}

TEST(AnimalTest, BadValuesInTheMapAreToldByObjectAndField) {
  struct Case {
    const char* scene;
    const char* error;
  };
  // Each scene spoils one field of a shipped prefab. The expected text gives the file name passed
  // to the loader, then the object, the component with its field, and the rule that was broken.
  const Case cases[] = {
      {R"({"objects": [{"name": "Hen", "prefab": "@prefabs/chicken", "set": {"Animal": {"totalEat": 0}}}]})",
       "bad.json: #Hen: Animal.totalEat: must be at least 1"},
      {R"({"objects": [{"name": "Cow", "prefab": "@prefabs/cow", "set": {"Animal": {"timeDelay": -1}}}]})",
       "bad.json: #Cow: Animal.timeDelay: the step period must be a number above 0"},
      {R"({"objects": [{"name": "Cow", "prefab": "@prefabs/cow", "set": {"Animal": {"nameUpgrade": ""}}}]})",
       "bad.json: #Cow: Animal.nameUpgrade: an animal needs an upgrade target name"},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps objects from an earlier failed load out of the next one.
    SimFixture sim;
    std::string error;
    EXPECT_FALSE(SimFixture::Content().LoadSceneText(c.scene, "bad.json", sim.world(), error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace gf
