/*
 * Checks the upgrade popup: the rows of each tab, prices and captions, purchases by money and by
 * video, locked targets, badges and the pooling of rows. A tab press rebuilds the rows from the
 * upgrade list, the saved levels and the state of the targets. A purchase goes from a row's button
 * through UpgradeLevels to the save, then out as an UpgradeStats message, while the popup fades
 * for a moment. The fixture builds these parts by hand, and the saved state has to be set before
 * the first call of Popup(). The last two tests use the first map itself.
 */
#include "game/progression/PopupUpgrade.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStats.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SCR_Pool.h"
#include "game/progression/ItemUpgrade.h"
#include "game/progression/UpgradeLevels.h"
#include "game/rewards/AdmobManager.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ExcelLanguage.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NotiManager.h"
#include "game/ui/UIController.h"
#include "game/world/GameState.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

constexpr auto kSpeed = TypeActionUpgrade::Speed;
constexpr auto kStack = TypeActionUpgrade::Stack;

// Keeps the upgrade messages in order of arrival, so a test can check both their content and that
// no extra one was sent.
class UpgradeListener : public Component {
  GF_COMPONENT(UpgradeListener)

 public:
  std::vector<MessageUpgrade> messages;
  // The cast throws if the event carries another type, so a changed payload fails loudly.
  void On(const std::any& payload) { messages.push_back(std::any_cast<MessageUpgrade>(payload)); }
};

// Makes a money track whose index is the level and whose values run 1, 2, 3 and so on. Entry 0 is
// the level owned from the start: at level L the price asked is that of entry L + 1, so {0, 10,
// 20, 30} asks 10 first and tops out at level 3.
std::vector<InfoLevelUpgrade> Money(std::vector<float> prices) {
  std::vector<InfoLevelUpgrade> levels;
  for (size_t i = 0; i < prices.size(); ++i)
    levels.push_back({prices[i], TypeUpgrade::Money, static_cast<float>(i + 1)});
  return levels;
}

// A farm with the popup built as the HUD has it: the real row template, a
// language table, the notice and ad facades, and a HUD with the four badges.
// Targets: "Hen" (Speed 4 money levels 0/10/20/30, Stack 0 then a 2-video
// level), "Hand" (Speed only, 10 then 2.5), "Ghost" (both tracks) and "Mill"
// (Speed only).
class PopupFixture : public FarmFixture {
 public:
  PopupFixture() {
    GameStats::Reset();
    InfoUpgrade hen;
    hen.targetName = "Hen";
    hen.nameShow = "Hen house";
    hen.Icon = "icon/chicken";
    hen.totalLevelUpgradeSpeed = Money({0, 10, 20, 30});
    // For a video level the first number is how many videos it takes, here two, and not a sum of
    // money.
    hen.totalLevelUpgradeStack = {{0, TypeUpgrade::Money, 2}, {2, TypeUpgrade::Ads, 3}};
    InfoUpgrade hand;
    hand.targetName = "Hand";
    hand.nameShow = "Helper";
    hand.totalLevelUpgradeSpeed = Money({0, 10, 2.5f});
    InfoUpgrade ghost;
    ghost.targetName = "Ghost";
    ghost.totalLevelUpgradeSpeed = Money({0, 40});
    ghost.totalLevelUpgradeStack = Money({0, 40});
    InfoUpgrade mill;
    mill.targetName = "Mill";
    mill.totalLevelUpgradeSpeed = Money({0, 15});
    // The order matters to one test, which reaches Mill through back().
    for (const InfoUpgrade& info : {hen, hand, ghost, mill})
      upgrades().listInfoUpgrade.push_back(info);

    // Fills rows 0 to 17 so that lookups by index find something. The ones the tests read are then
    // renamed; "Capacity " and "Speed " end in a space because the level number is put right after
    // them.
    for (int i = 0; i < 18; ++i) table.data.push_back({i, "row" + std::to_string(i), "vni"});
    table.data[9].eng = "Free";
    table.data[14].eng = "No video";
    table.data[15].eng = "No money";
    table.data[16].eng = "Capacity ";
    table.data[17].eng = "Speed ";
    SceneObject* services = Create("Services");
    // Inactive until the components are in place and the language table is set, so that nothing
    // starts half wired.
    services->SetActive(false);
    services->AddComponent<LanguageManager>().Language = &table;
    noti = &services->AddComponent<NotiManager>();
    ads = &services->AddComponent<AdmobManager>();
    services->SetActive(true);

    SceneObject* hud = Create("HUD");
    hud->SetActive(false);
    ui = &hud->AddComponent<UIController>();
    // Walks over the addresses of the four badge fields to fill them in one loop. The badges start
    // hidden, so one that shows later was turned on by the popup.
    for (SceneObject** badge : {&ui->objNoti, &ui->notiWorker, &ui->notiAnimal, &ui->notiMachine}) {
      *badge = Create("Badge", hud);
      (*badge)->SetActive(false);
    }
    hud->SetActive(true);
    manager().uIController = ui;

    listener = &Create("Listener")->AddComponent<UpgradeListener>();
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::UpgradeStats, Observer::EventCallback::Of(listener, &UpgradeListener::On));

