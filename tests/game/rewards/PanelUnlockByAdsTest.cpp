/*
 * Checks the panel that lets a player without money unlock a pad by watching a video. A pad, or
 * Offer in its place, posts OnRewardUnlockByAds with an action; the panel keeps the action, shows
 * its popup and takes control from the player through OffControl. ButtonAds goes through the ad
 * facade, runs the kept action once and gives control back, while onClose drops the action. The
 * tests follow this path, then repeat it with a part missing or a wrong payload, and end on the
 * first map.
 */
#include "game/rewards/PanelUnlockByAds.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/MessageUnlockByAds.h"
#include "game/core/PlayerPrefSave.h"
#include "game/progression/UnlockItem.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/NotiManager.h"
#include "game/world/GameState.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// The panel on a plain canvas, an ad facade, and a pad (price 50) in front of
// a hidden facility, with the player off to the side and no money.
class PanelFixture : public FarmFixture {
 public:
  PanelFixture() {
    // With no money the pad cannot collect its price of 50, which is what brings up the offer.
    PlayerPrefSave::SetMoney(0);
    ads = &Create("Ads")->AddComponent<AdmobManager>();

    SceneObject* o = Create("UnlockByAdsPanel");
    o->SetActive(false);
    o->AddComponent<RectTransform>();
    o->AddComponent<CanvasGroup>();
    ui = &o->AddComponent<BaseUI>();
    SceneObject* b = Create("Watch", o);
    b->AddComponent<RectTransform>();
    watch = &b->AddComponent<Button>();
    panel = &o->AddComponent<PanelUnlockByAds>();
    panel->btnReward = watch;
    o->SetActive(true);

    facility = Create("Facility");
    facility->SetActive(false);
    SceneObject* z = Create("ZoneTest");
    z->SetActive(false);
    auto& c = z->AddComponent<Collider>();
    c.isTrigger = true;
    c.size = {2, 2, 2};
    zone = &z->AddComponent<UnlockItem>();
    zone->price = 50;
    zone->objUnlock = facility;
    zone->objLock = Create("Pad", z);
    z->SetActive(true);
    Frame();
  }
  // Raises the offer as the game does, through the pad's own payment. Offer skips the pad and
  // posts the event itself.
  void StandOnPad() {
    PutPlayer({0, 0, 0});
    Frames(2);
    Advance(0.15);  // the first payment tick finds no money
  }
  // The action stands in for the unlock, so a test can count its runs without using the pad.
  void Offer(std::function<void()> action) {
    Observer::EventDispatcher::Instance()->PostEvent(EventID::OnRewardUnlockByAds,
                                                     MessageUnlockByAds{std::move(action)});
  }
  bool OffControl() { return manager().OffControl; }

  AdmobManager* ads = nullptr;
  BaseUI* ui = nullptr;
  Button* watch = nullptr;
  PanelUnlockByAds* panel = nullptr;
  SceneObject* facility = nullptr;
  UnlockItem* zone = nullptr;
};

TEST(PanelUnlockByAdsTest, APadWithNoMoneyShowsThePanelAndTheVideoUnlocksItOnce) {
  PanelFixture f;
  ASSERT_FALSE(f.ui->shown());
  f.StandOnPad();
  EXPECT_TRUE(f.ui->shown());
  EXPECT_TRUE(f.OffControl());
  EXPECT_FALSE(f.zone->unlocked());
  f.Advance(0.6);  // the fade-in ends and the button reacts
  // This goes through the button and so needs the wait above; tests that call ButtonAds directly
  // do not.
  f.watch->Click();
  EXPECT_EQ(f.ads->lastPlacement(), "unlock by ads");
  EXPECT_TRUE(f.zone->unlocked());
  EXPECT_TRUE(f.facility->activeSelf());
  EXPECT_EQ(PlayerPrefSave::TotalItemUnlocked(), 1);
  EXPECT_FALSE(f.ui->shown());
  EXPECT_FALSE(f.OffControl());
  f.panel->ButtonAds();  // a second video has no offer to complete
  EXPECT_EQ(PlayerPrefSave::TotalItemUnlocked(), 1);
}

TEST(PanelUnlockByAdsTest, ANewerOfferReplacesTheKeptActionAndOnlyItRuns) {
  PanelFixture f;
  int first = 0, second = 0;
  f.Offer([&] { ++first; });
  f.Offer([&] { ++second; });
  EXPECT_TRUE(f.ui->shown());
  // Two videos follow two offers. The first runs the newer action and clears it, so the second
  // finds nothing to run; the older one was replaced, not queued, and its count stays 0.
  f.panel->ButtonAds();
  f.panel->ButtonAds();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(f.ui->shown());
  EXPECT_FALSE(f.OffControl());
}

