/*
 * Puts a player on the car that leads to the other map and checks the steps in order: the fill of
 * 2 s, the boarding that hides the player, the wait of 0.3 s, the drive of 2 s and the change of
 * map. The first tests build a bare car with CarFixture and look at the game state alone; the
 * later ones load the real maps and also expect the new scene. The number of opened maps and the
 * current map are static state, set before the car wakes. Most checks are made just before or just
 * after a step is due, so the waiting times add up along a test.
 */
#include "game/world/CarChangeMap.h"

#include <gtest/gtest.h>

#include <string>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefSave.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"
#include "game/world/GameState.h"
#include "game/world/GameStateManager.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Car and target lie 20 m apart on x with 0 in the middle, so a car halfway along is at x = 0.
// kAway is 10 m from the car, well outside its zone.
const Vec3 kCarAt{10, 0, 0};
const Vec3 kTargetAt{-10, 0, 0};
const Vec3 kAway{10, 0, 10};

// A car on its own zone (a 2 m box round kCarAt) with three parts, a drive
// target 20 m west and a fill image; a HUD whose change-map button the car
// shows or hides. The player starts far away.
class CarFixture : public FarmFixture {
 public:
  // Sets the saved count and the map state first and the objects after them, because the car acts
  // on the count as soon as it starts. With GameState::None neither map is entered.
  void Build(int totalMap, GameState state) {
    PlayerPrefSave::SetTotalMap(totalMap);
    if (state == GameState::Map1) GameStateManager::Map1();
    if (state == GameState::Map2) GameStateManager::Map2();

    SceneObject* hud = Create("HUD");
    hud->AddComponent<RectTransform>();
    mapButton = Create("ChangeMap", hud);
    mapButton->AddComponent<RectTransform>();
    mapButton->SetActive(totalMap == 0);  // the opposite of what start-up should leave
    // The controller is not enabled: its scene loads are not under test here.
    hud->SetActive(false);
    ui = &hud->AddComponent<UIController>();
    ui->btnChangeMap = mapButton;
    // The car is given no reference to the HUD; the controller with the button is hung on the
    // manager, and that is done before the car is activated.
    manager().uIController = ui;

    SceneObject* root = Create("CarChangeMap");
    root->SetActive(false);
    root->transform().SetPosition(kCarAt);
    auto& zone = root->AddComponent<Collider>();
    zone.isTrigger = true;
    zone.size = {2, 2, 2};
    // Raised by half its height, so the box stands on the ground and covers x from 9 to 11 and z
    // from -1 to 1.
    zone.center = {0, 1, 0};
    SceneObject* body = Create("Car", root);
    // The order matters: boarding hides the part at index 2, the door.
    for (const char* part : {"Body", "Roof", "Door"}) parts.push_back(Create(part, body));
    // A child of the root and not of the car body, or the target would move along with the car
    // driving towards it.
    SceneObject* target = Create("Target", root);
    target->transform().SetPosition(kTargetAt);
    SceneObject* ring = Create("Fill", root);
    ring->AddComponent<RectTransform>();
    fill = &ring->AddComponent<Image>();
    fill->fillAmount = 0.4f;  // start-up empties it
    car = &root->AddComponent<CarChangeMap>();
    // Only the body drives. The root stays where it is, and the zone and the target with it.
    car->Car = &body->transform();
    car->target = &target->transform();
    car->imgFill = fill;
    root->SetActive(true);
    Frame();
  }

  Vec3 carPosition() { return car->Car->position(); }
  float playerScale() { return player().transform().localScale().x; }

  UIController* ui = nullptr;
  SceneObject* mapButton = nullptr;
  CarChangeMap* car = nullptr;
  Image* fill = nullptr;
  std::vector<SceneObject*> parts;
};

TEST(CarChangeMapTest, TheChangeMapButtonShowsExactlyWhenAMapHasBeenOpened) {
  const struct {
    int totalMap;
    bool shown;
  } cases[] = {{0, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    CarFixture f;
    f.Build(c.totalMap, GameState::Map1);
    // The HUD above the button is inactive in this fixture, so only the button's own flag can tell
    // whether the car switched it on.
    EXPECT_EQ(f.mapButton->activeSelf(), c.shown) << "TotalMap " << c.totalMap;
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.0f);
  }
}

