/*
 * Checks the order panel: what it shows of an order, when it may be closed, and how collecting
 * pays and sends the truck away. The panel gets its lines through the UpdateUICarOder event and
 * its time left from the save, so some tests drive it without a truck. The payment tests go
 * through a whole delivery, because collecting also changes the truck, the saved order, the money
 * and the GameStats totals.
 */
#include "game/progression/PanelCarOder.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/CameraOverview.h"
#include "game/ui/NotiManager.h"
#include "tests/game/progression/CarOderFixture.h"

namespace gf {
namespace {

// A parked truck whose order is 4 units of product 0 (price 10) and 2 of
// product 1 (price 25), delivered and seen complete.
struct FullOrder : CarOderFixture {
  // Stalls come before the truck, which draws its order from them: 8 and 4 display slots give 4
  // and 2 units. The carrier limit of 10 leaves room for all six. Money starts at 100 so that a
  // payment shows as the difference.
  FullOrder() {
    PlayerPrefSave::SetMoney(100);
    MakeStall("Stall0", {-6, 0, 10}, 0, 8);
    MakeStall("Stall1", {0, 0, 10}, 1, 4);
    Frame();
    carrier().MaxProduct = 10;
    MakeTruck();
    Advance(6.2);
    Give(carrier(), 0, 4);
    Give(carrier(), 1, 2);
    StandAtTruck();
    Frames(3);
    Advance(1.0);  // four ticks fill it, the fifth sees it full
  }
};

TEST(PanelCarOderTest, CollectingPaysTheDeliveredUnitsWithTheBonusAndSendsTheTruckAway) {
  struct Case {
    const char* how;
    bool video;
    bool doubleMoney;
    double gain;
  };
  // The units are worth 4 x 10 + 2 x 25 = 90, and the bonus of 1.2 makes 108. The video pays three
  // times that, 324, and the boost twice, 216.
  const Case cases[] = {
      {"collect", false, false, 108},
      {"collect x3", true, false, 324},
      {"collect under the x2 boost", false, true, 216},
  };
  for (const Case& c : cases) {
    // The totals are static and would carry over from the previous case.
    GameStats::Reset();
    FullOrder f;
    // CollectReward needs this service; with it in place the reward arrives within the call, so
    // the money can be checked right after.
    SceneObject* ads = f.Create("Ads");
    ads->AddComponent<AdmobManager>();
    ASSERT_TRUE(f.truck->isComplete) << c.how;
    ASSERT_TRUE(f.panel->isComlete);
    EXPECT_FLOAT_EQ(f.panel->money, 108);
    EXPECT_EQ(f.panel->txtMoney->text, "108");
    // Switched on after the panel has shown 108. The boost is applied at payment, not in the
    // amount on the panel.
    f.manager().doubleMoney = c.doubleMoney;
    if (c.video)
      f.panel->CollectReward();
    else
      f.panel->Collect();
    EXPECT_NEAR(PlayerPrefSave::Money(), 100 + c.gain, 1e-3) << c.how;
    EXPECT_NEAR(GameStats::moneyRewarded, c.gain, 1e-3) << c.how;
    EXPECT_EQ(GameStats::truckOrdersCompleted, 1) << c.how;
    EXPECT_FALSE(f.panel->isComlete);
    EXPECT_FALSE(f.popup->shown());
    EXPECT_EQ(f.truck->currentStatus, StatusCarOder::PayOder);
    EXPECT_EQ(PlayerPrefSave::TotalOderCar(), 0);
    f.panel->Collect();  // a second press on the fading button pays nothing
    EXPECT_NEAR(PlayerPrefSave::Money(), 100 + c.gain, 1e-3) << c.how;
    f.Advance(2.6);
    EXPECT_EQ(f.truck->currentStatus, StatusCarOder::Off);
  }
}

TEST(PanelCarOderTest, TheSlotsMirrorTheOrder) {
  CarOderFixture f;
  std::vector<ItemOderCar> lines{{4, 3, 4}, {1, 0, 2}};
  // The payload must have exactly the type the receiver casts to, a pointer to const, hence the
  // cast. The event carries only the pointer, so lines has to outlive its use.
  Observer::EventDispatcher::Instance()->PostEvent(
      EventID::UpdateUICarOder, static_cast<const std::vector<ItemOderCar>*>(&lines));
  EXPECT_TRUE(f.panelSlots[0]->activeSelf());
  EXPECT_TRUE(f.panelSlots[1]->activeSelf());
  EXPECT_FALSE(f.panelSlots[2]->activeSelf());
  EXPECT_FALSE(f.panelSlots[3]->activeSelf());
  // The helpers reach into a slot by child position: 0 is the count text, 1 the icon, and 2 the
  // bar, whose first child is the fill. Reordering those children breaks them.
  auto count = [&](int slot) {
    return f.panelSlots[static_cast<size_t>(slot)]
        ->transform()
        .GetChild(0)
        ->gameObject()
        .GetComponent<Text>()
        ->text;
  };
  auto fill = [&](int slot) {
    return f.panelSlots[static_cast<size_t>(slot)]
        ->transform()
        .GetChild(2)
        ->GetChild(0)
        ->gameObject()
        .GetComponent<Image>()
        ->fillAmount;
  };
  auto icon = [&](int slot) {
    return f.panelSlots[static_cast<size_t>(slot)]
        ->transform()
        .GetChild(1)
        ->gameObject()
        .GetComponent<Image>()
        ->sprite;
  };
  EXPECT_EQ(count(0), "3/4");
  EXPECT_EQ(count(1), "0/2");
  EXPECT_FLOAT_EQ(fill(0), 0.75f);
  EXPECT_FLOAT_EQ(fill(1), 0);
  EXPECT_EQ(icon(0), "icon/p4");
  EXPECT_EQ(icon(1), "icon/p1");
  // Three units of product 4 at 6 with the bonus make 21.6. Product 1 adds nothing, as none of it
  // is delivered yet.
  EXPECT_NEAR(f.panel->money, 3 * 6 * 1.2, 1e-4) << "only delivered units count";
}

TEST(PanelCarOderTest, TheTimeLeftCountsFromTheOrdersCreation) {
  struct Case {
    double age;
    const char* text;
  };
  // The time left is 480 s less the age: 380 s, 60 s and 1 s. Zero parts are left out, which
  // leaves a trailing space after "1m", and an age past the end stops at "0s".
  const Case cases[] = {{100, "6m 20s"}, {420, "1m "}, {479, "1s"}, {600, "0s"}};
  for (const Case& c : cases) {
    CarOderFixture f;
    // No truck is built, as at 600 s it would drop the order before the panel could show it.
    f.StoreOder({{0, 0, 4}}, c.age);
    f.panel->OpenPopup();
    f.Frame();
    EXPECT_EQ(f.panel->txtTimeOut->text, c.text) << c.age;
    EXPECT_EQ(f.panel->txtTimeOut2->text, c.text) << c.age;
  }
}

TEST(PanelCarOderTest, TheBrowseFormClosesAndTheCollectionFormDoesNot) {
  CarOderFixture f;
  f.panel->OpenPopup();
  EXPECT_TRUE(f.popup->shown());
  EXPECT_TRUE(f.panel->btnClose->activeSelf());
  EXPECT_TRUE(f.panel->btnNotCollect->activeSelf());
  EXPECT_FALSE(f.panel->btnCollect->activeSelf());
  EXPECT_FALSE(f.panel->btnCollectReward->activeSelf());
  f.panel->HidePopup();
  EXPECT_FALSE(f.popup->shown());

  // Called directly, so the form can be tested without delivering an order.
  f.panel->CompleteOder();
  EXPECT_TRUE(f.popup->shown());
  EXPECT_FALSE(f.panel->btnClose->activeSelf());
  EXPECT_FALSE(f.panel->btnNotCollect->activeSelf());
  EXPECT_TRUE(f.panel->btnCollect->activeSelf());
  EXPECT_TRUE(f.panel->btnCollectReward->activeSelf());
  f.panel->HidePopup();
  EXPECT_TRUE(f.popup->shown()) << "closing is refused while the reward waits";

  // Hidden some other way (the back key), the HUD button brings the
  // collection form back rather than a browse form with no way to collect.
  f.popup->HidePopup();
  f.panel->OpenPopup();
  EXPECT_TRUE(f.popup->shown());
  EXPECT_TRUE(f.panel->btnCollect->activeSelf());
  EXPECT_FALSE(f.panel->btnClose->activeSelf());
}

TEST(PanelCarOderTest, TheCameraLooksAtTheTruckWhileOpenAndComesBackHoweverItCloses) {
  CarOderFixture f;
  SceneObject* o = f.Create("Overview");
  // Kept inactive while the component is added, so its fields are set before it comes to life.
  o->SetActive(false);
  SceneObject* rig = f.Create("Rig");
  rig->SetActive(false);
  auto& overview = o->AddComponent<CameraOverview>();
  overview.virtualCamera = rig;
  overview.posCameraFollow = &f.Create("Point")->transform();
  o->SetActive(true);
  f.MakeTruck();
  f.Frame();
  // Closing through the panel and hiding the popup directly must both give the camera back, and at
  // once: no time passes before the check. The second round also shows that the view can be opened
  // again.
  for (bool backKey : {false, true}) {
    f.panel->OpenPopup();
    f.Advance(1.5);
    EXPECT_TRUE(rig->activeSelf()) << "back key " << backKey;
    EXPECT_NEAR(overview.posCameraFollow->position().x, CarOderFixture::kParkX, 1e-3);
    if (backKey)
      f.popup->HidePopup();
    else
      f.panel->HidePopup();
    EXPECT_FALSE(rig->activeSelf()) << "back key " << backKey;
  }
}

TEST(PanelCarOderTest, WithoutTheVideoServiceNothingIsPaidAndTheFormStays) {
  GameStats::Reset();
  FullOrder f;
  // There is a notice manager but no AdmobManager, so the video cannot be granted. The order must
  // stay collectable, with one notice as the sole effect.
  SceneObject* n = f.Create("Noti");
  auto& noti = n->AddComponent<NotiManager>();
  ASSERT_TRUE(f.panel->isComlete);
  f.panel->CollectReward();
  EXPECT_EQ(PlayerPrefSave::Money(), 100);
  EXPECT_EQ(GameStats::truckOrdersCompleted, 0);
  EXPECT_TRUE(f.panel->isComlete);
  EXPECT_TRUE(f.popup->shown());
  EXPECT_EQ(f.truck->currentStatus, StatusCarOder::WaitOder);
  EXPECT_EQ(noti.notiCount(), 1);
}

}  // namespace
}  // namespace gf
