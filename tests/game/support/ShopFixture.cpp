/*
 * Adds a walkable floor and the pieces of a shop to the farm. The two prefabs are built in the
 * initialiser list, before the constructor body passes the money model's address to the effect
 * manager. Stalls, cashiers and the customer manager are assembled inactive and switched on once
 * their lists are filled, while customers are instantiated from the shared template. The builders
 * do not call Frame, so a test that needs the new objects started has to run one.
 */
#include "tests/game/support/ShopFixture.h"

namespace gf {

ShopFixture::ShopFixture()
    : moneyModel_([](World& w, Transform* parent, std::string&) {
        return w.CreateObject("money", parent);
      }),
      customerTemplate_([this](World& w, Transform* parent, std::string&) {
        SceneObject* o = w.CreateObject("Customer", parent);
        o->SetTag("Customer");
        // A capsule on a kinematic body lets the customer set off triggers while the agent, not
        // gravity or collisions, decides where it goes.
        o->AddComponent<Collider>().shape = Collider::Shape::Capsule;
        o->AddComponent<RigidBody>().isKinematic = true;
        o->AddComponent<NavAgent>();
        auto& c = o->AddComponent<CustomerController>();
        // Twelve carry points limit how many units a customer made from this template has room to
        // show.
        for (int i = 0; i < 12; ++i)
          c.arrayPosItem.push_back(
              &w.CreateObject("P" + std::to_string(i), &o->transform())->transform());
        (void)this;
        return o;
      }) {
  SceneObject* floor = Create("Floor");
  floor->AddComponent<NavSurface>().size = {60, 0, 60};
  SceneObject* fx = Create("EffectManager");
  fx->SetActive(false);
  auto& effects = fx->AddComponent<EffectManager>();
  // Effects are looked up by position: index 0 is left null and the money model sits at index 1.
  effects.listFx = {nullptr, &moneyModel_};
  fx->SetActive(true);
  Frame();
}

StallController& ShopFixture::MakeStall(const std::string& name, const Vec3& position,
                                        int idProduct, int capacity, int places, TypeStall kind) {
  SceneObject* o = Create(name);
  o->SetActive(false);
  o->transform().SetPosition(position);
  auto& zone = o->AddComponent<Collider>();
  zone.isTrigger = true;
  zone.size = {2, 2, 1};
  // The trigger covers z from -1.5 to -0.5, behind the stall, while the waiting places lie at z =
  // 2. Customers waiting there are therefore outside the zone where goods are handed over.
  zone.center = {0, 0, -1};
  auto& stall = o->AddComponent<StallController>();
  stall.idProduct = idProduct;
  stall.typeStall = kind;
  for (int i = 0; i < capacity; ++i)
    stall.listObjectOnStall.push_back(Create(name + " model " + std::to_string(i), o));
  // The records come from the editor's positions as data would give them.
  std::vector<Transform*> waits;
  for (int i = 0; i < places; ++i) {
    SceneObject* w = Create(name + " wait " + std::to_string(i), o);
    // Three places get x = -1, 0 and 1, centred on the stall. Other counts still start at -1, so
    // four places run from -1 to 2.
    w->transform().SetLocalPosition({static_cast<float>(i) - 1.0f, 0, 2});
    waits.push_back(&w->transform());
  }
  stall.SetWaitingPlaces(waits);
  o->SetActive(true);
  return stall;
}

CashierController& ShopFixture::MakeCashier(const std::string& name, const Vec3& position,
                                            int places) {
  SceneObject* o = Create(name);
  o->SetActive(false);
  o->transform().SetPosition(position);
  auto& zone = o->AddComponent<Collider>();
  zone.isTrigger = true;
  zone.size = {2, 2, 2};
  auto& cashier = o->AddComponent<CashierController>();
  for (int i = 0; i < places; ++i) {
    SceneObject* q = Create(name + " queue " + std::to_string(i), o);
    // Three places stand at z = 1.5, 2.7 and 3.9. The trigger reaches z = 1, so even the head of
    // the queue is outside it.
    q->transform().SetLocalPosition({0, 0, 1.5f + 1.2f * static_cast<float>(i)});
    cashier.ListPosWait.push_back(&q->transform());
  }
  SceneObject* pile = Create(name + " money", o);
  cashier.posMoney.push_back(&pile->transform());
  o->SetActive(true);
  return cashier;
}

// The customer is placed through PlaceAt rather than by writing its transform, since it also
// carries a NavAgent.
CustomerController& ShopFixture::MakeCustomer(const std::string& name, const Vec3& position) {
  SceneObject* o = customerTemplate_.Instantiate(world());
  o->SetName(name);
  auto& c = *o->GetComponent<CustomerController>();
  c.PlaceAt(position);
  return c;
}

// The manager spawns from the same template as MakeCustomer, so customers from either source are
// built alike. Spawn points are world positions, as the manager's object stays at its default
// place.
CustomerManager& ShopFixture::MakeManager(const std::vector<Vec3>& spawns) {
  SceneObject* o = Create("CustomerManager");
  o->SetActive(false);
  auto& manager = o->AddComponent<CustomerManager>();
  manager._customer = &customerTemplate_;
  for (const Vec3& p : spawns) {
    SceneObject* s = Create("Spawn", o);
    s->transform().SetPosition(p);
    manager.posSpawn.push_back(&s->transform());
  }
  o->SetActive(true);
  return manager;
}

}  // namespace gf
