/*
 * Builds facilities whose display slots are spread out in height, so that the landing point of a
 * transferred unit tells which slot it was aimed at. The constructor sets up audio first, leaving
 * a sound source to read. Pile and Stall wrap the base builders, spread the slots and then stock
 * them, while Machine assembles its whole object by hand.
 */
#include "tests/game/support/HandOverFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AudioManager.h"

namespace gf {
namespace {

// Slot 0 stays at the facility's origin, slot 1 goes one unit up, and so on; an empty list is left
// alone.
void Spread(const std::vector<SceneObject*>& slots) {
  for (size_t i = 0; i < slots.size(); ++i)
    slots[i]->transform().SetLocalPosition({0, static_cast<float>(i), 0});
}

}  // namespace

// The x and z scales differ, so code that swaps the two axes gives a visibly different result.
Transform* HandOverFixture::Carpet(SceneObject& facility) {
  SceneObject* mat = Create("Carpet", &facility);
  mat->transform().SetLocalScale({2, 1, 3});
  return &mat->transform();
}

HandOverFixture::HandOverFixture() {
  sound = &MakeAudio();
  Frame();
}

StorageField& HandOverFixture::Pile(const Vec3& position, int idProduct, int slots, int units) {
  StorageField& pile = MakePile("Pile", position, idProduct, slots);
  Spread(pile.listItem);
  for (int i = 0; i < units; ++i) pile.AddItemInStorage();
  return pile;
}

StallController& HandOverFixture::Stall(const Vec3& position, int idProduct, int capacity,
                                        int units) {
  StallController& stall = MakeStall("Stall", position, idProduct, capacity);
  Spread(stall.listObjectOnStall);
  stall.carpet = Carpet(stall.gameObject());
  // MakeStall runs no frame itself, so the stall gets one here before units are put in.
  Frame();
  for (int i = 0; i < units; ++i) stall.TakeOne(0);
  return stall;
}

MachineController& HandOverFixture::Machine(const Vec3& position,
                                            const std::vector<int>& materials) {
  // Six matches the higher "Juicer" stack level, so there are enough table objects after the
  // upgrade from 4 to 6.
  const int capacity = 6;
  StorageField& output = MakePile("Output", position + Vec3(0, 0, -6), 2, capacity);
  SceneObject* root = Create("Machine");
  root->SetActive(false);
  root->transform().SetPosition(position);
  auto& zone = root->AddComponent<Collider>();
  zone.isTrigger = true;
  zone.size = {2, 2, 2};
  auto& machine = root->AddComponent<MachineController>();
  machine.IdProduct = 2;
  machine.storage = &output;
  machine.nameUpgrade = "Juicer";
  machine.carpet = Carpet(*root);
  // Entry i of ListMaterial and entry i of ItemUIMaterial describe the same material, so both must
  // be pushed in the same pass. With materials {0, 1}, slot 1 shows product 1.
  for (size_t i = 0; i < materials.size(); ++i) {
    ItemMaterial m;
    m.idProduct = materials[i];
    for (int k = 0; k < capacity; ++k)
      m.Item.push_back(Create("table " + std::to_string(i) + "." + std::to_string(k), root));
    Spread(m.Item);
    machine.ListMaterial.push_back(m);
    SceneObject* slot = Create("slot " + std::to_string(i), root);
    // The icon is created before the count, which fixes their order as children of the slot.
    Create("icon", slot)->AddComponent<Image>();
    Create("count", slot)->AddComponent<Text>();
    machine.ItemUIMaterial.push_back(slot);
  }
  root->SetActive(true);
  Frame();
  return machine;
}

}  // namespace gf
