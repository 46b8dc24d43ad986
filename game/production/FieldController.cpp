/*
 * Runs a crop field through the loop free, growing, havest and back to free. Cells set onTree when
 * someone walks in to plant and clear it on harvest; the field's Update polls those flags and
 * moves the status on once all cells are planted or all are empty, while the countdown moves
 * growing to havest. ChangeItemOnField hands a new status down to the cells and saves it. Watering
 * runs from the button to the watering flag, then to isWater on each cell the player stands in,
 * and ends in CheckWaterAll. The field's Start gives cells their fieldController and needs onTree
 * already loaded by their Awake.
 */
#include "game/production/FieldController.h"

#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/production/StorageField.h"
#include "game/ui/AudioManager.h"
#include "game/ui/SoundId.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"

namespace gf {
namespace {

// The valid indexes are 0 to 2, so the pick relies on Range leaving out its upper bound; a new
// sound needs that bound raised too.
SoundId RandomHarvestSound() {
  constexpr SoundId kHarvest[] = {SoundId::Harvest1, SoundId::Harvest2, SoundId::Harvest3};
  return kHarvest[Random::Range(0, 3)];
}

// All fields share this key and all cells share the next one; SaveFollowPosition tells them apart
// by world x and z, so moving a field or cell in the scene cuts it off from its saved state.
constexpr const char* kStatusKey = "statusField";
constexpr const char* kCellKey = "StatusItemOnField";

// The enum value is the index, so the names must stay in enum order. They are also the saved text:
// after a rename, Start no longer recognises older saves.
const char* StatusName(StatusField s) {
  return EnumNames<StatusField>::names[static_cast<size_t>(s)];
}

UIController* Hud() {
  return GameManager::instance ? GameManager::instance->uIController : nullptr;
}

}  // namespace

// Field -------------------------------------------------------------------------

void FieldController::Start() {
  if (objTimer) objTimer->SetActive(false);
  if (GameManager::instance) GameManager::instance->AddFieldUnlocked(this);
  for (ItemOnField* cell : ListItemOnField)
    if (cell) cell->fieldController = this;
  const std::string saved = GetValueStringFollowPosition(kStatusKey, "");
  // Text that matches no name leaves currentStatus at its default, so an unknown save starts as a
  // free field.
  for (size_t i = 0; i < EnumNames<StatusField>::names.size(); ++i)
    if (saved == EnumNames<StatusField>::names[i]) currentStatus = static_cast<StatusField>(i);
  // The time already grown is not saved: a growing field starts over.
  if (!saved.empty() && currentStatus == StatusField::growing) StartGrowing(/*restored=*/true);
  // Restore the look of every cell without clearing the cells planted before
  // the restart (applying "free" the usual way would unplant them).
  for (ItemOnField* cell : ListItemOnField)
    if (cell) cell->ShowRestored(currentStatus);
  SaveFollowPosition(kStatusKey, std::string(StatusName(currentStatus)));
  ShowMissingCells();
}

// Tells the player's side which animation or tool fits the field now; the field itself holds no
// pointer to the player.
void FieldController::Post(StatusPlayer status) {
  Observer::PostEvent(this, EventID::OnChangeAnimPlayer, status);
}

// The status is set before the cells and markers are refreshed because ShowMissingCells reads it
// through PartlyPlanted. Passing free also unplants the cells and saves that, so it must not be
// used merely to redraw a field.
void FieldController::ChangeItemOnField(StatusField status) {
  currentStatus = status;
  for (ItemOnField* cell : ListItemOnField)
    if (cell) cell->StatusItemOnField(status);
  SaveFollowPosition(kStatusKey, std::string(StatusName(status)));
  ShowMissingCells();
}

// With 3 of 5 cells planted this is true; with 0 or 5 planted it is false. Null entries count as
// neither.
bool FieldController::PartlyPlanted() const {
  if (currentStatus != StatusField::free) return false;
  bool planted = false, empty = false;
  for (const ItemOnField* cell : ListItemOnField) {
    if (!cell) continue;
    (cell->onTree ? planted : empty) = true;
  }
  return planted && empty;
}

void FieldController::ShowMissingCells() {
  // The field only grows once every cell is planted; a cell that was missed
  // is easy to overlook, so it is marked until it is planted too.
  const bool partly = PartlyPlanted();
  for (ItemOnField* cell : ListItemOnField)
    if (cell && cell->objEmpty) cell->objEmpty->SetActive(partly && !cell->onTree);
}

// Needs currentStatus to be growing already, since the completion gives up on any other status,
// and needs no countdown to be running.
void FieldController::StartGrowing(bool restored) {
  if (objTimer) objTimer->SetActive(true);
  if (imgTime) imgTime->SetFillAmount(0);
  StartCountDownTime(
      DataTimeGrow,
      [this, restored] {
        if (objTimer) objTimer->SetActive(false);
        if (currentStatus != StatusField::growing) return;
        ChangeItemOnField(StatusField::havest);
        if (playerOnField) {
          // A ripe field needs no water: the button must not outlive the growth.
          if (UIController* hud = Hud()) hud->ShowWater(false, [this] { watering = false; });
          if (!restored) Post(StatusPlayer::thuhoach);
        }
        // Cleared here as well, so a press from this growth does not water the next one.
        watering = false;
        HarvestCheck();
      },
      {},
      [this] {
        // At DataTimeGrow 10 with 7 seconds left the ring heads for (10 - 7) / 10 = 0.3. The
        // one-second tween spans the gap to the next tick, so the ring moves smoothly instead of
        // jumping.
        if (!imgTime || DataTimeGrow <= 0) return;
        tween::To(imgTime->gameObject(), &imgTime->fillAmount, (DataTimeGrow - time) / DataTimeGrow,
                  1.0f);
      });
}

// Takes a free field to growing once no present cell is unplanted; a single empty cell holds the
// whole field back. The status changes before the countdown and the water button start, as both
// test for growing.
void FieldController::GrowthCheck() {
  for (ItemOnField* cell : ListItemOnField)
    if (cell && !cell->onTree) return;
  ChangeItemOnField(StatusField::growing);
  if (playerOnField) Post(StatusPlayer::free);
  StartGrowing(/*restored=*/false);
  if (playerOnField) ShowWaterButton();
}

// Takes a ripe field back to free once no cell holds a crop. Update calls it each frame while the
// player stands on a ripe field, so the harvest event is posted repeatedly and not just on a
// change.
void FieldController::HarvestCheck() {
  if (playerOnField) {
    Post(StatusPlayer::thuhoach);
    watering = false;
  }
  for (ItemOnField* cell : ListItemOnField)
    if (cell && cell->onTree) return;
  ChangeItemOnField(StatusField::free);
  if (playerOnField) Post(StatusPlayer::gieohat);
  GrowthCheck();
}

// The press waters nothing by itself: it raises the watering flag, and the cells then react in
// their OnTriggerStay as the player walks over them.
void FieldController::ShowWaterButton() {
  if (UIController* hud = Hud())
    hud->ShowWater(true, [this] {
      // Handlers pile up on the button; one added while this field grew may
      // run after it ripened, when there is nothing to water.
      if (!playerOnField || currentStatus != StatusField::growing) return;
      watering = true;
      Post(StatusPlayer::tuoinuoc);
    });
}

// Called by a cell that has just been watered; one dry cell leaves the countdown alone. For
// example, with 7 seconds left and the last cell watered, time becomes 1, and the next tick brings
// it to 0 and ripens the field.
void FieldController::CheckWaterAll() {
  for (ItemOnField* cell : ListItemOnField)
    if (cell && !cell->isWater) return;
  // Growth completes at the next whole-second tick.
  time = 1;
}

// Polling is needed because a cell that is planted or harvested changes its own onTree without
// telling the field that it was the last one. With neither a worker nor the player there, the
// status waits.
void FieldController::Update() {
  if (!isAuto && !playerOnField) return;
  if (currentStatus == StatusField::free) GrowthCheck();
  if (currentStatus == StatusField::havest) HarvestCheck();
}

void FieldController::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  // Set before the checks, which post events and show the water button only for a player on the
  // field.
  playerOnField = true;
  if (currentStatus == StatusField::free) GrowthCheck();
  if (currentStatus == StatusField::havest) HarvestCheck();
  // Reads the status after the checks above, so a ripe field whose cells were all emptied earlier
  // is already free here and the player gets the sowing tool.
  switch (currentStatus) {
    case StatusField::havest:
      Post(StatusPlayer::thuhoach);
      break;
    case StatusField::free:
      Post(StatusPlayer::gieohat);
      break;
    case StatusField::growing:
      ShowWaterButton();
      break;
  }
}