    hen_ = Create("HenHouse");
    hand_ = Create("Hand");
    ghost_ = Create("GhostShed");
    // An inactive target stands for a facility not yet unlocked.
    ghost_->SetActive(false);
    Frame();  // the game manager's start empties the pool
  }

  // The popup, activated once the test has set the saved state it starts from.
  PopupUpgrade& Popup() {
    // Built once; later calls return the same popup. Saved levels and badges set after the first
    // call miss its start.
    if (popup) return *popup;
    SceneObject* root = Create("Popup");
    // Stays inactive while the list, the row template, the highlights and the targets are filled
    // in, as its start reads them.
    root->SetActive(false);
    root->AddComponent<RectTransform>();
    group = &root->AddComponent<CanvasGroup>();
    base = &root->AddComponent<BaseUI>();
    popup = &root->AddComponent<PopupUpgrade>();
    SceneObject* content = Create("Content", root);
    content->AddComponent<RectTransform>();
    popup->contentScroll = &content->transform();
    popup->prefItemUpgrade = SimFixture::Content().FindPrefab("prefabs/item_upgrade");
    for (int i = 0; i < 3; ++i) {
      popup->arrayItemSelected.push_back(Create("Highlight", root));
      popup->arrayItemSelected.back()->SetActive(false);
    }
    // The order of these entries is the order of the rows, and the locked Ghost and Mill stand
    // between and before unlocked ones on purpose, so that sorting shows. Mill has no target
    // object at all, the other way of being locked.
    popup->_ArrayTargetHuman = {
        {"Ghost", ghost_}, {"Hen", hen_}, {"Mill", nullptr}, {"Hand", hand_}};
    popup->_ArrayTargetAnimal = {{"Hen", hen_}, {"Hand", hand_}};
    popup->_ArrayTargetMachine = {{"Mill", nullptr}};
    root->SetActive(true);
    Frame();
    base->ShowPopup();
    // Lets the opening fade finish, so that tests begin with a fully visible popup that takes
    // clicks.
    Advance(0.6);
    return *popup;
  }

  // Child order is the order on screen, which the tests on sorting rely on.
  std::vector<ItemUpgrade*> Rows() {
    std::vector<ItemUpgrade*> rows;
    for (Transform* t : popup->contentScroll->children())
      rows.push_back(t->gameObject().GetComponent<ItemUpgrade>());
    return rows;
  }
  // Finds a row by its present target, or null. Rows are reused between tabs, so a pointer kept
  // across a tab press may come to stand for another target.
  ItemUpgrade* Row(const std::string& target) {
    for (ItemUpgrade* row : Rows())
      if (row->info.targetName == target) return row;
    return nullptr;
  }
  // Walks a path such as "Speed/Max" down the direct children, one name at a time, and gives null
  // as soon as a name is not found. Should two children share a name, the later one is taken.
  static SceneObject* Part(ItemUpgrade* row, const std::string& path) {
    Transform* t = &row->transform();
    size_t start = 0;
    while (t && start <= path.size()) {
      const size_t slash = path.find('/', start);
      // For the last name slash is npos, and the oversized length simply takes the rest of the
      // path.
      const std::string name = path.substr(start, slash - start);
      Transform* next = nullptr;
      for (Transform* c : t->children())
        if (c->gameObject().name() == name) next = c;
      t = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return t ? &t->gameObject() : nullptr;
  }
  // A missing part counts as hidden. Only the part's own switch is read, so it can be true beneath
  // a hidden parent; the sections are checked separately for that.
  static bool Shown(ItemUpgrade* row, const std::string& path) {
    SceneObject* o = Part(row, path);
    return o && o->activeSelf();
  }
  // The assertions need a void function and leave only this helper, so after a failure the calling
  // test goes on.
  static void Click(ItemUpgrade* row, const std::string& path) {
    SceneObject* o = Part(row, path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->GetComponent<Button>(), nullptr) << path;
    o->GetComponent<Button>()->Click();
  }

  ExcelLanguage table;
  NotiManager* noti = nullptr;
  AdmobManager* ads = nullptr;
  UIController* ui = nullptr;
  UpgradeListener* listener = nullptr;
  PopupUpgrade* popup = nullptr;
  CanvasGroup* group = nullptr;
  BaseUI* base = nullptr;
  SceneObject* hen_ = nullptr;
  SceneObject* hand_ = nullptr;
  SceneObject* ghost_ = nullptr;
};

