/*
 * Moves a player or worker over the cells of a field and checks how it goes from free to growing
 * to ripe and back. FieldFixture builds the field, its pile and a listener for the announcements,
 * and StepOn lets the trigger colliders react to each move. Planting the last cell starts the
 * growth, and harvesting the last one frees the field again. Restart tests destroy the field and
 * pile and call Build again at the same place, so that the new objects read what the old ones
 * saved.
 */
#include "game/production/FieldController.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/player/StatusPlayer.h"
#include "game/ui/UIController.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// A field of `cells` cells in a row along x (2 units apart) with its pile
// to the side, and a listener that records what the field announces.
class FieldFixture : public FarmFixture {
 public:
  explicit FieldFixture(int cells = 3, int pileSlots = 8, float growSeconds = 4) {
    Build(cells, pileSlots, growSeconds);
    listener_ = &Create("Listener")->AddComponent<StatusListener>();
    // Registered before the first frame runs, so the listener also hears what the field announces
    // in that frame.
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::OnChangeAnimPlayer, Observer::EventCallback::Of(listener_, &StatusListener::On));
    Frame();
  }

  // Keeps the announced states in order, so tests can look at the first or the latest one or clear
  // the list before an action.
  class StatusListener : public Component {
    GF_COMPONENT(StatusListener)

   public:
    std::vector<StatusPlayer> heard;
    // any_cast throws when the payload holds another type, so an event posted with the wrong type
    // fails the test.
    void On(const std::any& payload) { heard.push_back(std::any_cast<StatusPlayer>(payload)); }
  };

  // Kept apart from the constructor so a test can build the field a second time. It does not
  // remove an earlier field or pile; the caller has to destroy those first.
  void Build(int cells, int pileSlots, float growSeconds) {
    pile = &MakePile("Pile", {0, 0, -6}, 0, pileSlots);
    SceneObject* root = Create("Field");
    // The field stays inactive while it is put together, so its components start with the pile,
    // grow time and cell list already set.
    root->SetActive(false);
    root->transform().SetPosition({0, 0, 0});
    auto& zone = root->AddComponent<Collider>();
    zone.isTrigger = true;
    // The zone covers the whole row with a margin: for three cells at x = 0, 2 and 4 the centre is
    // 2 and the width 7, reaching from -1.5 to 5.5.
    zone.center = {static_cast<float>(cells - 1), 0, 0};
    zone.size = {static_cast<float>(cells) * 2 + 1, 2, 3};
    field = &root->AddComponent<FieldController>();
    field->DataTimeGrow = growSeconds;
    field->storage = pile;
    for (int i = 0; i < cells; ++i) {
      SceneObject* cellObject = Create("Cell" + std::to_string(i), root);
      cellObject->transform().SetLocalPosition({2.0f * static_cast<float>(i), 0, 0});
      auto& c = cellObject->AddComponent<Collider>();
      c.isTrigger = true;
      // Cells are 0.6 wide and 2 apart, so standing at the middle of one does not touch its
      // neighbour.
      c.size = {0.6f, 2, 0.6f};
      auto& cell = cellObject->AddComponent<ItemOnField>();
      // The order matters: index 0 is the sprout and index 1 the ripe plant, which the harvest
      // test looks up by index.
      cell.objStatus = {Create("Sprout", cellObject), Create("Ripe", cellObject)};
      cell.objEmpty = Create("Empty", cellObject);
      cell.objEmpty->SetActive(false);
      field->ListItemOnField.push_back(&cell);
    }
    root->SetActive(true);
  }

  // Walks onto cell i and stands there for a few physics steps.
  void StepOn(int i) {
    PutPlayer({2.0f * static_cast<float>(i), 0, 0});
    Frames(4);
  }
  void LeaveField() {
    // The zone ends 1.5 units from the row in z, so 20 is far outside it.
    PutPlayer({0, 0, 20});
    Frames(4);
  }
  // A HUD with only its water button, as the field sees it.
  Button& AddWaterButton() {
    SceneObject* hud = Create("HUD");
    SceneObject* water = Create("Water", hud);
    water->AddComponent<RectTransform>();
    // Hidden from the start, so a visible button later means that the field has offered it.
    water->SetActive(false);
    auto& ui = hud->AddComponent<UIController>();
    ui.btnWater = &water->AddComponent<Button>();
    manager().uIController = &ui;
    return *ui.btnWater;
  }
  // Which cells show their empty-cell marker, as a string of 0 and 1.
  std::string Marked() const {
    std::string out;
    for (const ItemOnField* cell : field->ListItemOnField)
      out += cell->objEmpty->activeSelf() ? '1' : '0';
    return out;
  }
  int Planted() const {
    int n = 0;
    for (const ItemOnField* cell : field->ListItemOnField) n += cell->onTree ? 1 : 0;
    return n;
  }

  StorageField* pile = nullptr;
  FieldController* field = nullptr;
  StatusListener* listener_ = nullptr;
};

