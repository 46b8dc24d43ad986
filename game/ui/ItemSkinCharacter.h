#pragma once

#include <any>
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/ui/TypeSkin.h"

namespace gf {

class Image;
class SceneObject;
class Text;

// One character skin as the skin popup lists it.
struct Skin {
  std::string name;  // display name; the rules never read it
  // Money for LockMoney, a whole number of videos for LockAds.
  float price = 0;
  TypeSkin typeSkin = TypeSkin::LockMoney;  // the state of a new game
  SceneObject* skinShow = nullptr;          // the preview, shown while worn; optional
  std::string icon;                         // the tile's sprite

  void Reflect(Reflector& r);
};

// One tile of the skin popup: draws its skin's state, and buys or puts on the
// skin when tapped. Every tile re-reads its state on OnUpdateUISkin, so the
// worn skin moves from tile to tile through SkinCurrent alone.
class ItemSkinCharacter : public Component {
  GF_COMPONENT(ItemSkinCharacter)

 public:
  static constexpr double kRefreshAfterVideo = 1.0;  // seconds

  int id = 0;
  Skin skin;
  Text* txtPrice = nullptr;
  Image* imgBg = nullptr;
  Image* iconCharacter = nullptr;
  std::array<std::string, 2> sprBG;       // 0 normal, 1 worn
  std::array<SceneObject*, 4> objIcon{};  // one badge per TypeSkin value

  // Takes the skin (its state already read from the save) and draws the tile.
  void Init(const Skin& newSkin, int newId);
  void Onclick();
  void OnChangeStatus(const std::any& payload);
  void UpdateUI();
  void DelayUpdateStatus();

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnVideoWatched();
  void BuyWithMoney();
};

}  // namespace gf