TEST(PopupUpgradeTest, EachSpeedLevelShowsItsNextPriceAndTheTopLevelShowsMaxWithoutButtons) {
  struct Case {
    int level;
    bool max;
    const char* price;
    const char* caption;
  };
  // Four entries: levels 0..3; the caption reads L + 1 even at the top.
  const Case cases[] = {
      {0, false, "10", "Speed 1"}, {2, false, "30", "Speed 3"}, {3, true, "", "Speed 4"}};
  for (const Case& c : cases) {
    PopupFixture f;
    // Each call raises the saved level by one. It must come before Popup() builds the rows.
    for (int i = 0; i < c.level; ++i) PlayerPrefSave::SaveLevelUpgrade("Hen", kSpeed);
    f.Popup().ButtonSelectUpgrade("Workers");
    ItemUpgrade* hen = f.Row("Hen");
    ASSERT_NE(hen, nullptr);
    EXPECT_EQ(hen->txtSpeed->text, c.caption) << c.level;
    EXPECT_EQ(f.Shown(hen, "Speed/Max"), c.max) << c.level;
    EXPECT_EQ(f.Shown(hen, "Speed/Money"), !c.max) << c.level;
    EXPECT_FALSE(f.Shown(hen, "Speed/Video")) << c.level;
    if (!c.max) {
      EXPECT_EQ(hen->txtMoneySpeed->text, c.price) << c.level;
    }
    EXPECT_EQ(hen->LevelSpeedCurrent, c.level);
    EXPECT_EQ(hen->LevelSpeedNext, c.level + 1);
  }
}