void FieldController::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("MainPlayer")) return;
  Post(StatusPlayer::free);
  playerOnField = false;
  if (UIController* hud = Hud()) hud->ShowWater(false, [this] { watering = false; });
}

void FieldController::Reflect(Reflector& r) {
  GF_FIELD(r, ListItemOnField);
  GF_FIELD(r, DataTimeGrow);
  GF_FIELD(r, storage);
  GF_FIELD(r, imgTime);
  GF_FIELD(r, objTimer);
}

// Only the cells and the pile are required; the timer object and its image may be missing, as they
// are tested at each use.
void FieldController::Validate(std::vector<FieldProblem>& problems) const {
  if (ListItemOnField.empty())
    problems.push_back({"ListItemOnField", "a field needs at least one cell"});
  if (!storage) problems.push_back({"storage", "a field needs its storage pile"});
}

// Cell ----------------------------------------------------------------------------

void ItemOnField::Awake() {
  // Text that does not parse as a bool leaves onTree as it was.
  bool planted = false;
  if (TextForms::ParseBool(GetValueStringFollowPosition(kCellKey, "false"), planted))
    onTree = planted;
}

// Turns on the object at the given index and turns the other off; -1 matches no index and so hides
// both.
void ItemOnField::Show(int visual) {
  for (size_t i = 0; i < objStatus.size(); ++i)
    if (objStatus[i]) objStatus[i]->SetActive(static_cast<int>(i) == visual);
}

