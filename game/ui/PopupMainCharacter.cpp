/*
 * Settles each skin's state between the editor's list and the player's save, then passes the skins
 * to their tiles. A saved state wins over the editor's; a skin with none saved writes its editor
 * state, so later runs find one. Index i means the same skin in the list, the tiles and the save,
 * so reordering the skins shifts what old saves refer to.
 */
#include "game/ui/PopupMainCharacter.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"

namespace gf {

void PopupMainCharacter::Awake() {
  const int count = static_cast<int>(skins.size());
  if (itemSkinCharacters.size() != skins.size())
    Log::Warning("PopupMainCharacter on '" + gameObject().Path() +
                 "': " + std::to_string(itemSkinCharacters.size()) + " tiles for " +
                 std::to_string(count) + " skins; the extra ones are left out");
  const int worn = PlayerPrefSave::SkinCurrent();
  // With 4 skins a saved 3 stands and a saved 4 becomes 0. An empty list leaves the save alone,
  // since 0 would name no skin either.
  if (count > 0 && worn >= count) {
    Log::Warning("SkinCurrent " + std::to_string(worn) + " names no skin (there are " +
                 std::to_string(count) + "); wearing skin 0");
    PlayerPrefSave::SetSkinCurrent(0);
  }
  for (int i = 0; i < count; ++i) {
    Skin& skin = skins[static_cast<size_t>(i)];
    if (PlayerPrefSave::CheckSaveSkin(i))
      skin.typeSkin = PlayerPrefSave::ConvertToEnumTypeSkin(i);
    else
      PlayerPrefSave::SaveTypeSkin(i, skin.typeSkin);
    // Skins beyond the last tile still load or save their state above; they only go without an
    // Init.
    if (static_cast<size_t>(i) < itemSkinCharacters.size())
      itemSkinCharacters[static_cast<size_t>(i)]->Init(skin, i);
  }
}

void PopupMainCharacter::Start() {
  // The saved states and SkinCurrent can disagree (an old or edited save);
  // one refresh at once makes the tiles and the character follow SkinCurrent.
  Observer::PostEvent(this, EventID::OnUpdateUISkin);
}

void PopupMainCharacter::Reflect(Reflector& r) {
  GF_FIELD(r, itemSkinCharacters);
  GF_FIELD(r, skins);
}

void PopupMainCharacter::Validate(std::vector<FieldProblem>& problems) const {
  if (itemSkinCharacters.size() != skins.size())
    problems.push_back({"itemSkinCharacters",
                        "needs one tile per skin (" + std::to_string(skins.size()) + " skins)"});
  for (size_t i = 0; i < skins.size(); ++i) {
    const Skin& s = skins[i];
    const std::string field = "skins[" + std::to_string(i) + "].price";
    // NaN < 0 is false, so the isfinite test is what catches NaN. The video rule is tried only on
    // prices that pass here, so a skin reports one price problem at most: for LockAds, 0 and 2.5
    // fail while 3 passes.
    if (!std::isfinite(s.price) || s.price < 0)
      problems.push_back({field, "must be a number of at least 0"});
    else if (s.typeSkin == TypeSkin::LockAds && (s.price < 1 || s.price != std::floor(s.price)))
      problems.push_back({field, "a video price must be a whole number of at least 1"});
  }
}

GF_REGISTER_COMPONENT(PopupMainCharacter);

}  // namespace gf