TEST(PanelUnlockByAdsTest, ClosingGivesControlBackAndLeavesThePadLocked) {
  PanelFixture f;
  f.StandOnPad();
  ASSERT_TRUE(f.OffControl());
  // The close control makes two calls, this one for the offer and the control flag and the next
  // for the popup, so the test makes both.
  f.panel->onClose();
  f.ui->HidePopup();  // bound beside onClose on the close control
  EXPECT_FALSE(f.OffControl());
  EXPECT_FALSE(f.zone->unlocked());
  // If the action were still kept, this call would unlock the pad with no offer on screen.
  f.panel->ButtonAds();
  EXPECT_FALSE(f.zone->unlocked()) << "a closed panel keeps no offer";
  f.Advance(2);
  EXPECT_FALSE(f.zone->unlocked());
  EXPECT_EQ(PlayerPrefSave::TotalItemUnlocked(), 0);
}

TEST(PanelUnlockByAdsTest, WithoutTheAdFacadeTheWatchButtonDoesNothing) {
  PanelFixture f;
  f.world().Destroy(&f.ads->gameObject());
  f.Frame();
  ASSERT_EQ(AdmobManager::instance, nullptr);
  f.StandOnPad();
  f.panel->ButtonAds();
  EXPECT_FALSE(f.zone->unlocked());
  EXPECT_TRUE(f.ui->shown());
  EXPECT_TRUE(f.OffControl());
}

TEST(PanelUnlockByAdsTest, AnOfferOfTheWrongKindIsIgnored) {
  PanelFixture f;
  // PostEvent accepts payloads of different types, so a wrong one does reach the panel, which must
  // check it before it shows anything or takes control.
  Observer::EventDispatcher::Instance()->PostEvent(EventID::OnRewardUnlockByAds,
                                                   std::string("unlock"));
  EXPECT_FALSE(f.ui->shown());
  EXPECT_FALSE(f.OffControl());
}

TEST(PanelUnlockByAdsTest, APanelWithoutItsPopupLeavesThePlayerInControl) {
  FarmFixture f;
  // This object has no BaseUI. Taking control here would leave the player stuck, with no popup to
  // close.
  auto& panel = f.Create("Bare")->AddComponent<PanelUnlockByAds>();
  f.Frame();
  int runs = 0;
  Observer::EventDispatcher::Instance()->PostEvent(EventID::OnRewardUnlockByAds,
                                                   MessageUnlockByAds{[&] { ++runs; }});
  EXPECT_FALSE(f.manager().OffControl);
  EXPECT_FALSE(panel._completeAds);
  EXPECT_EQ(runs, 0);
}

// The first map as shipped: a pad with no money brings up the panel, and its
// watch button finishes the unlock.
TEST(PanelUnlockByAdsTest, OnTheFirstMapAPadWithNoMoneyBringsUpThePanel) {
  SimFixture sim;
  sim.LoadScene(SceneIndex::kMap1);
  sim.Create("Ads")->AddComponent<AdmobManager>();  // lives in the start-up scene
  sim.Frame();
  PlayerPrefSave::SetMoney(0);
  SceneObject* panel = sim.world().Find("HUD/UnlockByAdsPanel");
  ASSERT_NE(panel, nullptr);
  auto* ui = panel->GetComponent<BaseUI>();
  auto* offer = panel->GetComponent<PanelUnlockByAds>();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(offer, nullptr);
  ASSERT_NE(offer->btnReward, nullptr);
  // The first pad the map offers, and the player on it.
  UnlockItem* pad = nullptr;
  std::vector<UnlockItem*> zones;
  for (SceneObject* root : sim.world().roots())
    root->GetComponentsInChildren(zones, /*includeInactive=*/false);
  for (UnlockItem* z : zones)
    if (!z->unlocked() && z->gameObject().activeInHierarchy()) {
      pad = z;
      break;
    }
  ASSERT_NE(pad, nullptr);
  SceneObject* player = sim.world().FindWithTag("MainPlayer");
  ASSERT_NE(player, nullptr);
  Collider* trigger = pad->GetComponent<Collider>();
  ASSERT_NE(trigger, nullptr);
  // TransformPoint gives the trigger's centre in world space, and taking off its height brings the
  // player down to the pad's base. A centre of (0, 1, 0) on an unscaled pad at (5, 0, 3) gives (5,
  // 0, 3).
  player->transform().SetPosition(pad->transform().TransformPoint(trigger->center) -
                                  Vec3(0, trigger->center.y, 0));
  sim.Advance(0.5);
  EXPECT_TRUE(ui->shown()) << pad->gameObject().Path();
  sim.Advance(0.6);
  offer->btnReward->Click();
  EXPECT_TRUE(pad->unlocked()) << pad->gameObject().Path();
  EXPECT_FALSE(ui->shown());
}

}  // namespace
}  // namespace gf