// Applies a live status change, including its effect on the flags. Hiding both objects first
// leaves a cell bare when the field is free, or ripe without a crop in this cell.
void ItemOnField::StatusItemOnField(StatusField status) {
  Show(-1);
  switch (status) {
    case StatusField::growing:
      Show(0);
      break;
    case StatusField::havest:
      if (onTree) Show(1);
      // Ripening ends the watering, so the next growth begins with a dry cell.
      isWater = false;
      break;
    case StatusField::free:
      onTree = false;
      SaveFollowPosition(kCellKey, TextForms::FormatBool(false));
      break;
  }
}

// Changes the look and no flags, unlike StatusItemOnField: a planted cell of a free field shows
// its seedling, and a harvested cell of a ripe field stays bare.
void ItemOnField::ShowRestored(StatusField status) {
  switch (status) {
    case StatusField::free:
      Show(onTree ? 0 : -1);
      break;
    case StatusField::growing:
      Show(0);
      break;
    case StatusField::havest:
      Show(onTree ? 1 : -1);
      break;
  }
}

void ItemOnField::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("MainPlayer") && !other.CompareTag("FarmStaff")) return;
  // Set by the field's Start; until then a touch does nothing.
  if (!fieldController) return;
  switch (fieldController->currentStatus) {
    case StatusField::free:
      onTree = true;
      Show(0);
      SaveFollowPosition(kCellKey, TextForms::FormatBool(true));
      fieldController->ShowMissingCells();
      if (AudioManager::instance) AudioManager::instance->PlaySound(SoundId::Plant);
      break;
    case StatusField::havest: {
      StorageField* pile = fieldController->storage;
      // Must come before the crop is hidden and onTree cleared, or a full pile would swallow the
      // unit.
      if (!pile || pile->CheckStorageFull()) return;  // the whole cell waits for room
      Show(-1);
      // A cell already emptied in this harvest gives no second unit.
      if (!onTree) return;
      onTree = false;
      pile->AddItemInStorage();
      ++GameStats::unitsHarvested;
      SaveFollowPosition(kCellKey, TextForms::FormatBool(false));
      if (AudioManager::instance) AudioManager::instance->PlaySound(RandomHarvestSound());
      break;
    }
    case StatusField::growing:
      break;
  }
}

// Uses Stay rather than Enter because the button may be pressed while the player already stands in
// the cell. Staff do not water, and isWater lets each cell count once per growth.
void ItemOnField::OnTriggerStay(Collider& other) {
  if (!other.CompareTag("MainPlayer") || !fieldController) return;
  if (fieldController->currentStatus != StatusField::growing || !fieldController->watering ||
      isWater)
    return;
  isWater = true;
  // A watered cell takes on the grown look ahead of the harvest, which shows the player which
  // cells are done.
  Show(1);
  fieldController->CheckWaterAll();
}

void ItemOnField::Reflect(Reflector& r) {
  GF_FIELD(r, objStatus);
  GF_FIELD(r, objEmpty);
}

GF_REGISTER_COMPONENT(FieldController);
GF_REGISTER_COMPONENT(ItemOnField);

}  // namespace gf