TEST(CarChangeMapTest, LeavingAfterOneAndAHalfSecondsResetsTheFillAndTheCarStays) {
  CarFixture f;
  f.Build(1, GameState::Map1);
  f.PutPlayer(kCarAt);
  f.Advance(0.75);
  // 0.75 s of 2 s would be 0.375; the expected value is a little lower because the fill begins
  // only once a physics step has noticed the player.
  EXPECT_NEAR(f.fill->fillAmount, 0.35f, 0.05f) << "a linear fill over 2 s";
  f.Advance(0.75);
  EXPECT_NEAR(f.fill->fillAmount, 0.72f, 0.05f);
  f.PutPlayer(kAway);
  f.Advance(0.1);
  EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.0f);
  // Far longer than the half second that was left, plus the wait and the drive, so a fill that had
  // gone on would have taken the car away.
  f.Advance(5);
  EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.0f) << "the stopped fill never completes";
  EXPECT_EQ(f.carPosition(), kCarAt);
  EXPECT_TRUE(f.parts[2]->activeSelf());
  EXPECT_FLOAT_EQ(f.playerScale(), 1.0f);
  EXPECT_FALSE(f.manager().OffControl);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Map1);

  // Coming back starts over: 1.5 s more is not enough.
  f.PutPlayer(kCarAt);
  // Had the first 1.5 s been kept, another half second would have been enough to leave.
  f.Advance(1.5);
  EXPECT_FALSE(f.car->departed());
  f.Advance(0.6);
  EXPECT_TRUE(f.car->departed());
}

TEST(CarChangeMapTest, OnlyThePlayerBoards) {
  CarFixture f;
  f.Build(1, GameState::Map1);
  CarrierController& worker = f.MakeCarrier("Worker", kAway, 2, "CarrierStaff");
  worker.transform().SetPosition(kCarAt);
  // Longer than the 2 s a player needs, so a worker who counted as a player would have set the car
  // off.
  f.Advance(3);
  EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.0f);
  EXPECT_FALSE(f.car->departed());
}

TEST(CarChangeMapTest, BoardingHidesThePlayerAndTheThirdPartThenDrivesAndSwitchesTheMap) {
  const struct {
    int totalMap;
    GameState from, to;
  } cases[] = {{1, GameState::Map1, GameState::Map2},
               {1, GameState::Map2, GameState::Map1},
               // No change-map button, but the car still works.
               {0, GameState::Map1, GameState::Map2}};
  for (const auto& c : cases) {
    CarFixture f;
    f.Build(c.totalMap, c.from);
    const std::string label =
        std::string(GameStateName(c.from)) + " TotalMap " + std::to_string(c.totalMap);
    f.PutPlayer(kCarAt);
    int frames = 0;
    // departed() turns true when the fill is complete, before the car moves. The limit of 180
    // frames, 3 s, makes a car that stays put fail the check below and not hang the test.
    while (!f.car->departed() && frames < 180) {
      f.Frame();
      ++frames;
    }
    // The fill starts at the physics step after the player arrives.
    EXPECT_GE(frames, 120) << label << ": a 2 s fill";
    // 2 s are 120 frames at 60 per second, which leaves three frames for the start of the fill.
    EXPECT_LE(frames, 123) << label;
    ASSERT_TRUE(f.car->departed()) << label;
    EXPECT_FALSE(f.parts[2]->activeSelf()) << label << ": the third part goes";
    EXPECT_TRUE(f.parts[0]->activeSelf() && f.parts[1]->activeSelf()) << label;
    EXPECT_FLOAT_EQ(f.playerScale(), 0.0f) << label;
    EXPECT_TRUE(f.manager().OffControl) << label;

    f.Advance(0.25);
    EXPECT_EQ(f.carPosition(), kCarAt) << label << ": waits 0.3 s before driving";
    // 0.25 + 1.05 = 1.3 s after boarding, which is the wait of 0.3 s and half the drive. At 10 m
    // per second the tolerance of 0.4 m is worth about two frames.
    f.Advance(1.05);  // 1 s into the 2 s drive
    EXPECT_NEAR(f.carPosition().x, 0.0f, 0.4f) << label << ": halfway on a linear drive";
    EXPECT_EQ(GameStateManager::CurrentState(), c.from) << label << ": still driving";
    // 2.4 s after boarding, just past the 2.3 s at which the drive ends. The state may change only
    // now, on arrival.
    f.Advance(1.1);
    EXPECT_NEAR(glm::distance(f.carPosition(), kTargetAt), 0.0f, 1e-3f) << label;
    EXPECT_EQ(GameStateManager::CurrentState(), c.to) << label;
    EXPECT_EQ(GameStateManager::LastState(), c.from) << label;
    EXPECT_EQ(f.mapButton->activeSelf(), c.totalMap > 0) << label;
  }
}

