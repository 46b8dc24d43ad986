#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace gf {

class CanvasGroup;
class Prefab;
class SceneObject;
class Transform;

// The upgrade popup: three tabs ("Workers", "Animals", "Machines"), each a
// list of upgrade targets shown as pooled rows under contentScroll. Opening a
// tab clears that group's badge; the badge holder on the HUD goes when no
// group badge remains.
class PopupUpgrade : public Component {
  GF_COMPONENT(PopupUpgrade)

 public:
  // One entry of a tab: the catalogue target and the scene object whose
  // being active in the hierarchy means "unlocked" (null: locked, e.g. on a
  // map that lacks the facility).
  struct ArrayUpgrade {
    std::string targetName;
    SceneObject* target = nullptr;

    void Reflect(Reflector& r);
  };

  const Prefab* prefItemUpgrade = nullptr;
  Transform* contentScroll = nullptr;
  std::vector<ArrayUpgrade> _ArrayTargetHuman;
  std::vector<ArrayUpgrade> _ArrayTargetAnimal;
  std::vector<ArrayUpgrade> _ArrayTargetMachine;
  std::vector<SceneObject*> arrayItemSelected;  // highlights: 0 Workers, 1 Animals, 2 Machines
  CanvasGroup* canvasGroup = nullptr;           // this object's when unset

  // Returns every row to the pool and lists the named tab's targets (any
  // other name lists nothing). Unlocked targets first, each group in the
  // tab's order.
  void ButtonSelectUpgrade(const std::string& tab);

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ReturnRows();
  void ListTargets(const std::vector<ArrayUpgrade>& targets);

  std::set<std::string> reported_;  // tab entries without a catalogue entry, logged once
};

}  // namespace gf
