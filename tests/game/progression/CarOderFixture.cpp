/*
 * Sets up a world for tests of the truck and its orders. The constructor wires the HUD, the button
 * and the order panel and ties the clock to simulated time, and MakeTruck adds a truck with its
 * board. StoreOder writes an order straight into the saved preferences, and the Board readers
 * return what the truck's slots show.
 */
#include "tests/game/progression/CarOderFixture.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/TextForms.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefSave.h"
#include "game/world/GameStateManager.h"

namespace gf {

CarOderFixture::CarOderFixture() {
  GameStateManager::LoadMain();
  GameStateManager::Map1();
  const DateTime start = Start();
  // The clock moves only as simulated time does, so deadlines can be tested without real waiting.
  // The start is copied into the function, which therefore holds no pointer to the fixture.
  Clock::SetSource([start] { return start.AddSeconds(Time::time()); });
  // A fixed seed makes the random choices the same in every run.
  Random::InitState(1);
  products().listProduct[0].price = 10;
  products().listProduct[1].price = 25;
  // Two more products are copied from the first, at prices 3 and 6, so the catalogue has several
  // different prices.
  for (float price : {3.f, 6.f}) {
    ItemProduct extra = products().listProduct[0];
    extra.name = "extra";
    extra.price = price;
    products().listProduct.push_back(extra);
  }
  // Each icon carries its product's index, such as icon/p3 for product 3, so a sprite name tells
  // which product a slot shows.
  for (size_t i = 0; i < products().listProduct.size(); ++i)
    products().listProduct[i].icon = "icon/p" + std::to_string(i);

  SceneObject* h = Create("HUD");
  // The HUD stays inactive until the panel, the button and the manager's link are set, and is then
  // switched on and given a frame.
  h->SetActive(false);
  hud = &h->AddComponent<UIController>();
  truckButton = Create("CarOderButton", h);
  truckButton->SetActive(false);
  SceneObject* p = Create("CarOderPanel", h);
  p->AddComponent<CanvasGroup>();
  popup = &p->AddComponent<BaseUI>();
  panel = &p->AddComponent<PanelCarOder>();
  panel->popup = popup;
  auto text = [&](const std::string& name, SceneObject* parent) {
    return &Create(name, parent)->AddComponent<Text>();
  };
  panel->txtTimeOut = text("Time", p);
  panel->txtTimeOut2 = text("Time2", p);
  panel->txtMoney = text("Money", p);
  panel->btnClose = Create("Close", p);
  panel->btnCollect = Create("Collect", p);
  panel->btnNotCollect = Create("NotCollect", p);
  panel->btnCollectReward = Create("CollectX3", p);
  for (int i = 0; i < 4; ++i) {
    SceneObject* slot = Create("Slot" + std::to_string(i), p);
    // The children are Count, Icon and Bar in this order, unlike the truck's board, where the icon
    // comes first.
    text("Count", slot);
    Create("Icon", slot)->AddComponent<Image>();
    Create("Fill", Create("Bar", slot))->AddComponent<Image>();
    panel->ItemUIMaterial.push_back(slot);
    panelSlots.push_back(slot);
  }
  hud->btnCarOder = truckButton;
  hud->panelCarOder = panel;
  manager().uIController = hud;
  h->SetActive(true);
  Frame();
}

CarOderFixture::~CarOderFixture() {
  // The clock source is global and would otherwise carry on into the next test.
  Clock::Reset();
}

CarOder& CarOderFixture::MakeTruck() {
  SceneObject* o = Create("Truck");
  // Kept inactive until every field is filled, so the truck does not start half wired.
  o->SetActive(false);
  o->transform().SetPosition({kParkX, 0, 0});
  auto& area = o->AddComponent<Collider>();
  area.isTrigger = true;
  area.size = {4, 2, 4};
  truck = &o->AddComponent<CarOder>();
  truck->modelCar = Create("Model", o);
  SceneObject* wait = Create("PosWait", o);
  SceneObject* out = Create("PosOut", o);
  // The way out lies 20 units along x from the truck, while PosWait stays at its origin.
  out->transform().SetLocalPosition({20, 0, 0});
  truck->posWait = &wait->transform();
  truck->posOut = &out->transform();
  truck->rotateArrive = 270;
  truck->rotateOut = 90;
  truck->objUI = Create("Board", o);
  for (int i = 0; i < 4; ++i) {
    SceneObject* slot = Create("Slot" + std::to_string(i), truck->objUI);
    // Icon is child 0 and Count child 1, and BoardIcon and BoardCount rely on that order.
    Create("Icon", slot)->AddComponent<Image>();
    Create("Count", slot)->AddComponent<Text>();
    truck->ItemUIMaterial.push_back(slot);
  }
  o->SetActive(true);
  return *truck;
}

// Needs a truck to exist. The frame completes the removal, and a reference returned by MakeTruck
// is no longer valid after it.
void CarOderFixture::DestroyTruck() {
  world().Destroy(&truck->gameObject());
  truck = nullptr;
  Frame();
}

// Needs a truck and a slot from 0 to 3.
std::string CarOderFixture::BoardCount(int slot) const {
  return truck->ItemUIMaterial[static_cast<size_t>(slot)]
      ->transform()
      .GetChild(1)
      ->gameObject()
      .GetComponent<Text>()
      ->text;
}

std::string CarOderFixture::BoardIcon(int slot) const {
  return truck->ItemUIMaterial[static_cast<size_t>(slot)]
      ->transform()
      .GetChild(0)
      ->gameObject()
      .GetComponent<Image>()
      ->sprite;
}

// Writes only the saved values and leaves a truck or panel that already exists untouched.
void CarOderFixture::StoreOder(const std::vector<ItemOderCar>& lines, double secondsAgo) {
  PlayerPrefSave::SetUnlockCarOder(1);
  PlayerPrefSave::SetTotalOderCar(static_cast<int>(lines.size()));
  // The start is dated back from the fixture's clock: with secondsAgo 30 the order looks half a
  // minute old.
  PlayerPrefSave::SetTimeStartCarOder(
      TextForms::FormatDateTime(Clock::Now().AddSeconds(-secondsAgo)));
  for (size_t i = 0; i < lines.size(); ++i)
    PlayerPrefSave::SetOder(static_cast<int>(i), lines[i].idProduct, lines[i].totalCurrent,
                            lines[i].totalNeed);
}

}  // namespace gf
