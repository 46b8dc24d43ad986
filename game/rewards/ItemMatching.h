#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/ui/UiPointerHandler.h"

namespace gf {

class Image;
class SceneObject;

// One card of the matching mini-game, turned over by a click or a tap.
//
// Its back (objLock) and face (objUnlock) turn about the vertical axis: at 0
// degrees a side lies flat to the player, at 90 it is edge-on and unseen. A
// flip turns the showing side away in 0.3 s, then the other side in over
// 0.3 s; clicks are ignored while one runs.
class ItemMatching : public Component, public UiPointerHandler {
  GF_COMPONENT(ItemMatching)

 public:
  static constexpr float kHalfFlipSeconds = 0.3f;
  // The card shows its face this long after it is dealt, then closes.
  static constexpr double kPreviewSeconds = 1.0;
  static constexpr float kVanishSeconds = 0.5f;
  static constexpr float kBlushSeconds = 0.1f;

  SceneObject* objLock = nullptr;    // the back
  SceneObject* objUnlock = nullptr;  // the face; its spin component turns on when matched
  Image* imgIcon = nullptr;          // the face picture: cards match when these are the same

  bool isSelected = false;
  bool isComplete = false;
  bool isAction = false;

  void InitCard(const std::string& picture);
  // The sprite of the face picture ("" without one).
  const std::string& picture() const;

  // What a click does: nothing on a matched or turning card; a picked card
  // is put back, any other picked.
  void OnClick();
  void CardDeselect();
  // Turns a picked card back at once, cutting short a flip under way.
  void ForcedClose();
  void CardSame();
  void CardDifferent();

  bool HandlesPress() const override { return true; }
  bool HandlesClick() const override { return true; }
  void OnPointerClick(const UiPointerEvent& e) override;

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Start() override;

 private:
  void OpenCard();
  void CloseCard(bool deselectAtEnd);
  void SetAngles(float back, float face);

  SequenceHandle flip_;
};

}  // namespace gf
