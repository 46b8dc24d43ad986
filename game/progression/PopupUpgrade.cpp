/*
 * Rebuilds the list of upgrade rows whenever a tab is chosen. ButtonSelectUpgrade first empties
 * contentScroll through ReturnRows, then ListTargets takes pooled rows, fills them from the
 * catalogue and sorts the locked ones to the bottom. Badges live in two places, a saved flag and a
 * HUD object: Start lights the objects from the flags, and choosing a tab clears both together.
 */
#include "game/progression/PopupUpgrade.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/core/UpgradeTypes.h"
#include "game/progression/ItemUpgrade.h"
#include "game/ui/UIController.h"
#include "game/world/GameManager.h"

namespace gf {

namespace {

// Null when there is no GameManager or it has no HUD set; callers check before use.
UIController* Hud() {
  return GameManager::instance ? GameManager::instance->uIController : nullptr;
}

void SetActive(SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}

// Looks at the object's own flag, so a badge under an inactive parent still counts as shown. Null
// counts as not shown.
bool Shown(const SceneObject* o) {
  return o && o->activeSelf();
}

}  // namespace

void PopupUpgrade::ArrayUpgrade::Reflect(Reflector& r) {
  GF_FIELD(r, targetName);
  GF_FIELD(r, target);
}

void PopupUpgrade::Awake() {
  if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
}

void PopupUpgrade::Start() {
  // Badges still pending from an earlier session come back.
  UIController* hud = Hud();
  if (!hud) return;
  const std::pair<int, SceneObject*> groups[] = {
      {PlayerPrefSave::NotiUpgradeWorker(), hud->notiWorker},
      {PlayerPrefSave::NotiUpgradeAnimal(), hud->notiAnimal},
      {PlayerPrefSave::NotiUpgradeMachine(), hud->notiMachine}};
  for (const auto& [pending, badge] : groups)
    if (pending == 1) {
      // The shared holder is lit along with the group's own badge; ButtonSelectUpgrade switches it
      // off again when the last badge goes.
      SetActive(hud->objNoti, true);
      SetActive(badge, true);
    }
}

// Every child of contentScroll is treated as a row, so anything else placed there would be hidden
// and detached as well.
void PopupUpgrade::ReturnRows() {
  if (!contentScroll) return;
  // Snapshot: detaching changes the child list. Detached, a hidden row does
  // not ride along with the list, as the pool asks of returned copies.
  std::vector<Transform*> rows = contentScroll->children();
  for (Transform* row : rows) {
    row->gameObject().SetActive(false);
    row->SetParent(nullptr, false);
  }
}

void PopupUpgrade::ListTargets(const std::vector<ArrayUpgrade>& targets) {
  const DataUpgrade* catalogue =
      GameManager::instance ? GameManager::instance->dataUpgrade : nullptr;
  if (!catalogue || !contentScroll || !prefItemUpgrade) return;
  for (const ArrayUpgrade& entry : targets) {
    const InfoUpgrade* info = catalogue->Find(entry.targetName);
    if (!info) {
      // insert reports true only for a name not yet in the set, so opening the tab again does not
      // repeat the warning.
      if (reported_.insert(entry.targetName).second)
        Log::Warning(gameObject().Path() + ": PopupUpgrade: tab target \"" + entry.targetName +
                     "\" has no upgrade catalogue entry; its row is left out");
      continue;
    }
    SceneObject* row = SCR_Pool::GetFreeObject(prefItemUpgrade);
    if (!row) return;
    auto* item = row->GetComponent<ItemUpgrade>();
    // A template without the component would fail for every target alike, so the listing ends here
    // after switching off the row just taken.
    if (!item) {
      row->SetActive(false);
      if (reported_.insert("").second)
        Log::Warning(gameObject().Path() + ": PopupUpgrade.prefItemUpgrade: the row template has " +
                     "no ItemUpgrade; no rows are listed");
      return;
    }
    // The row needs its parent before Init, because Init moves a locked row to the end of that
    // parent's children. The scale is reset since a reused row may carry another one.
    row->transform().SetParent(contentScroll, false);
    row->transform().SetLocalScale(Vec3(1));
    // Unlocked means active in the whole hierarchy: a target that is active itself but sits under
    // an inactive parent is listed as locked.
    item->Init(*info, entry.target && entry.target->activeInHierarchy(), canvasGroup);
  }
  // Each locked row went last as it was filled, but rows filled after it
  // came below; moving them down again in list order puts every locked row
  // under every unlocked one, each group in the tab's order.
  std::vector<Transform*> rows = contentScroll->children();
  for (Transform* row : rows) {
    const auto* item = row->gameObject().GetComponent<ItemUpgrade>();
    if (item && !item->unlocked()) {
      // Detaching and attaching again puts the row last. With A and C locked, B and D unlocked,
      // the list A B C D becomes B C D A after moving A, then B D A C after moving C.
      row->SetParent(nullptr, false);
      row->SetParent(contentScroll, false);
    }
  }
}

void PopupUpgrade::ButtonSelectUpgrade(const std::string& tab) {
  // Rows and highlights are cleared before the name is compared, so an unknown tab name leaves an
  // empty list with nothing highlighted.
  ReturnRows();
  for (SceneObject* highlight : arrayItemSelected) SetActive(highlight, false);
  UIController* hud = Hud();
  auto highlight = [this](size_t index) {
    if (index < arrayItemSelected.size()) SetActive(arrayItemSelected[index], true);
  };
  if (tab == "Workers") {
    highlight(0);
    ListTargets(_ArrayTargetHuman);
    // Clearing the saved flag as well as the HUD object keeps Start from lighting the badge again
    // in the next session. The other two tabs do the same for their groups.
    PlayerPrefSave::SetNotiUpgradeWorker(0);
    if (hud) SetActive(hud->notiWorker, false);
  } else if (tab == "Animals") {
    highlight(1);
    ListTargets(_ArrayTargetAnimal);
    PlayerPrefSave::SetNotiUpgradeAnimal(0);
    if (hud) SetActive(hud->notiAnimal, false);
  } else if (tab == "Machines") {
    highlight(2);
    ListTargets(_ArrayTargetMachine);
    PlayerPrefSave::SetNotiUpgradeMachine(0);
    if (hud) SetActive(hud->notiMachine, false);
  }
  // Checked after the tab's own badge went out. Opening Workers while the Animals badge is lit
  // therefore leaves the holder on.
  if (hud && !Shown(hud->notiMachine) && !Shown(hud->notiWorker) && !Shown(hud->notiAnimal))
    SetActive(hud->objNoti, false);
}

void PopupUpgrade::Reflect(Reflector& r) {
  GF_FIELD(r, prefItemUpgrade);
  GF_FIELD(r, contentScroll);
  GF_FIELD(r, _ArrayTargetHuman);
  GF_FIELD(r, _ArrayTargetAnimal);
  GF_FIELD(r, _ArrayTargetMachine);
  GF_FIELD(r, arrayItemSelected);
  GF_FIELD(r, canvasGroup);
}

// Only the name is required, since a null target is a legal entry that reads as locked. Problems
// name the list and a zero-based index, such as _ArrayTargetHuman[2].targetName for the third
// entry.
void PopupUpgrade::Validate(std::vector<FieldProblem>& problems) const {
  const std::pair<const char*, const std::vector<ArrayUpgrade>*> lists[] = {
      {"_ArrayTargetHuman", &_ArrayTargetHuman},
      {"_ArrayTargetAnimal", &_ArrayTargetAnimal},
      {"_ArrayTargetMachine", &_ArrayTargetMachine}};
  for (const auto& [name, list] : lists)
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].targetName.empty())
        problems.push_back({std::string(name) + "[" + std::to_string(i) + "].targetName",
                            "must name an upgrade target"});
}

GF_REGISTER_COMPONENT(PopupUpgrade);
GF_REGISTER_METHODS(PopupUpgrade,
                    { r.Method("ButtonSelectUpgrade", &PopupUpgrade::ButtonSelectUpgrade); });

}  // namespace gf