TEST(PopupUpgradeTest, PricesReadAsPlainShortDecimalsAndAnEmptyTrackHidesItsSection) {
  PopupFixture f;
  // Puts Hand at level 1, so the next price is 2.5, the one with a fraction.
  PlayerPrefSave::SaveLevelUpgrade("Hand", kSpeed);
  PlayerPrefSave::SaveLevelUpgrade("Mill", kSpeed);  // the top of Mill's two entries
  f.Popup().ButtonSelectUpgrade("Animals");
  ItemUpgrade* hand = f.Row("Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->txtMoneySpeed->text, "2.5");
  EXPECT_FALSE(f.Shown(hand, "Stack")) << "Hand has no Stack levels";
  EXPECT_TRUE(f.Shown(hand, "Speed"));
  EXPECT_EQ(hand->txtName->text, "Helper");

  // Mill needs a target here: without one its row would be locked, and a locked row hides the Max
  // mark.
  f.popup->_ArrayTargetMachine = {{"Mill", f.hen_}};
  f.popup->ButtonSelectUpgrade("Machines");
  ASSERT_NE(f.Row("Mill"), nullptr);
  EXPECT_TRUE(f.Shown(f.Row("Mill"), "Speed/Max"));
  // A third entry means that level 1 is no longer the top, so Max gives way to a price. The number
  // is large enough for default formatting to use an exponent, yet a float holds it exactly. The
  // tab is pressed again to rebuild the row.
  f.upgrades().listInfoUpgrade.back().totalLevelUpgradeSpeed.push_back(
      {12500000, TypeUpgrade::Money, 3});
  f.popup->ButtonSelectUpgrade("Machines");
  EXPECT_EQ(f.Row("Mill")->txtMoneySpeed->text, "12500000") << "no exponent, no grouping";
}

TEST(PopupUpgradeTest, ATwoVideoLevelAdvancesOnTheSecondVideoAndPostsOneMessage) {
  PopupFixture f;
  f.Popup().ButtonSelectUpgrade("Workers");
  ItemUpgrade* hen = f.Row("Hen");
  ASSERT_NE(hen, nullptr);
  ASSERT_TRUE(f.Shown(hen, "Stack/Video"));
  EXPECT_FALSE(f.Shown(hen, "Stack/Money"));
  EXPECT_EQ(hen->txtAdsStack->text, "Free");
  EXPECT_EQ(hen->txtStack->text, "Capacity 1");

  // The first of two videos is counted but buys nothing: no level, no message and no fade, and the
  // same offer stays up.
  f.Click(hen, "Stack/Video");
  EXPECT_EQ(f.ads->rewardsGranted(), 1);
  EXPECT_EQ(f.ads->lastPlacement(), "upgrade");
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hen"), kStack), 0);
  EXPECT_EQ(hen->txtAdsStack->text, "Free") << "still the same offer";
  EXPECT_TRUE(f.Shown(hen, "Stack/Video"));
  EXPECT_TRUE(f.listener->messages.empty());
  EXPECT_TRUE(f.group->interactable) << "no purchase yet";

  // The second video completes the price. The level, the message, the row and the fade must all
  // follow within this click, as no frame runs before the checks.
  f.Click(hen, "Stack/Video");
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hen"), kStack), 1);
  ASSERT_EQ(f.listener->messages.size(), 1u);
  EXPECT_EQ(f.listener->messages[0].targetName, "Hen");
  EXPECT_EQ(f.listener->messages[0].type, kStack);
  EXPECT_FALSE(f.listener->messages[0].isStart);
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hen"), kSpeed), 0) << "the other track";
  EXPECT_TRUE(f.Shown(hen, "Stack/Max")) << "two entries: the level bought is the top";
  EXPECT_EQ(hen->txtStack->text, "Capacity 2");
  EXPECT_FALSE(f.group->interactable) << "the popup steps aside for the camera";
  EXPECT_DOUBLE_EQ(GameStats::moneyBought, 0) << "videos cost no money";
  // One entry for two videos: the list counts levels, not the steps towards them.
  ASSERT_EQ(GameStats::upgradeTimes.size(), 1u);
  EXPECT_EQ(GameStats::upgradeTimes[0].first, "Hen Stack 1");
}

TEST(PopupUpgradeTest, LockedTargetsSinkBelowUnlockedOnesMaskedAndWithoutButtons) {
  PopupFixture f;
  PopupUpgrade& popup = f.Popup();
  // Ghost (inactive target) and Mill (no target) come first in the tab.
  popup.ButtonSelectUpgrade("Workers");
  std::vector<std::string> order;
  for (ItemUpgrade* row : f.Rows()) order.push_back(row->info.targetName);
  // Listed as Ghost, Hen, Mill, Hand. The unlocked pair moves up and the locked pair down, each
  // keeping its own order.
  EXPECT_EQ(order, (std::vector<std::string>{"Hen", "Hand", "Ghost", "Mill"}));

  for (const char* name : {"Ghost", "Mill"}) {
    ItemUpgrade* row = f.Row(name);
    EXPECT_EQ(row->txtSpeed->text, "??????") << name;
    // Mill has no Stack levels, but its text is masked like the rest; the hidden section is
    // checked further down.
    EXPECT_EQ(row->txtStack->text, "??????") << name;
    EXPECT_TRUE(row->objLock->activeSelf()) << name;
    EXPECT_TRUE(f.Shown(row, "Speed/Lock")) << name;
    for (const char* part : {"Speed/Video", "Speed/Money", "Speed/Max"})
      EXPECT_FALSE(f.Shown(row, part)) << name << " " << part;
  }
  EXPECT_TRUE(f.Shown(f.Row("Ghost"), "Stack/Lock"));
  EXPECT_FALSE(f.Shown(f.Row("Mill"), "Stack")) << "no Stack levels: no section, locked or not";
  for (const char* name : {"Hen", "Hand"}) {
    EXPECT_FALSE(f.Row(name)->objLock->activeSelf()) << name;
    EXPECT_FALSE(f.Shown(f.Row(name), "Speed/Lock")) << name;
  }

  // A locked row sells nothing, even if a click reaches it.
  PlayerPrefSave::SetMoney(500);
  // Calls the handler directly, since the button is hidden on a locked row.
  f.Row("Ghost")->BtnUpgradeMoney(ItemUpgrade::kSectionSpeed);
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Ghost"), kSpeed), 0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 500);

  // Once the facility is out, the same tab lists it in its own place.
  f.ghost_->SetActive(true);
  popup.ButtonSelectUpgrade("Workers");
  order.clear();
  for (ItemUpgrade* row : f.Rows()) order.push_back(row->info.targetName);
  // Ghost returns to the front, where the tab lists it. Mill is still locked and stays last, now
  // behind Hand.
  EXPECT_EQ(order, (std::vector<std::string>{"Ghost", "Hen", "Hand", "Mill"}));
  EXPECT_EQ(f.Row("Ghost")->txtSpeed->text, "Speed 1");
  EXPECT_FALSE(f.Row("Ghost")->objLock->activeSelf());
  EXPECT_FALSE(f.Shown(f.Row("Ghost"), "Stack/Lock"));
}

TEST(PopupUpgradeTest, OpeningATabClearsItsBadgeAndTheHolderOnlyWhenNoneRemains) {
  struct Case {
    const char* name;
    bool worker, animal, machine;  // pending before the popup starts
    const char* tab;
    bool holderAfter;
  };
  // The holder badge stands for the three groups together, so it goes out only with the last of
  // them. In the second case Animals is cleared while Workers keeps it lit; in the third the
  // opened tab had nothing pending, so nothing changes.
  const Case cases[] = {
      {"the last badge", false, true, false, "Animals", false},
      {"workers still pending", true, true, false, "Animals", true},
      {"another group's tab", false, false, true, "Workers", true},
      {"machines, the only one", false, false, true, "Machines", false},
  };
  for (const Case& c : cases) {
    PopupFixture f;
    // Saved before the popup is built, since its start turns these flags into badges.
    PlayerPrefSave::SetNotiUpgradeWorker(c.worker);
    PlayerPrefSave::SetNotiUpgradeAnimal(c.animal);
    PlayerPrefSave::SetNotiUpgradeMachine(c.machine);
    PopupUpgrade& popup = f.Popup();  // its start brings the saved badges back
    // Every case has at least one group pending, so the holder must show.
    EXPECT_TRUE(f.ui->objNoti->activeSelf()) << c.name;
    EXPECT_EQ(f.ui->notiWorker->activeSelf(), c.worker) << c.name;
    EXPECT_EQ(f.ui->notiAnimal->activeSelf(), c.animal) << c.name;
    EXPECT_EQ(f.ui->notiMachine->activeSelf(), c.machine) << c.name;

    popup.ButtonSelectUpgrade(c.tab);
    const std::string tab = c.tab;
    // A badge stays only if it was pending and its tab was not the one opened. The saved flags
    // below follow the same rule, or a cleared badge would return on the next start.
    EXPECT_EQ(f.ui->notiWorker->activeSelf(), c.worker && tab != "Workers") << c.name;
    EXPECT_EQ(f.ui->notiAnimal->activeSelf(), c.animal && tab != "Animals") << c.name;
    EXPECT_EQ(f.ui->notiMachine->activeSelf(), c.machine && tab != "Machines") << c.name;
    EXPECT_EQ(PlayerPrefSave::NotiUpgradeWorker(), c.worker && tab != "Workers") << c.name;
    EXPECT_EQ(PlayerPrefSave::NotiUpgradeAnimal(), c.animal && tab != "Animals") << c.name;
    EXPECT_EQ(PlayerPrefSave::NotiUpgradeMachine(), c.machine && tab != "Machines") << c.name;
    EXPECT_EQ(f.ui->objNoti->activeSelf(), c.holderAfter) << c.name;
    const int highlight = tab == "Workers" ? 0 : tab == "Animals" ? 1 : 2;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(popup.arrayItemSelected[i]->activeSelf(), i == highlight) << c.name << " " << i;
  }
}

TEST(PopupUpgradeTest, APurchaseHidesThePopupForTwoAndAHalfSecondsThenBringsItBack) {
  PopupFixture f;
  PlayerPrefSave::SetMoney(100);
  f.Popup().ButtonSelectUpgrade("Workers");
  f.Click(f.Row("Hen"), "Speed/Money");
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hen"), kSpeed), 1);
  // The first Speed level costs 10 of the 100.
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 90);
  EXPECT_DOUBLE_EQ(GameStats::moneyBought, 10);
  ASSERT_EQ(GameStats::upgradeTimes.size(), 1u);
  EXPECT_EQ(GameStats::upgradeTimes[0].first, "Hen Speed 1");
  EXPECT_EQ(f.Row("Hen")->txtMoneySpeed->text, "20") << "the row shows the next level at once";
  EXPECT_EQ(f.listener->messages.size(), 1u);

  // Counted from the purchase: faded out by 0.55 s, still away at 2.45 s, clickable again at 2.55
  // s and fully visible by 3.1 s. Clicks come back before the fade-in has finished.
  f.Advance(0.55);
  EXPECT_NEAR(f.group->alpha, 0, 1e-4);
  EXPECT_FALSE(f.group->interactable);
  // Hand costs 10 and 90 are left, so the price cannot be what stops this click; the group that
  // takes no input does.
  f.Click(f.Row("Hand"), "Speed/Money");
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hand"), kSpeed), 0) << "not clickable";
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 90);

  f.Advance(1.9);  // 2.45 s after the purchase
  EXPECT_FALSE(f.group->interactable);
  EXPECT_NEAR(f.group->alpha, 0, 1e-4);
  f.Advance(0.1);
  EXPECT_TRUE(f.group->interactable);
  f.Advance(0.55);
  EXPECT_NEAR(f.group->alpha, 1, 1e-4);
  f.Click(f.Row("Hand"), "Speed/Money");
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hand"), kSpeed), 1);
}