TEST(FieldControllerTest, WalkingOverEveryCellPlantsItGrowsAndIsHarvestedIntoThePile) {
  FieldFixture f(3, 8, 4);
  f.StepOn(0);
  f.StepOn(1);
  EXPECT_EQ(f.field->currentStatus, StatusField::free) << "one cell still unplanted";
  EXPECT_EQ(f.listener_->heard.front(), StatusPlayer::gieohat);
  f.StepOn(2);
  EXPECT_EQ(f.field->currentStatus, StatusField::growing);
  EXPECT_EQ(f.listener_->heard.back(), StatusPlayer::free) << "growing frees the hands";

  // The four frames of the last step already count as growth, so these checks fall at about 3.87 s
  // and 4.17 s, on either side of the 4 s grow time.
  f.Advance(3.8);
  EXPECT_EQ(f.field->currentStatus, StatusField::growing);
  f.Advance(0.3);
  ASSERT_EQ(f.field->currentStatus, StatusField::havest);
  EXPECT_EQ(f.listener_->heard.back(), StatusPlayer::thuhoach);

  f.Frames(10);
  EXPECT_EQ(f.pile->totalCurrent, 0)
      << "the cell the player stood on while it ripened waits for a new step";
  // The player stands on cell 2, so the other cells are harvested first. Leaving cell 2 and coming
  // back gives it the new step it needs.
  f.StepOn(1);
  f.StepOn(0);
  EXPECT_EQ(f.pile->totalCurrent, 2);
  f.StepOn(2);
  EXPECT_EQ(f.pile->totalCurrent, 3);
  EXPECT_EQ(f.field->currentStatus, StatusField::free);
  EXPECT_EQ(f.listener_->heard.back(), StatusPlayer::gieohat);
}

TEST(FieldControllerTest, HarvestIsRefusedWhileThePileIsFull) {
  // Two slots for three plants, so the last harvest has nowhere to go.
  FieldFixture f(3, 2, 1);
  for (int i = 0; i < 3; ++i) f.StepOn(i);
  f.Advance(1.1);
  ASSERT_EQ(f.field->currentStatus, StatusField::havest);
  f.StepOn(1);
  f.StepOn(0);
  EXPECT_EQ(f.pile->totalCurrent, 2);
  f.StepOn(1);
  f.StepOn(2);
  EXPECT_EQ(f.pile->totalCurrent, 2);
  EXPECT_TRUE(f.field->ListItemOnField[2]->onTree) << "the refused plant stays";
  EXPECT_TRUE(f.field->ListItemOnField[2]->objStatus[1]->activeSelf()) << "and stays visible";
  // Frees one slot, so the refused plant brings the pile from 1 back to 2. The player has to leave
  // cell 2 and step on it again, as standing there is not enough.
  f.pile->RemoveItemStorage();
  f.StepOn(1);
  f.StepOn(2);
  EXPECT_EQ(f.pile->totalCurrent, 2);
  EXPECT_EQ(f.field->currentStatus, StatusField::free);
}

TEST(FieldControllerTest, WateringEveryCellFinishesTheGrowthAtTheNextWholeSecond) {
  FieldFixture f(2, 8, 30);
  f.StepOn(0);
  f.StepOn(1);
  ASSERT_EQ(f.field->currentStatus, StatusField::growing);
  // Without a HUD the water button is pressed by hand: the field's action
  // sets watering while the player stands on it.
  f.field->watering = true;
  f.StepOn(0);
  f.StepOn(1);
  // Growth would take 30 s, so being ripe after little more than one second can only come from the
  // watering.
  f.Advance(1.05);
  EXPECT_EQ(f.field->currentStatus, StatusField::havest);
}

TEST(FieldControllerTest, GrowthWithoutWaterTakesTheFullTime) {
  FieldFixture f(2, 8, 5);
  f.StepOn(0);
  f.StepOn(1);
  f.LeaveField();
  f.Advance(4.5);
  EXPECT_EQ(f.field->currentStatus, StatusField::growing);
  f.Advance(1.0);
  EXPECT_EQ(f.field->currentStatus, StatusField::havest);
}

TEST(FieldControllerTest, RestartMidGrowthStartsTheFullTimeAgainAndKeepsPlantedCells) {
  FieldFixture f(3, 8, 6);
  f.StepOn(0);
  f.StepOn(1);
  f.LeaveField();
  EXPECT_EQ(f.Planted(), 2);

  // Restart: the same field rebuilt at the same place reads its saves.
  f.world().Destroy(&f.field->gameObject());
  f.world().Destroy(&f.pile->gameObject());
  // A frame passes between destroying and rebuilding, so the old objects and the new ones at the
  // same place do not overlap.
  f.Frame();
  f.Build(3, 8, 6);
  f.Frame();
  EXPECT_EQ(f.Planted(), 2);
  EXPECT_EQ(f.field->currentStatus, StatusField::free);

  f.StepOn(2);
  ASSERT_EQ(f.field->currentStatus, StatusField::growing);
  f.LeaveField();
  f.Advance(4.0);
  f.world().Destroy(&f.field->gameObject());
  f.world().Destroy(&f.pile->gameObject());
  f.Frame();
  f.Build(3, 8, 6);
  f.Frame();
  EXPECT_EQ(f.field->currentStatus, StatusField::growing);
  // With the 4 s from before the restart this would make 9.5 s, well past the 6 s needed. Still
  // growing here shows that the count began again, and 0.6 s more completes it.
  f.Advance(5.5);
  EXPECT_EQ(f.field->currentStatus, StatusField::growing) << "the time already grown is not saved";
  f.Advance(0.6);
  EXPECT_EQ(f.field->currentStatus, StatusField::havest);
}