TEST(CarChangeMapTest, ArrivingOutsideAMapChangesNoStateAndSaysSo) {
  CarFixture f;
  f.Build(1, GameState::None);
  // Opened after Build(), so that messages from start-up cannot satisfy the check.
  ScopedLogCapture log;
  f.PutPlayer(kCarAt);
  // Covers the full 4.3 s of fill, wait and drive, so the car has arrived by the time the state is
  // read.
  f.Advance(5);
  EXPECT_TRUE(f.car->departed());
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
  EXPECT_TRUE(log.Contains("CarChangeMap")) << log.text();
}

// Where the player stands to board: the middle of the car's trigger.
Vec3 BoardingPoint(SceneObject& carRoot) {
  Collider* zone = carRoot.GetComponent<Collider>();
  // The centre is given relative to the car's root, so it has to go through the root's transform
  // to become a place in the world.
  Vec3 p = carRoot.transform().TransformPoint(zone->center);
  p.y = 0;
  return p;
}

// Returns after the car should have arrived and the other map has loaded, so a caller must not use
// the car of the old map again. A failed ASSERT here leaves only this function, and the caller
// goes on.
void Board(SimFixture& sim, SceneObject& carRoot) {
  SceneObject* player = sim.world().Find("Player");
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition(BoardingPoint(carRoot));
  // 2 s of fill, 0.3 s of waiting, 2 s of driving, and the scene load.
  sim.Advance(4.6);
}

TEST(CarChangeMapTest, TheCarsOfBothMapsDriveToTheOtherMapAndBack) {
  SimFixture sim;
  PlayerPrefSave::SetTotalMap(1);
  PlayerPrefSave::UnlockItem("ZoneChangeMap");
  GameStateManager::LoadMain();
  // The state has to name the first map before the car drives, because the destination is
  // whichever map the state does not name.
  GameStateManager::Map1();
  sim.LoadScene(SceneIndex::kMap1);
  sim.Frame();
  SceneObject* car1 = sim.world().Find("Shop/CarChangeMap");
  ASSERT_NE(car1, nullptr);
  // The pad that opens it may itself wait behind another; the car is what
  // is under test.
  car1->SetActive(true);
  sim.Frame();
  SceneObject* mapButton = sim.world().Find("HUD/ChangeMapButton");
  ASSERT_NE(mapButton, nullptr);
  EXPECT_TRUE(mapButton->activeSelf());
  // Copied now, since the scene this car belongs to is replaced at the end of the trip.
  const Vec3 parked = car1->transform().Find("Car")->position();
  const Vec3 target = car1->transform().Find("Target")->position();
  EXPECT_LT(target.x, -40.0f) << "the first map's car drives off the west edge";

  Board(sim, *car1);
  // Stops the test if the second map did not load, as the lines below use objects found only
  // there.
  ASSERT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap2);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Map2);
  ASSERT_NE(GameManager::instance, nullptr) << "the second map has its own game manager";
  // Boarding shrank the old player to a scale of 0, which must not carry over into the new map.
  EXPECT_FLOAT_EQ(GameManager::instance->player->transform().localScale().x, 1.0f)
      << "a new player, whole";
  EXPECT_FALSE(GameManager::instance->OffControl);
  EXPECT_TRUE(sim.world().Find("HUD/ChangeMapButton")->activeSelf());
  EXPECT_NE(parked, target);

  SceneObject* car2 = sim.world().Find("Town/CarChangeMap");
  ASSERT_NE(car2, nullptr);
  EXPECT_TRUE(car2->activeInHierarchy()) << "the second map's car is there from the start";
  sim.Advance(1);
  Board(sim, *car2);
  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Map1);
  EXPECT_EQ(GameStateManager::LastState(), GameState::Map2);
}

