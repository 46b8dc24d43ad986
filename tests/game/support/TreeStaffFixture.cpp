/*
 * Lays out the places a tree worker travels between: tree, stall, machine and recycle bin. The
 * constructor builds the targets and stores them in public pointers, and MakeWorker copies those
 * pointers into the worker before activating it. The tree comes last, so its startTime is not
 * delayed by the set-up of the others. The stocking helpers bypass the worker to preset how full
 * the stall and the machine are.
 */
#include "tests/game/support/TreeStaffFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace gf {

namespace {
// The point is a child of its target, so it follows it: a stall at (8, 0, -6) gets a standing
// point at (8, 0, -4).
Transform* StandingPoint(SimFixture& f, SceneObject* target) {
  SceneObject* p = f.Create(target->name() + " posWait", target);
  p->transform().SetLocalPosition({0, 0, 2});
  return &p->transform();
}
}  // namespace

TreeStaffFixture::TreeStaffFixture(int stallCapacity, int treePoints, float harvestTime) {
  // The machine finds its capacity of 10 under this name, so the entry is added before the machine
  // is activated.
  InfoUpgrade press;
  press.targetName = "Press";
  press.totalLevelUpgradeSpeed.push_back({0, TypeUpgrade::Money, 3});
  press.totalLevelUpgradeStack.push_back({0, TypeUpgrade::Money, 10});
  upgrades().listInfoUpgrade.push_back(press);

  SceneObject* b = Create("Bin");
  b->SetActive(false);
  b->transform().SetPosition({0, 0, -14});
  auto& zone = b->AddComponent<Collider>();
  zone.isTrigger = true;
  // Wider than the 2 units at which the worker counts itself arrived, as
  // the map's bin is: it walks in before it turns back.
  zone.size = {4.5f, 2, 4.5f};
  bin = &b->AddComponent<RecyleController>();
  // The bin's standing point is its own centre. A worker stopping 2 units short is still inside,
  // as the box reaches 2.25 units to each side.
  bin->posWait = &b->transform();
  b->SetActive(true);
  manager().recyle = bin;

  stall = &MakeStall("Stall", {8, 0, -6}, 2, stallCapacity);
  stall->posWait = StandingPoint(*this, &stall->gameObject());

  machineOutput = &MakePile("MachineOutput", {-8, 0, -10}, 1, 10);
  SceneObject* m = Create("Machine");
  m->SetActive(false);
  m->transform().SetPosition({-8, 0, -6});
  machine = &m->AddComponent<MachineController>();
  machine->storage = machineOutput;
  machine->nameUpgrade = "Press";
  // The order sets the recipe index: product 0 gets index 0 and product 2 gets index 1, which
  // StockMachine relies on.
  for (int id : {0, 2}) {
    ItemMaterial material;
    material.idProduct = id;
    for (int k = 0; k < 10; ++k)
      material.Item.push_back(Create("table " + std::to_string(id) + "." + std::to_string(k), m));
    machine->ListMaterial.push_back(material);
  }
  machine->posWait = StandingPoint(*this, m);
  m->SetActive(true);
  // Starts the stall and the bin as well as the machine, since none of their set-up ran a frame.
  Frame();
  machine->isProducing = true;  // holds what it is given, so tests can read it

  tree = &MakeTree({0, 0, 8}, treePoints, harvestTime);
}

// Stall, machine and tree are assigned while the object is inactive, so the worker does not wake
// without its targets. The frame at the end starts it, so its round may already have begun on
// return.
TreeStaffController& TreeStaffFixture::MakeWorker(int capacity, const Vec3& at) {
  SceneObject* o = Create("TreeStaff");
  o->SetActive(false);
  o->SetTag("TreeStaff");
  o->transform().SetPosition(at);
  auto& body = o->AddComponent<Collider>();
  body.shape = Collider::Shape::Capsule;
  body.radius = 0.35f;
  o->AddComponent<RigidBody>().isKinematic = true;
  o->AddComponent<NavAgent>();
  auto& carrier = o->AddComponent<CarrierController>();
  carrier.typeCarrier = TypeCarrier::StaffTree;
  carrier.MaxProduct = capacity;
  carrier.posProduct = &o->transform();
  auto& worker = o->AddComponent<TreeStaffController>();
  worker.idProduct = 2;
  worker.stall = stall;
  worker.machine = machine;
  worker.TreeController = tree;
  worker.speedBase = 5;
  o->SetActive(true);
  Frame();
  return worker;
}

void TreeStaffFixture::StockStall(int units) {
  for (int i = 0; i < units; ++i) stall->TakeOne(0);
}

// The argument is the recipe index, not a product id: index 1 is the slot for product 2.
void TreeStaffFixture::StockMachine(int fruitUnits) {
  for (int i = 0; i < fruitUnits; ++i) machine->TakeOne(1);
}

}  // namespace gf
