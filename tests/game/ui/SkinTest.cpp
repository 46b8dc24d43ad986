/*
 * Taps the tiles of a skin popup and follows the result through the save, the tiles and the
 * character's model. A tap puts on an owned skin, pays for one with money or counts a video
 * towards it; the worn skin's index goes into PlayerPrefSave, and the tiles and the character are
 * brought in line with it. The save and the managers are shared static state, so a test writes its
 * saved values before Start() and changes them later only to imitate an outside change. The last
 * test checks that the lists in the first map's own content agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ModelRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ExcelLanguage.h"
#include "game/ui/ItemSkinCharacter.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/ui/PopupMainCharacter.h"
#include "game/ui/SkinController.h"
#include "game/world/GameState.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// Four skins as a new game has them: 0 worn, 1 for 500 money, 2 for three
// videos, 3 for 1200 money. The popup and the character are built inactive;
// Start() wakes them after the test has set up the save.
class SkinFixture : public FarmFixture {
 public:
  SkinFixture() {
    // These managers are not handed to the popup or its tiles below, so they have to be in the
    // scene before Start() wakes the popup.
    Create("Ads")->AddComponent<AdmobManager>();
    noti = &Create("Noti")->AddComponent<NotiManager>();
    auto& language = Create("Language")->AddComponent<LanguageManager>();
    language.Language = Content().Find<ExcelLanguage>("data/language");
    sound = &MakeAudio();

    // The number is a price in money for LockMoney but a count of videos for LockAds, so Chef
    // costs three videos and not 3 money.
    const std::vector<Skin> skins = {{"Classic", 0, TypeSkin::Selected, nullptr, "icon/a"},
                                     {"Farmer", 500, TypeSkin::LockMoney, nullptr, "icon/b"},
                                     {"Chef", 3, TypeSkin::LockAds, nullptr, "icon/c"},
                                     {"Royal", 1200, TypeSkin::LockMoney, nullptr, "icon/d"}};
    popup = Create("SkinPopup");
    popup->SetActive(false);
    popup->AddComponent<RectTransform>();
    auto& pm = popup->AddComponent<PopupMainCharacter>();
    SceneObject* stage = Create("Stage", popup);
    for (size_t i = 0; i < skins.size(); ++i) {
      Skin skin = skins[i];
      // emplace_back returns the stored pointer, so the same preview lands both in the fixture's
      // list and in the skin.
      skin.skinShow = previews.emplace_back(Create("Preview" + std::to_string(i), stage));
      pm.skins.push_back(skin);
      // Skins and tiles are matched by index, so both lists are filled in the same pass.
      pm.itemSkinCharacters.push_back(MakeTile(static_cast<int>(i)));
    }

    character = Create("Character");
    character->SetActive(false);
    body = &character->AddComponent<ModelRenderer>();
    body->model = "look0";
    skinController = &character->AddComponent<SkinController>();
    skinController->body = body;
    for (int i = 0; i < 4; ++i) {
      SceneObject* look = Create("Look" + std::to_string(i), character);
      auto& model = look->AddComponent<ModelRenderer>();
      model.model = "look" + std::to_string(i);
      // A look is only a holder for a model name; the character's body renderer is the one that
      // draws it, which is why the tests read body->model.
      model.SetEnabled(false);
      skinController->listSkin.push_back(look);
    }
  }

  ItemSkinCharacter* MakeTile(int i) {
    SceneObject* t = Create("Tile" + std::to_string(i), popup);
    t->AddComponent<RectTransform>();
    auto& tile = t->AddComponent<ItemSkinCharacter>();
    tile.imgBg = &t->AddComponent<Image>();
    // The first sprite is the background of a tile still for sale, the second that of the worn
    // skin.
    tile.sprBG = {"ui/rounded", "ui/panel"};
    SceneObject* icon = Create("Icon", t);
    icon->AddComponent<RectTransform>();
    tile.iconCharacter = &icon->AddComponent<Image>();
    SceneObject* price = Create("Price", t);
    price->AddComponent<RectTransform>();
    tile.txtPrice = &price->AddComponent<Text>();
    // Badge 0 marks the worn skin, 1 an owned one that is not worn, 2 one sold for money and 3 one
    // unlocked by videos.
    for (int b = 0; b < 4; ++b) tile.objIcon[static_cast<size_t>(b)] = Create("Badge", t);
    tiles.push_back(&tile);
    return &tile;
  }

  void Start() {
    popup->SetActive(true);
    character->SetActive(true);
    Frame();
  }

  // Which badge a tile shows, -1 for none, -2 for more than one.
  int Badge(int i) const {
    // The first active badge replaces -1 with its index and a second turns that into -2. A third
    // keeps -2, since the value is no longer -1.
    int shown = -1;
    for (int b = 0; b < 4; ++b)
      if (tiles[static_cast<size_t>(i)]->objIcon[static_cast<size_t>(b)]->activeSelf())
        shown = shown == -1 ? b : -2;
    return shown;
  }
  // Reads the tile's own copy of the state, which can lag behind the save until the tiles are
  // refreshed.
  TypeSkin State(int i) const { return tiles[static_cast<size_t>(i)]->skin.typeSkin; }
  const std::string& Label(int i) const { return tiles[static_cast<size_t>(i)]->txtPrice->text; }
  // Coded like Badge(): the index of the one active look, -1 for none, -2 for several.
  int ActiveLook() const {
    int active = -1;
    for (size_t i = 0; i < skinController->listSkin.size(); ++i)
      if (skinController->listSkin[i]->activeSelf())
        active = active == -1 ? static_cast<int>(i) : -2;
    return active;
  }

  SceneObject* popup = nullptr;
  SceneObject* character = nullptr;
  ModelRenderer* body = nullptr;
  SkinController* skinController = nullptr;
  NotiManager* noti = nullptr;
  AudioSource* sound = nullptr;
  std::vector<ItemSkinCharacter*> tiles;
  std::vector<SceneObject*> previews;
};

TEST(SkinTest, AFirstRunSavesEveryEditorStateAndDrawsEachTile) {
  SkinFixture f;
  f.Start();
  // States are saved as their names, under "skin" followed by the index. Nothing was saved before
  // Start(), so these come from the list in the fixture.
  const char* saved[] = {"Selected", "LockMoney", "LockAds", "LockMoney"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(PlayerPrefSave::Store().GetString("skin" + std::to_string(i)), saved[i]) << i;
  struct Case {
    int tile;
    int badge;
    const char* label;
    const char* background;
  };
  // The label is the price for a money skin, "Free" for a video skin and empty for the worn one.
  const Case cases[] = {{0, 0, "", "ui/panel"},
                        {1, 2, "500", "ui/rounded"},
                        {2, 3, "Free", "ui/rounded"},
                        {3, 2, "1200", "ui/rounded"}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.Badge(c.tile), c.badge) << "tile " << c.tile;
    EXPECT_EQ(f.Label(c.tile), c.label) << "tile " << c.tile;
    EXPECT_EQ(f.tiles[static_cast<size_t>(c.tile)]->imgBg->sprite, c.background) << c.tile;
  }
  EXPECT_EQ(f.tiles[2]->iconCharacter->sprite, "icon/c");
  EXPECT_TRUE(f.previews[0]->activeSelf());
  EXPECT_FALSE(f.previews[1]->activeSelf());
  EXPECT_EQ(f.ActiveLook(), 0);
}

TEST(SkinTest, SavedStatesWinOverTheEditorAndSkinCurrentIsWornAtStart) {
  SkinFixture f;
  // Skin 3 is left without a saved state, so it must keep the LockMoney it has in the list while
  // the other three follow the save.
  PlayerPrefSave::SaveTypeSkin(0, TypeSkin::Use);
  PlayerPrefSave::SaveTypeSkin(2, TypeSkin::Selected);
  PlayerPrefSave::SaveTypeSkin(1, TypeSkin::Use);
  // The worn skin is saved apart from the states, and this index decides which look and preview
  // are shown.
  PlayerPrefSave::SetSkinCurrent(2);
  f.Start();
  EXPECT_EQ(f.ActiveLook(), 2);
  EXPECT_EQ(f.body->model, "look2");
  EXPECT_EQ(f.State(2), TypeSkin::Selected);
  EXPECT_EQ(f.Badge(2), 0);
  EXPECT_EQ(f.State(1), TypeSkin::Use) << "bought before, so it is not for sale again";
  EXPECT_EQ(f.State(3), TypeSkin::LockMoney);
  EXPECT_TRUE(f.previews[2]->activeSelf());
  EXPECT_FALSE(f.previews[0]->activeSelf());
}

TEST(SkinTest, ASavedSkinCurrentOutsideTheListReadsAsTheFirstSkin) {
  SkinFixture f;
  PlayerPrefSave::SetSkinCurrent(9);
  // Opened before Start(), so that the one line about the bad index is caught; the valid indices
  // here are 0 to 3.
  ScopedLogCapture log;
  f.Start();
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_EQ(PlayerPrefSave::SkinCurrent(), 0);
  EXPECT_EQ(f.ActiveLook(), 0);
  EXPECT_EQ(f.State(0), TypeSkin::Selected);
}

TEST(SkinTest, AThreeVideoSkinUnlocksOnTheThirdVideo) {
  SkinFixture f;
  f.Start();
  for (int video = 1; video <= 2; ++video) {
    f.tiles[2]->Onclick();
    // Longer than the one-second delay of the refresh after a video, so the tile has been redrawn
    // before it is checked.
    f.Advance(1.2);
    EXPECT_EQ(PlayerPrefSave::GetCountUnlock(2), static_cast<float>(video));
    EXPECT_EQ(f.State(2), TypeSkin::LockAds) << "after video " << video;
    EXPECT_EQ(f.Label(2), "Free") << "after video " << video;
    EXPECT_EQ(PlayerPrefSave::SkinCurrent(), 0);
  }
  // No time passes after this tap: the reward, the change of skin and the redraw all have to
  // happen within Onclick().
  f.tiles[2]->Onclick();
  EXPECT_EQ(AdmobManager::instance->lastPlacement(), "skin");
  EXPECT_EQ(AdmobManager::instance->rewardsGranted(), 3);
  EXPECT_EQ(PlayerPrefSave::SkinCurrent(), 2);
  // A purchase with money plays this same clip, while putting on a skin already owned plays
  // "sfx/1".
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/4");
  EXPECT_EQ(f.State(2), TypeSkin::Selected);
  EXPECT_EQ(f.Label(2), "");
  EXPECT_EQ(f.State(0), TypeSkin::Use) << "the old skin is taken off";
  EXPECT_EQ(f.Badge(0), 1);
  EXPECT_EQ(f.ActiveLook(), 2);
  EXPECT_EQ(PlayerPrefSave::Store().GetString("skin2"), "Selected");
  EXPECT_EQ(PlayerPrefSave::Store().GetString("skin0"), "Use");
}

TEST(SkinTest, TilesAreRefreshedASecondAfterAVideo) {
  SkinFixture f;
  f.Start();
  // The first of three videos, so the tap itself changes neither the worn skin nor a lock.
  f.tiles[2]->Onclick();
  // Something else changes the worn skin in the meantime; only a refresh shows it.
  PlayerPrefSave::SetSkinCurrent(1);
  f.Advance(0.9);
  EXPECT_EQ(f.State(0), TypeSkin::Selected);
  // 0.9 s was too early and 1.1 s in total is late enough, which pins the refresh to about one
  // second after the tap.
  f.Advance(0.2);
  EXPECT_EQ(f.State(0), TypeSkin::Use);
  // Skin 1 was not bought, yet its tile shows it as worn: a refresh goes by the saved index of the
  // worn skin.
  EXPECT_EQ(f.State(1), TypeSkin::Selected);
}

TEST(SkinTest, MoneyBuysASkinOnlyWhenTheBalanceCoversThePrice) {
  struct Case {
    double balance;
    bool bought;
    double after;
  };
  // A balance equal to the price is enough and leaves 0; 499.5 must not be rounded up to 500; 800
  // leaves 300.
  const Case cases[] = {{500, true, 0}, {499.5, false, 499.5}, {800, true, 300}};
  for (const Case& c : cases) {
    SkinFixture f;
    PlayerPrefSave::SetMoney(c.balance);
    f.Start();
    // Counted before the tap, so that notices from start-up do not matter and only the increase is
    // checked.
    const int notices = f.noti->notiCount();
    f.tiles[1]->Onclick();
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), c.after) << c.balance;
    EXPECT_EQ(PlayerPrefSave::SkinCurrent(), c.bought ? 1 : 0) << c.balance;
    EXPECT_EQ(f.State(1), c.bought ? TypeSkin::Selected : TypeSkin::LockMoney) << c.balance;
    // A static total. The refused purchase expects 0 right after a case that spent 500, so a new
    // fixture has to begin with it cleared.
    EXPECT_DOUBLE_EQ(GameStats::moneyBought, c.bought ? 500.0 : 0.0) << c.balance;
    if (c.bought) {
      EXPECT_EQ(f.sound->lastOneShot(), "sfx/4");
      EXPECT_EQ(f.body->model, "look1");
    } else {
      EXPECT_EQ(f.noti->notiCount(), notices + 1);
      EXPECT_EQ(f.noti->lastNoti(), "Not enough money!");
      EXPECT_EQ(f.Label(1), "500");
    }
  }
}

TEST(SkinTest, AnOwnedSkinIsPutOnAndTappingTheWornOneOnlyRefreshes) {
  SkinFixture f;
  // Already owned, so the tap may neither charge the 1200 nor play the purchase sound.
  PlayerPrefSave::SaveTypeSkin(3, TypeSkin::Use);
  f.Start();
  f.tiles[3]->Onclick();
  EXPECT_EQ(PlayerPrefSave::SkinCurrent(), 3);
  EXPECT_EQ(f.sound->lastOneShot(), "sfx/1");
  EXPECT_EQ(f.ActiveLook(), 3);
  EXPECT_EQ(f.State(0), TypeSkin::Use);

  // The worn tile changes nothing itself, but its tap still redraws every tile.
  const double money = PlayerPrefSave::Money();
  const int sounds = f.sound->oneShotCount();
  // Changed behind the tiles' back: tile 3 still holds Selected, so its tap takes the path for the
  // worn skin. It must not write 3 into the save again, only redraw from the 0 found there.
  PlayerPrefSave::SetSkinCurrent(0);
  f.tiles[3]->Onclick();
  EXPECT_EQ(PlayerPrefSave::SkinCurrent(), 0);
  EXPECT_EQ(f.State(0), TypeSkin::Selected);
  EXPECT_EQ(f.State(3), TypeSkin::Use);
  EXPECT_EQ(f.ActiveLook(), 0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), money);
  EXPECT_EQ(f.sound->oneShotCount(), sounds);
}

// The first map: one model per skin on the player, tiles and skins in the
// same order, each tile's picture that of the model it puts on.
TEST(SkinContentTest, ThePopupAndThePlayerListTheSameSkinsInTheSameOrder) {
  SimFixture sim;
  sim.LoadScene(SceneIndex::kMap1);
  sim.Frame();
  auto* pm = sim.world().Find("HUD/SkinPopup")->GetComponent<PopupMainCharacter>();
  auto* sc = sim.world().Find("Player")->GetComponent<SkinController>();
  ASSERT_NE(pm, nullptr);
  ASSERT_NE(sc, nullptr);
  ASSERT_GE(pm->skins.size(), 4u);
  // Equal lengths let one index run through the skins, the tiles and the looks below without
  // leaving any of them.
  ASSERT_EQ(pm->itemSkinCharacters.size(), pm->skins.size());
  ASSERT_EQ(sc->listSkin.size(), pm->skins.size());
  bool threeVideos = false;
  bool forMoney = false;
  for (size_t i = 0; i < pm->skins.size(); ++i) {
    const Skin& s = pm->skins[i];
    const ModelRenderer* look = sc->listSkin[i]->GetComponent<ModelRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->enabled()) << "the look is worn by the player's own renderer";
    // The picture's name is built from the model's, so swapping two entries in only one of the
    // lists shows up here.
    EXPECT_EQ(s.icon, "icon/" + look->model) << i;
    EXPECT_EQ(pm->itemSkinCharacters[i]->id, static_cast<int>(i));
    // Collected over the whole loop, because it only matters that such a skin exists, not where it
    // stands in the list.
    threeVideos |= s.typeSkin == TypeSkin::LockAds && s.price == 3;
    forMoney |= s.typeSkin == TypeSkin::LockMoney;
  }
  EXPECT_TRUE(threeVideos);
  EXPECT_TRUE(forMoney);
  EXPECT_EQ(pm->skins[0].typeSkin, TypeSkin::Selected) << "a new player wears skin 0";
  EXPECT_EQ(sim.world().Find("Player")->GetComponent<ModelRenderer>()->model,
            sc->listSkin[0]->GetComponent<ModelRenderer>()->model);
}

}  // namespace
}  // namespace gf