TEST(FieldControllerTest, FarmWorkerPlantsButAnnouncesNothing) {
  FieldFixture f(1, 8, 4);
  // Drops what was announced during set-up, so the list holds only what the worker causes.
  f.listener_->heard.clear();
  // The worker starts outside the field and is moved onto the single cell after ActionFarmerAuto,
  // so its arrival is what plants it.
  CarrierController& worker = f.MakeCarrier("Farmer", {0, 0, 10}, 4, "FarmStaff");
  f.field->ActionFarmerAuto();
  worker.transform().SetPosition({0, 0, 0});
  f.Frames(4);
  EXPECT_EQ(f.field->currentStatus, StatusField::growing);
  EXPECT_TRUE(f.listener_->heard.empty());
}

TEST(FieldControllerTest, TheWaterButtonGoesWhenTheFieldRipensUnderThePlayer) {
  FieldFixture f(2, 8, 3);
  Button& water = f.AddWaterButton();
  f.StepOn(0);
  f.StepOn(1);
  ASSERT_EQ(f.field->currentStatus, StatusField::growing);
  EXPECT_TRUE(water.gameObject().activeSelf()) << "a growing field under the player offers water";

  // The player stays on the field until it is ripe.
  f.Advance(3.1);
  ASSERT_EQ(f.field->currentStatus, StatusField::havest);
  EXPECT_FALSE(water.gameObject().activeSelf()) << "nothing left to water";
  EXPECT_FALSE(f.field->watering);

  // A press that still reaches the button (its handlers stay) must not hand
  // the farmer the watering can on a ripe field.
  f.listener_->heard.clear();
  // Invoke calls the handlers directly, even though the button is hidden, so the field itself has
  // to check its state.
  water.onClick.Invoke();
  EXPECT_FALSE(f.field->watering);
  // The whole list is searched, because other announcements are acceptable here and the order does
  // not matter.
  for (StatusPlayer s : f.listener_->heard) EXPECT_NE(s, StatusPlayer::tuoinuoc);
}

TEST(FieldControllerTest, PressingWaterOnAGrowingFieldStartsWatering) {
  FieldFixture f(2, 8, 30);
  Button& water = f.AddWaterButton();
  f.StepOn(0);
  f.StepOn(1);
  ASSERT_TRUE(water.gameObject().activeSelf());
  water.onClick.Invoke();
  EXPECT_TRUE(f.field->watering);
  EXPECT_EQ(f.listener_->heard.back(), StatusPlayer::tuoinuoc);
  EXPECT_FALSE(water.gameObject().activeSelf()) << "a press hides the button";
}

TEST(FieldControllerTest, EmptyCellsAreMarkedOnlyWhileTheFieldIsPartlyPlanted) {
  FieldFixture f(3, 8, 1);
  struct Step {
    int cell;  // the cell walked onto; -1: wait for the growth instead
    const char* marked;
  };
  const Step steps[] = {
      {0, "011"},               // one planted: the two missing cells show
      {2, "010"},               // the gap in the middle is the one left
      {1, "000"},               // all planted: growing, nothing to mark
      {-1, "000"},              // ripe
      {0, "000"},               // harvesting
      {1, "000"},  {2, "000"},  // all harvested: free and empty, not partly planted
  };
  EXPECT_EQ(f.Marked(), "000") << "an empty field is not partly planted";
  for (const Step& s : steps) {
    // Growth takes 1 s here, so the waiting step of 1.1 s is enough to ripen the field.
    if (s.cell >= 0)
      f.StepOn(s.cell);
    else
      f.Advance(1.1);
    EXPECT_EQ(f.Marked(), s.marked) << "after cell " << s.cell;
  }
  EXPECT_EQ(f.field->currentStatus, StatusField::free);
  EXPECT_EQ(f.pile->totalCurrent, 3);
}

TEST(FieldControllerTest, MarkersOfMissedCellsComeBackAfterARestart) {
  FieldFixture f(3, 8, 6);
  f.StepOn(1);
  f.LeaveField();
  f.world().Destroy(&f.field->gameObject());
  f.world().Destroy(&f.pile->gameObject());
  f.Frame();
  f.Build(3, 8, 6);
  f.Frame();
  // Only the middle cell was planted, so its two neighbours are marked. The marks must follow from
  // the saved plants, since no one has stepped on the new field.
  EXPECT_EQ(f.Marked(), "101");
}

}  // namespace
}  // namespace gf
