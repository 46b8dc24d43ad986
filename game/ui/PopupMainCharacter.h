#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/ui/ItemSkinCharacter.h"

namespace gf {

// The skin popup: the list of skins and one tile per skin, in the same order.
// When it first wakes it reads each skin's saved state (saving the editor
// state on a first run) and hands each tile its skin.
class PopupMainCharacter : public Component {
  GF_COMPONENT(PopupMainCharacter)

 public:
  std::vector<ItemSkinCharacter*> itemSkinCharacters;
  std::vector<Skin> skins;

  void Reflect(Reflector& r) override;
  // Prices finite and not negative, video prices whole and at least 1, as
  // many tiles as skins.
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace gf