TEST(CarChangeMapTest, BuyingTheCarShowsItAndTheMapButtonAndThePadIsNotTheBoardingSpot) {
  SimFixture sim;
  // The pads that come before the car's pad; with these bought, the one for the car can open.
  for (const char* zone : {"ZoneFieldCorn", "ZoneFieldWheat", "ZonePenCow", "ZoneCowMore"})
    PlayerPrefSave::UnlockItem(zone);
  PlayerPrefSave::SetMoney(100000);
  GameStateManager::LoadMain();
  GameStateManager::Map1();
  sim.LoadScene(SceneIndex::kMap1);
  sim.Advance(0.5);  // each bought pad opens the next as it starts
  SceneObject* pad = sim.world().Find("Shop/ZoneChangeMap");
  SceneObject* car = sim.world().Find("Shop/CarChangeMap");
  SceneObject* mapButton = sim.world().Find("HUD/ChangeMapButton");
  ASSERT_TRUE(pad && car && mapButton);
  ASSERT_TRUE(pad->activeInHierarchy()) << "the pad is open once the pads before it are bought";
  EXPECT_FALSE(car->activeSelf());
  EXPECT_FALSE(mapButton->activeSelf());

  // The place is copied before the purchase, as the test goes on to speak of where the pad was.
  Vec3 spot = pad->transform().position();
  spot.y = 0;
  sim.world().Find("Player")->transform().SetPosition(spot);
  // At most 1800 frames, 30 s of play, and it ends as soon as the car appears.
  for (int i = 0; i < 60 * 30 && !car->activeSelf(); ++i) sim.Frame();
  ASSERT_TRUE(car->activeSelf()) << "paid within 30 s";
  // One more frame for the car to start, since it is the car that switches the map button on.
  sim.Frame();
  EXPECT_EQ(PlayerPrefSave::TotalMap(), 1);
  EXPECT_TRUE(mapButton->activeSelf());
  // Standing on where the pad was does not board: the player walks to the car.
  sim.Advance(4);
  // The 4 s of standing still are twice the time of a fill, so a pad inside the car's zone would
  // have set the car off.
  EXPECT_FALSE(car->GetComponent<CarChangeMap>()->departed());
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::Map1);
}

TEST(CarChangeMapTest, TheSecondMapRunsItsHudWithoutTheFirstMapsObjects) {
  // A player who never opened a map (a test start on the second map) sees
  // no change-map button, and every HUD button still has what it needs.
  SimFixture sim;
  GameStateManager::Map1();
  // Going through Map1 first makes it the last state, as it would be for a player who came from
  // there.
  GameStateManager::Map2();
  ScopedLogCapture log;
  sim.LoadScene(SceneIndex::kMap2);
  sim.Advance(3);
  EXPECT_FALSE(sim.world().Find("HUD/ChangeMapButton")->activeSelf());
  EXPECT_FALSE(sim.world().Find("HUD/MiniGameButton")->activeSelf());
  // Leaves out the first letter so that both "Error" and "error" are found.
  EXPECT_FALSE(log.Contains("rror")) << log.text();
  SceneObject* sign = sim.world().Find("Town/Sign/Board/Text");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->GetComponent<Text>()->text, "Town");
}

TEST(CarChangeMapTest, AMissingSceneFailsInOneLineAndTheMapRunsOn) {
  // A build index no scene has (content that lost a scene file): asking
  // for it leaves the map as it was.
  constexpr int kMissing = 9;
  SimFixture sim;
  GameStateManager::LoadMain();
  GameStateManager::Map1();
  sim.LoadScene(SceneIndex::kMap1);
  sim.Frame();
  // The test rests on this index being absent; with such a scene in the content it would simply
  // load.
  ASSERT_FALSE(SimFixture::Content().HasScene(kMissing));
  // The same manager pointer and the same number of objects afterwards show that the running map
  // was not torn down for a load that could not succeed.
  GameManager* before = GameManager::instance;
  const size_t objects = sim.world().objectCount();
  ScopedLogCapture log;
  sim.world().LoadScene(kMissing);
  sim.Frame();
  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1);
  EXPECT_EQ(GameManager::instance, before);
  EXPECT_EQ(sim.world().objectCount(), objects);
  int lines = 0;
  // Counts how often the text occurs, moving on by one character after each find, so a message
  // repeated in a later frame would raise the count above one.
  for (size_t at = log.text().find("scene 9"); at != std::string::npos;
       at = log.text().find("scene 9", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1) << log.text();
  const double money = PlayerPrefSave::Money();
  sim.Advance(2);
  EXPECT_EQ(sim.world().activeSceneIndex(), SceneIndex::kMap1) << "no retry, no crash";
  // The map keeps running and may earn money meanwhile, so the balance is only required not to
  // fall.
  EXPECT_GE(PlayerPrefSave::Money(), money);
}

}  // namespace
}  // namespace gf