TEST(PopupUpgradeTest, APopupClosedWhileSteppedAsideStaysClosed) {
  PopupFixture f;
  PlayerPrefSave::SetMoney(100);
  f.Popup().ButtonSelectUpgrade("Workers");
  f.Click(f.Row("Hen"), "Speed/Money");
  // One second in, the popup is faded out and its return is still to come at 2.5 s.
  f.Advance(1.0);
  f.base->HidePopup();
  // Runs to 4 s after the purchase, past the planned return and its fade. The return must notice
  // that the popup was closed meanwhile.
  f.Advance(3.0);
  EXPECT_NEAR(f.group->alpha, 0, 1e-4);
  EXPECT_FALSE(f.group->interactable);
  EXPECT_FALSE(f.group->blocksRaycasts);
}

TEST(PopupUpgradeTest, WithoutEnoughMoneyANoticeGoesOutAndNothingChanges) {
  PopupFixture f;
  // Half a unit short of the price of 10, so rounding the balance up would wrongly allow the
  // purchase.
  PlayerPrefSave::SetMoney(9.5);
  f.Popup().ButtonSelectUpgrade("Workers");
  f.Click(f.Row("Hen"), "Speed/Money");
  EXPECT_EQ(f.noti->notiCount(), 1);
  EXPECT_EQ(f.noti->lastNoti(), "No money");
  EXPECT_EQ(UpgradeLevels::Level(*f.upgrades().Find("Hen"), kSpeed), 0);
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 9.5);
  EXPECT_TRUE(f.listener->messages.empty());
  EXPECT_DOUBLE_EQ(GameStats::moneyBought, 0);
  EXPECT_TRUE(GameStats::upgradeTimes.empty());
  // Longer than the fade, so a popup that stepped aside by mistake would be seen here.
  f.Advance(0.6);
  EXPECT_TRUE(f.group->interactable);
  EXPECT_NEAR(f.group->alpha, 1, 1e-4);
}

