/*
 * Builds the world the staff tests run in, and the workers and crop fields placed there. The
 * constructor sets up upgrade targets, animator parameters, bin and camera before any worker
 * exists, then runs past the start of the manager's ticks and cancels them. Worker and field
 * builders share one order: create the object inactive, add and fill its components, switch it on,
 * then run a frame, so that start-up sees a complete object. Body makes what the workers have in
 * common, and Stack adds the carrier that haulers need.
 */
#include "tests/game/staff/StaffFixture.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"

namespace gf {

StaffFixture::StaffFixture() {
  for (const char* name : {"FarmStaff", "ShopStaff", "MachineStaff"}) {
    InfoUpgrade staff;
    // Must equal the nameUpgrade given in the builders below, which ties a worker to its entry.
    staff.targetName = name;
    // One entry per level: the speed value is 1 at level 0 and 1.5 at level 1.
    for (float v : {1.f, 1.5f}) staff.totalLevelUpgradeSpeed.push_back({20, TypeUpgrade::Money, v});
    for (float v : {4.f, 6.f}) staff.totalLevelUpgradeStack.push_back({20, TypeUpgrade::Money, v});
    upgrades().listInfoUpgrade.push_back(staff);
  }
  for (const char* name : {"velocity", "gieohat", "thuhoach", "free"}) {
    AnimatorControllerParameter p;
    p.name = name;
    p.type = std::string(name) == "velocity" ? AnimatorControllerParameterType::Float
                                             : AnimatorControllerParameterType::Trigger;
    controller_.parameters.push_back(p);
  }
  // A single state without transitions means that no transition can use up a trigger before a test
  // reads it.
  AnimatorState idle;
  idle.name = "Idle";
  controller_.states.push_back(idle);
  // Linked last, when the parameters and the state are in their lists.
  controller_.Link();

  RecyleController& recycle = MakeZone<RecyleController>("Bin", {20, 0, 20});
  SceneObject* wait = Create("Bin wait", &recycle.gameObject());
  // Local to the bin: with the bin unrotated at (20, 0, 20), the waiting point is at (20, 0,
  // 18.8).
  wait->transform().SetLocalPosition({0, 0, -1.2f});
  recycle.posWait = &wait->transform();
  bin = &recycle;
  manager().recyle = bin;

  SceneObject* o = Create("Overview");
  o->SetActive(false);
  overview = &o->AddComponent<CameraOverview>();
  overview->virtualCamera = Create("Rig");
  overview->posCameraFollow = &Create("Point")->transform();
  o->SetActive(true);

  // Let the assignment ticks start, then stop them.
  Advance(3.1);
  // The ticks start at 3 s, so cancelling before the 3.1 s have run would be too early to stop
  // them. Tests therefore begin with the clock already past that point.
  manager().disposableFarmer.Cancel();
  manager().disposableStall.Cancel();
  manager().disposableMachine.Cancel();
}

// Returns the object still inactive. The caller adds its controller and sets the fields, then
// switches it on.
SceneObject* StaffFixture::Body(const std::string& name, const std::string& tag,
                                const Vec3& position) {
  SceneObject* o = Create(name);
  o->SetActive(false);
  o->SetTag(tag);
  o->transform().SetPosition(position);
  auto& capsule = o->AddComponent<Collider>();
  capsule.shape = Collider::Shape::Capsule;
  capsule.radius = 0.35f;
  capsule.height = 1.7f;
  // Half the height of 1.7, which puts the capsule's lower end at the object's origin.
  capsule.center = {0, 0.85f, 0};
  auto& body = o->AddComponent<RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  o->AddComponent<NavAgent>().radius = 0.35f;
  // The animator points at a member of the fixture, so no worker may outlive the fixture that
  // built it.
  o->AddComponent<Animator>().controller = &controller_;
  return o;
}

// Marks the stack as a shop hauler's; MachineHauler overwrites the type before the object is
// switched on.
CarrierController& StaffFixture::Stack(SceneObject& body, int capacity) {
  auto& carrier = body.AddComponent<CarrierController>();
  carrier.typeCarrier = TypeCarrier::StaffMiniMart;
  carrier.MaxProduct = capacity;
  carrier.posProduct = &Create("Stack", &body)->transform();
  return carrier;
}

FarmStaffController& StaffFixture::FarmWorker(const Vec3& position) {
  SceneObject* o = Body("FarmWorker", "FarmStaff", position);
  auto& worker = o->AddComponent<FarmStaffController>();
  worker.anim = o->GetComponent<Animator>();
  worker.nameUpgrade = "FarmStaff";
  // The order is relied on: index 0 is the sowing tool and index 1 the sickle in the tests.
  worker.FarmTools = {Create("Shovel", o), Create("Sickle", o)};
  for (SceneObject* tool : worker.FarmTools) tool->SetActive(false);
  o->SetActive(true);
  Frame();
  return worker;
}

MiniMartStaffController& StaffFixture::ShopHauler(const Vec3& position, int capacity) {
  SceneObject* o = Body("ShopHauler", "CarrierStaff", position);
  Stack(*o, capacity);
  auto& hauler = o->AddComponent<MiniMartStaffController>();
  hauler.anim = o->GetComponent<Animator>();
  hauler.nameUpgrade = "ShopStaff";
  o->SetActive(true);
  Frame();
  return hauler;
}

MachineStaffController& StaffFixture::MachineHauler(const Vec3& position, int capacity) {
  SceneObject* o = Body("MachineHauler", "CarrierStaff", position);
  Stack(*o, capacity).typeCarrier = TypeCarrier::StaffMachine;
  auto& hauler = o->AddComponent<MachineStaffController>();
  hauler.anim = o->GetComponent<Animator>();
  hauler.nameUpgrade = "MachineStaff";
  o->SetActive(true);
  Frame();
  return hauler;
}

FieldController& StaffFixture::Field(const std::vector<Vec3>& cells, int pileSlots) {
  // Needs at least one cell, as front() on an empty vector is undefined. A first cell at (0, 0, 6)
  // puts the pile at (-3, 0, 6).
  StorageField& pile = MakePile("FieldPile", cells.front() + Vec3(-3, 0, 0), 0, pileSlots);
  SceneObject* root = Create("Field");
  root->SetActive(false);
  auto& field = root->AddComponent<FieldController>();
  field.storage = &pile;
  field.DataTimeGrow = 5;
  for (size_t i = 0; i < cells.size(); ++i) {
    SceneObject* c = Create("Cell " + std::to_string(i), root);
    c->transform().SetPosition(cells[i]);
    auto& zone = c->AddComponent<Collider>();
    zone.isTrigger = true;
    zone.size = {0.8f, 2, 0.8f};
    auto& cell = c->AddComponent<ItemOnField>();
    cell.objStatus = {Create("planted", c), Create("grown", c)};
    // Filled in the order of cells, so index i means the same cell in the field and in a test's
    // list.
    field.ListItemOnField.push_back(&cell);
  }
  root->SetActive(true);
  Frame();
  return field;
}

// Triggers found in one call come back in the order of this name list, not of firing: free
// followed by gieohat in the same frame reads as gieohat, free. A trigger fired twice between two
// calls is returned once.
std::vector<std::string> StaffFixture::FiredTriggers(Animator& anim) {
  std::vector<std::string> fired;
  for (const char* name : {"gieohat", "thuhoach", "free"})
    if (anim.IsTriggerSet(name)) {
      fired.push_back(name);
      anim.ResetTrigger(name);
    }
  return fired;
}

}  // namespace gf
