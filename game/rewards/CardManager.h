#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timing/Subscription.h"

namespace gf {

class BaseUI;
class DataCard;
class DataLevelMatch;
class ItemMatching;
class Prefab;
class SceneObject;
class Text;
class Transform;

// The card-matching mini-game, one per mini-game scene. It deals the saved
// level's pairs face down into that level's container, compares the picked
// cards two by two 0.6 s after a second one is picked, and on a cleared board
// opens the win popup: home or next pays the level's reward, a video first
// doubles it and pays the doubled reward at once.
class CardManager : public Component {
  GF_COMPONENT(CardManager)

 public:
  static inline CardManager* instance = nullptr;
  static constexpr double kCompareSeconds = 0.6;

  std::vector<Transform*> listParent;  // one card container per level
  Transform* parentCard = nullptr;     // the container in play
  const DataCard* dataCard = nullptr;
  std::vector<std::string> tempDataCard;   // faces still free while dealing
  std::vector<std::string> temp2DataCard;  // faces dealt, in order
  const DataLevelMatch* dataLevel = nullptr;
  const Prefab* itemMatching = nullptr;  // the card template
  std::vector<ItemMatching*> TotalCardCurrent;
  std::vector<ItemMatching*> listCardSelect;
  bool isCheck = false;
  SceneObject* iconChar = nullptr;
  BaseUI* popupWin = nullptr;
  Text* txtReward = nullptr;
  SceneObject* btnAds = nullptr;
  SceneObject* btnHome = nullptr;
  SceneObject* btnNext = nullptr;
  SceneObject* btnBack = nullptr;
  float reward = 0;
  SceneObject* fx = nullptr;
  Text* txtMoney = nullptr;
  Text* txtLevel = nullptr;  // "Level n", optional
  Subscription disposable;
  int timePlayMiniGame = 0;

  void SelectCard(ItemMatching& card);
  void RemoveCard(ItemMatching& card);
  void ButtonAds();
  void ButtonHome(bool isWin);
  void ButtonNext();
  // The device's back key with no popup up: the play screen's back button.
  void OnBackKey();

  // Adds to the saved balance (no boost applies here) and shows it as the
  // map's HUD does.
  void ChangeMoney(float amount);

  // The level being played (the saved one, kept within the level list).
  int level() const { return level_; }
  bool won() const { return won_; }

  void Reflect(Reflector& r) override;
  void Validate(std::vector<FieldProblem>& problems) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Deal(int pairs);
  ItemMatching* MakeCard(const std::string& face);
  void Compare();
  void CheckWin();
  // Pays the reward through home or next once, however often they are pressed.
  void PayWin();
  void ShowReward();
  int LevelCount() const;
  bool Leaving() const;

  int level_ = 0;
  bool won_ = false;
  bool winPaid_ = false;
  Subscription playClock_;
};

}  // namespace gf