TEST(PopupUpgradeTest, AFreeDebugLevelIsNeitherPaidNorListed) {
  PopupFixture f;
  PlayerPrefSave::SetMoney(100);
  // The call reports Bought just as a paid purchase does, so the totals and the list have to be
  // kept apart from that result.
  ASSERT_EQ(UpgradeLevels::AdvanceFree(*f.upgrades().Find("Hen"), kSpeed), UpgradeResult::Bought);
  EXPECT_DOUBLE_EQ(GameStats::moneyBought, 0);
  EXPECT_TRUE(GameStats::upgradeTimes.empty());
  EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), 100);
}

TEST(PopupUpgradeTest, RowsComeBackFromThePoolAcrossTabSwitches) {
  PopupFixture f;
  PopupUpgrade& popup = f.Popup();
  // Grows, shrinks and empties the list. "Nowhere" is no known tab and must leave no rows, after
  // which four are needed again.
  const char* tabs[] = {"Workers", "Animals", "Workers", "Machines", "Nowhere", "Workers"};
  const size_t sizes[] = {4, 2, 4, 1, 0, 4};
  for (size_t i = 0; i < std::size(tabs); ++i) {
    popup.ButtonSelectUpgrade(tabs[i]);
    EXPECT_EQ(popup.contentScroll->childCount(), sizes[i]) << tabs[i];
    // Reused rows were switched off when they went back, so each must have been turned on again.
    for (Transform* row : popup.contentScroll->children())
      EXPECT_TRUE(row->gameObject().activeSelf()) << tabs[i];
  }
  // Counts the copies kept for this template. The tabs show 15 rows in turn, but the pool must
  // hold just the four of the longest one. Without an entry this stays 0 and the check fails.
  size_t copies = 0;
  for (const PoolEntry& entry : SCR_Pool::Entries())
    if (entry.template_ == popup.prefItemUpgrade) copies = entry.list.size();
  EXPECT_EQ(copies, 4u) << "as many rows as the longest tab, never more";
}

