/*
 * Builds the base farm that the shop, tree and animal fixtures extend. The constructor fills the
 * product and upgrade catalogues first, then hands their addresses to the game manager, gives it
 * the player and activates it, and ends with a frame so that tests begin with a running scene. The
 * builders add piles, carriers and audio to the same world, and the catalogues stay editable
 * through their accessors because the manager points at the fixture's own members.
 */
#include "tests/game/support/FarmFixture.h"

#include "game/ui/AudioManager.h"

namespace gf {

FarmFixture::FarmFixture() {
  engine().physics().SetGroundPlane(0);
  for (const char* name : {"A", "B", "C"}) {
    // The lambda copies a pointer to a string literal, so the name is still valid when the prefab
    // is instantiated long after the loop.
    auto unit = std::make_unique<Prefab>([name](World& w, Transform* parent, std::string&) {
      return w.CreateObject(std::string("unit ") + name, parent);
    });
    ItemProduct item;
    item.name = name;
    item.price = 2;
    // The catalogue holds a plain pointer, while units_ owns the prefab. The address survives the
    // move below and any growth of the vector, because the prefab itself stays on the heap.
    item.obj = unit.get();
    products_.listProduct.push_back(item);
    units_.push_back(std::move(unit));
  }
  products_.listProduct[1].price = 1.5f;
  products_.listProduct[2].price = 4;
  // The position in the list is the level: a player at level 0 carries 4, at level 1 carries 6 and
  // at level 2 carries 8, each entry costing 10.
  InfoUpgrade carry;
  carry.targetName = "Player";
  for (float v : {4.f, 6.f, 8.f})
    carry.totalLevelUpgradeStack.push_back({10, TypeUpgrade::Money, v});
  upgrades_.listInfoUpgrade.push_back(carry);
  InfoUpgrade juicer;
  juicer.targetName = "Juicer";
  for (float v : {3.f, 2.5f}) juicer.totalLevelUpgradeSpeed.push_back({50, TypeUpgrade::Money, v});
  for (float v : {4.f, 6.f}) juicer.totalLevelUpgradeStack.push_back({50, TypeUpgrade::Money, v});
  upgrades_.listInfoUpgrade.push_back(juicer);

  SceneObject* gm = Create("GameManager");
  // Kept inactive until the catalogues and the player are assigned, so the manager does not wake
  // with empty pointers.
  gm->SetActive(false);
  manager_ = &gm->AddComponent<GameManager>();
  manager_->DataProduct = &products_;
  manager_->dataUpgrade = &upgrades_;

  player_ = Create("Player");
  player_->SetTag("MainPlayer");
  player_->AddComponent<CharacterMover>();
  SceneObject* anchor = Create("Stack", player_);
  anchor->transform().SetLocalPosition({0, 1.5f, 0});
  carrier_ = &player_->AddComponent<CarrierController>();
  carrier_->posProduct = &anchor->transform();
  carrier_->typeCarrier = TypeCarrier::MainPlayer;
  manager_->player = player_;
  gm->SetActive(true);
  // Far from the origin, so the capsule does not start inside a zone that a test builds near
  // there.
  PutPlayer({-50, 0, -50});
  Frame();
}

AudioSource& FarmFixture::MakeAudio() {
  SceneObject* audio = Create("Audio");
  audio->SetActive(false);
  auto& sound = Create("Sound", audio)->AddComponent<AudioSource>();
  auto& am = audio->AddComponent<AudioManager>();
  am.sourceSound = &sound;
  am.sourceMusic = &Create("Music", audio)->AddComponent<AudioSource>();
  am.sourceMiniGame = &Create("Mini", audio)->AddComponent<AudioSource>();
  for (int i = 0; i < 20; ++i) am.audioClips.push_back("sfx/" + std::to_string(i));
  for (int i = 0; i < 4; ++i) am.audioClipsMiniGame.push_back("mg/" + std::to_string(i));
  audio->SetActive(true);
  return sound;
}

// The slots are children of the pile and join listItem before activation, so the pile wakes with
// its full capacity known.
StorageField& FarmFixture::MakePile(const std::string& name, const Vec3& position, int idProduct,
                                    int slots) {
  SceneObject* o = Create(name);
  o->SetActive(false);
  o->transform().SetPosition(position);
  auto& c = o->AddComponent<Collider>();
  c.isTrigger = true;
  c.size = {2, 2, 2};
  auto& pile = o->AddComponent<StorageField>();
  pile.idProduct = idProduct;
  for (int i = 0; i < slots; ++i)
    pile.listItem.push_back(Create(name + " slot " + std::to_string(i), o));
  o->SetActive(true);
  return pile;
}

// The stack anchor is the body's own transform, unlike the player's, which sits 1.5 units up on a
// child object. No frame is run here.
CarrierController& FarmFixture::MakeCarrier(const std::string& name, const Vec3& position,
                                            int capacity, const std::string& tag) {
  SceneObject* o = Create(name);
  o->SetTag(tag);
  o->transform().SetPosition(position);
  o->AddComponent<CharacterMover>();
  auto& carrier = o->AddComponent<CarrierController>();
  carrier.typeCarrier = TypeCarrier::StaffMiniMart;
  carrier.MaxProduct = capacity;
  carrier.posProduct = &o->transform();
  return carrier;
}

void FarmFixture::PutPlayer(const Vec3& position) {
  player_->transform().SetPosition(position);
}

// Skips triggers and travel. The callback is empty because set-up has nothing to do once a unit is
// added.
void FarmFixture::Give(CarrierController& carrier, int idProduct, int count) {
  for (int i = 0; i < count; ++i) carrier.AddProduct(idProduct, [] {});
}

// Returns product ids in the order of the carrier's list, so tests can compare the stack's order
// as well as its contents.
std::vector<int> FarmFixture::StackIds(const CarrierController& carrier) const {
  std::vector<int> ids;
  for (const ItemProductCurrent& item : carrier.ListProductCurrent) ids.push_back(item.id);
  return ids;
}

}  // namespace gf