// The first map as shipped: the HUD's button opens the popup on its Workers
// tab, the badges sit on the tabs, and targets not yet unlocked are masked.
TEST(PopupUpgradeTest, TheHudButtonOpensTheWorkersTabOfTheFirstMap) {
  SimFixture sim;
  // Set before the scene loads, so that the HUD finds it in the save as after an earlier run.
  PlayerPrefSave::SetNotiUpgradeAnimal(1);
  sim.LoadScene(SceneIndex::kMap1);
  sim.Frame();
  SceneObject* button = sim.world().Find("HUD/UpgradeButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->activeInHierarchy());
  auto* hud = sim.world().Find("HUD")->GetComponent<UIController>();
  SceneObject* popupObject = sim.world().Find("HUD/UpgradePopup");
  ASSERT_NE(popupObject, nullptr);
  EXPECT_EQ(hud->notiAnimal, sim.world().Find("HUD/UpgradePopup/Panel/Tabs/Animals/Badge"));
  EXPECT_TRUE(hud->objNoti->activeSelf()) << "a pending badge from the save";
  EXPECT_TRUE(hud->notiAnimal->activeSelf());
  EXPECT_FALSE(hud->notiWorker->activeSelf());

  button->GetComponent<Button>()->Click();
  sim.Advance(0.6);
  EXPECT_TRUE(popupObject->GetComponent<BaseUI>()->shown());
  auto* popup = popupObject->GetComponent<PopupUpgrade>();
  EXPECT_TRUE(popup->arrayItemSelected[0]->activeSelf());
  std::vector<std::string> rows;
  for (Transform* t : popup->contentScroll->children()) {
    auto* item = t->gameObject().GetComponent<ItemUpgrade>();
    // Puts name and lock in one string, so a single comparison covers content, order and state.
    rows.push_back(item->info.targetName + (item->unlocked() ? "" : " locked"));
  }
  // On this save only the player is unlocked, and it comes first.
  EXPECT_EQ(rows, (std::vector<std::string>{"Player", "FarmStaff locked", "ShopStaff locked",
                                            "MachineStaff locked"}));
  EXPECT_TRUE(hud->objNoti->activeSelf()) << "the animal badge is still pending";

  // Clears the last pending badge, so the holder goes out with it.
  sim.world().Find("HUD/UpgradePopup/Panel/Tabs/Animals")->GetComponent<Button>()->Click();
  EXPECT_FALSE(hud->notiAnimal->activeSelf());
  EXPECT_FALSE(hud->objNoti->activeSelf());
  EXPECT_EQ(popup->contentScroll->childCount(), 2u);
}

// Rows sit inside the scrolling list across its width, the first at its
// top, and the list inside the panel, on portrait and landscape screens.
TEST(PopupUpgradeTest, RowsLieInsideTheListOnPortraitAndLandscapeScreens) {
  const Vec2 screens[] = {{540, 960}, {1080, 1920}, {960, 540}};
  for (const Vec2& screen : screens) {
    const std::string name = std::to_string(static_cast<int>(screen.x)) + "x" +
                             std::to_string(static_cast<int>(screen.y));
    SimFixture sim;
    // Set before the scene loads, so the layout is made for this size from the beginning.
    sim.engine().input().SetScreenSize(screen);
    sim.LoadScene(SceneIndex::kMap1);
    sim.Frame();
    sim.world().Find("HUD/UpgradeButton")->GetComponent<Button>()->Click();
    // The new rows need some frames to be laid out before their rectangles can be read.
    sim.Frames(3);
    const UiRect list = sim.world()
                            .Find("HUD/UpgradePopup/Panel/List")
                            ->GetComponent<RectTransform>()
                            ->screenRect();
    const UiRect panel =
        sim.world().Find("HUD/UpgradePopup/Panel")->GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(list.min.x, panel.min.x) << name;
    EXPECT_LE(list.max().x, panel.max().x) << name;
    EXPECT_GE(list.min.y, panel.min.y) << name;
    EXPECT_LE(list.max().y, panel.max().y) << name;
    auto* popup = sim.world().Find("HUD/UpgradePopup")->GetComponent<PopupUpgrade>();
    ASSERT_EQ(popup->contentScroll->childCount(), 4u) << name;
    // The bottom edge of the row above, beginning with the top of the list; y grows upwards. If
    // one row ends at 700, the next may start no higher than 700.5, the half unit allowing for
    // rounding.
    float lowest = list.max().y;
    for (Transform* t : popup->contentScroll->children()) {
      const UiRect row = t->gameObject().GetComponent<RectTransform>()->screenRect();
      EXPECT_GT(row.min.x, list.min.x) << name << ": a margin on the left";
      EXPECT_LT(row.max().x, list.max().x) << name << ": and on the right";
      EXPECT_LE(row.max().y, lowest + 0.5f) << name << ": rows go down in order without overlap";
      lowest = row.min.y;
    }
    const UiRect first =
        popup->contentScroll->GetChild(0)->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(first.max().y, list.max().y + 0.5f) << name;
    // Together with the line above, this holds the top of the first row between 40 below and 0.5
    // above the top of the list, so a list that opens scrolled down fails.
    EXPECT_GT(first.max().y, list.max().y - 40) << name << ": the first row starts at the top";
  }
}

}  // namespace
}  // namespace gf
