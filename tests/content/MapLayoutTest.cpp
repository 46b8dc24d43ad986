#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/CameraFollow.h"
#include "game/player/CarrierController.h"
#include "game/production/Animal.h"
#include "game/production/FieldController.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "game/progression/UnlockItem.h"
#include "game/shop/CashierController.h"
#include "game/shop/CustomerController.h"
#include "game/shop/StallController.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

constexpr float kPlayerRadius = 0.4f;
constexpr float kCustomerRadius = 0.35f;
constexpr float kChestHeight = 1.2f;
constexpr float kBubbleMargin = 0.1f;
// How far a feed unit may fly from its pile to an animal at its feeding spot.
constexpr float kFeedReach = 3.0f;
constexpr float kPenHalfSize = 2.0f;  // the pen model's fences
// How far from the start a new player sees the reward bag on a phone screen.
constexpr float kBagSightOfStart = 8.0f;
constexpr int kWheat = 2;
constexpr int kApple = 3;

void AllObjects(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* child : o.transform().children()) AllObjects(child->gameObject(), out);
}

Collider* TriggerOf(const SceneObject& o) {
  std::vector<Collider*> colliders;
  o.GetComponents(colliders);
  for (Collider* c : colliders)
    if (c->isTrigger) return c;
  return nullptr;
}

// Where the player stands to use a facility: the middle of its trigger, on
// the ground.
Vec3 StandingPoint(const SceneObject& o) {
  const Collider* zone = TriggerOf(o);
  Vec3 p = o.transform().TransformPoint(zone ? zone->center : Vec3(0));
  p.y = 0;
  return p;
}

// Ground distance from the straight walk a→b to a trigger box, measured in
// the box's own frame so a turned or scaled box counts as it stands.
float WalkClearance(const Vec3& a, const Vec3& b, const Collider& box) {
  const Transform& t = box.transform();
  const Vec3 lo = box.center - box.size * 0.5f;
  const Vec3 hi = box.center + box.size * 0.5f;
  const int steps = std::max(2, static_cast<int>(glm::distance(a, b) / 0.05f));
  float best = 1e9f;
  for (int i = 0; i <= steps; ++i) {
    const Vec3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
    const Vec3 local = t.InverseTransformPoint(p);
    const Vec3 nearest = glm::clamp(local, lo, hi);
    Vec3 d = t.TransformPoint(nearest) - p;
    d.y = 0;
    best = std::min(best, glm::length(d));
  }
  return best;
}

// True when the walk a→b passes the whole box by more than a player's
// radius, measured to the sphere around the box: no need to look closer.
bool FarFrom(const Vec3& a, const Vec3& b, const Collider& box) {
  const Transform& t = box.transform();
  const Vec3 lo = t.TransformPoint(box.center - box.size * 0.5f);
  const Vec3 hi = t.TransformPoint(box.center + box.size * 0.5f);
  Vec3 centre = (lo + hi) * 0.5f;
  centre.y = 0;
  const float reach = glm::length(Vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f + kPlayerRadius;
  const Vec3 d = b - a;
  const float length2 = glm::dot(d, d);
  const float along = length2 > 0 ? std::clamp(glm::dot(centre - a, d) / length2, 0.0f, 1.0f) : 0;
  return glm::distance(a + d * along, centre) > reach;
}

struct Facility {
  SceneObject* object;
  Vec3 stand;
};

struct Hazard {
  SceneObject* object;
  const Collider* trigger;
  std::vector<const SceneObject*> owns;  // what it shows once bought
};

bool Owns(const Hazard& h, const SceneObject* o) {
  for (const SceneObject* owned : h.owns)
    if (o == owned || o->transform().IsChildOf(owned->transform())) return true;
  return false;
}

// Every place the player walks between in the loop of the first map, and
// where each run starts; and everything that takes from the player on
// contact: unlock pads take money, the recycle bin takes the whole stack.
class MapLayout {
 public:
  explicit MapLayout(World& world) {
    for (SceneObject* root : world.roots()) AllObjects(*root, objects_);
    for (SceneObject* o : objects_) {
      if (o->GetComponent<StorageField>() || o->GetComponent<FieldController>() ||
          o->GetComponent<MachineController>() || o->GetComponent<StallController>() ||
          o->GetComponent<CashierController>() || o->GetComponent<RecyleController>())
        facilities.push_back({o, StandingPoint(*o)});
      // Every run starts here, so the first walk of each run sets out from it.
      if (o->tag() == "MainPlayer") {
        Vec3 start = o->transform().position();
        start.y = 0;
        facilities.push_back({o, start});
      }
      if (auto* zone = o->GetComponent<UnlockItem>()) {
        Hazard h{o, TriggerOf(*o), {}};
        if (zone->objUnlock) h.owns.push_back(zone->objUnlock);
        for (SceneObject* f : zone->listUnlockFollow)
          if (f) h.owns.push_back(f);
        hazards.push_back(h);
      }
      if (o->GetComponent<RecyleController>()) hazards.push_back({o, TriggerOf(*o), {o}});
    }
    // A pad that only appears once another is bought cannot stand on a walk
    // while that other one is still locked: what it brings belongs to both.
    for (bool grew = true; grew;) {
      grew = false;
      for (Hazard& h : hazards)
        for (const Hazard& g : hazards) {
          if (&g == &h || !Owns(h, g.object)) continue;
          for (const SceneObject* o : g.owns)
            if (std::find(h.owns.begin(), h.owns.end(), o) == h.owns.end()) {
              h.owns.push_back(o);
              grew = true;
            }
        }
    }
  }

  // "A -> B crosses C" for every walk that comes within a player's radius of
  // a hazard that is not one of its ends.
  std::vector<std::string> Crossings() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < facilities.size(); ++i)
      for (size_t j = i + 1; j < facilities.size(); ++j)
        for (const Hazard& h : hazards) {
          const Facility& a = facilities[i];
          const Facility& b = facilities[j];
          if (!h.trigger || Owns(h, a.object) || Owns(h, b.object)) continue;
          if (FarFrom(a.stand, b.stand, *h.trigger)) continue;
          if (WalkClearance(a.stand, b.stand, *h.trigger) < kPlayerRadius)
            out.push_back(a.object->Path() + " -> " + b.object->Path() + " crosses " +
                          h.object->Path());
        }
    return out;
  }

  std::vector<Facility> facilities;
  std::vector<Hazard> hazards;

 private:
  std::vector<SceneObject*> objects_;
};

class MapLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { sim.LoadScene(1); }
  SceneObject* Find(const char* path) {
    SceneObject* o = sim.world().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  const CameraFollow& Camera() {
    SceneObject* cam = Find("MainCamera");
    const CameraFollow* follow = cam ? cam->GetComponent<CameraFollow>() : nullptr;
    EXPECT_NE(follow, nullptr);
    return *follow;
  }
  // Where the follow camera rests while the player stands at a point.
  Vec3 CameraOver(const Vec3& player) {
    const CameraFollow& c = Camera();
    return player + Vec3(c.offset.x, c.height + c.offset.y, -c.distance + c.offset.z);
  }
  // Stalls still to be bought make their waiting places when they first wake.
  std::vector<StallController*> WakeStalls() {
    std::vector<SceneObject*> objects;
    for (SceneObject* root : sim.world().roots()) AllObjects(*root, objects);
    std::vector<StallController*> stalls;
    for (SceneObject* o : objects)
      if (o->GetComponent<StallController>()) {
        o->SetActive(true);
        stalls.push_back(o->GetComponent<StallController>());
      }
    sim.Frame();
    return stalls;
  }
  SimFixture sim;
};

// True when the segment from p to q passes through the box [lo, hi].
bool SegmentHitsBox(const Vec3& p, const Vec3& q, const Vec3& lo, const Vec3& hi) {
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float d = q[axis] - p[axis];
    if (std::abs(d) < 1e-6f) {
      if (p[axis] < lo[axis] || p[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - p[axis]) / d;
    float t1 = (hi[axis] - p[axis]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

TEST_F(MapLayoutTest, NoWalkBetweenFacilitiesCrossesAPadOrTheRecycleBin) {
  MapLayout layout(sim.world());
  ASSERT_GE(layout.facilities.size(), 10u) << "fields, piles, machine, stalls, cashiers, bin";
  ASSERT_GE(layout.hazards.size(), 5u);
  for (const Hazard& h : layout.hazards) EXPECT_NE(h.trigger, nullptr) << h.object->Path();
  EXPECT_EQ(layout.Crossings(), std::vector<std::string>{});
}

TEST_F(MapLayoutTest, APadOrBinPutOnAWalkIsCaught) {
  struct Case {
    const char* path;
    Vec3 position;
    const char* crossing;  // a walk that must be reported
  };
  const Case cases[] = {
      {"Shop/ZoneStallCorn", {0, 0, 13.5f}, "Shop/StallTomato -> Shop/CashierA crosses "},
      {"Shop/ZoneStallKetchup", {5, 0, 13.5f}, "Shop/StallTomato -> Shop/CashierA crosses "},
      {"Farm/ZoneKetchupMaker", {4, 0, 8}, "Farm/FieldTomato/Pile -> Shop/CashierA crosses "},
      {"Farm/RecycleBin", {-2, 0, 8}, "Farm/FieldTomato/Pile -> Shop/StallCorn crosses "},
      {"Farm/ZoneKetchupMaker", {-2, 0, 2}, "Player -> Farm/FieldCorn crosses "},
  };
  for (const Case& c : cases) {
    sim.LoadScene(1);
    SceneObject* moved = Find(c.path);
    ASSERT_NE(moved, nullptr);
    moved->transform().SetPosition(c.position);
    const std::vector<std::string> found = MapLayout(sim.world()).Crossings();
    const std::string expected = c.crossing + std::string(c.path);
    EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end())
        << c.path << " at " << c.position.x << "," << c.position.z << " should give " << expected;
  }
}

// What keeps the reward bag from its place: walks of a new player's loop (what
// stands from the start) that run over it, so passing by would start its
// ring; pads or the bin it touches; being out of sight of the start. Later
// walks are not held against it: with every facility open, walks cover the
// whole ground near the start.
std::vector<std::string> BagPlaceProblems(World& world) {
  std::vector<std::string> out;
  SceneObject* bag = world.Find("Farm/BagReward");
  const Collider* trigger = bag ? TriggerOf(*bag) : nullptr;
  if (!trigger) return {"Farm/BagReward has no trigger"};
  const MapLayout layout(world);
  // The new player walks to the pads on show as well.
  std::vector<Facility> ends;
  for (const Facility& f : layout.facilities)
    if (f.object->activeInHierarchy()) ends.push_back(f);
  for (const Hazard& h : layout.hazards)
    if (h.object->activeInHierarchy() && h.object->GetComponent<UnlockItem>())
      ends.push_back({h.object, StandingPoint(*h.object)});
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t j = i + 1; j < ends.size(); ++j) {
      const Facility& a = ends[i];
      const Facility& b = ends[j];
      if (FarFrom(a.stand, b.stand, *trigger)) continue;
      if (WalkClearance(a.stand, b.stand, *trigger) < kPlayerRadius)
        out.push_back(a.object->Path() + " -> " + b.object->Path() + " crosses the bag");
    }
  const Vec3 centre = StandingPoint(*bag);
  const Vec3 scale = bag->transform().lossyScale();
  const float reach =
      glm::length(Vec2(trigger->size.x * scale.x, trigger->size.z * scale.z)) * 0.5f;
  for (const Hazard& h : layout.hazards)
    if (h.trigger && WalkClearance(centre, centre, *h.trigger) < reach + kPlayerRadius)
      out.push_back("the bag touches " + h.object->Path());
  for (const Facility& f : layout.facilities)
    if (f.object->tag() == "MainPlayer" && glm::distance(f.stand, centre) > kBagSightOfStart)
      out.push_back("the bag is out of sight of the start");
  return out;
}

TEST_F(MapLayoutTest, TheRewardBagStandsInSightOfTheStartOffEveryWalkAndPad) {
  EXPECT_EQ(BagPlaceProblems(sim.world()), std::vector<std::string>{});
  // The check itself: on the walk from the start to the first stall.
  sim.LoadScene(1);
  Find("Farm/BagReward")->transform().SetPosition({-2, 0, 8});
  EXPECT_NE(BagPlaceProblems(sim.world()), std::vector<std::string>{});
}

TEST_F(MapLayoutTest, OrderBubblesOfNeighbouringCustomersDoNotOverlap) {
  const Prefab* prefab = SimFixture::Content().FindPrefab("prefabs/customer");
  ASSERT_NE(prefab, nullptr);
  SceneObject* holder = sim.Create("Holder");
  holder->SetActive(false);  // read the copy's data without waking it
  SceneObject* customer = prefab->Instantiate(sim.world(), &holder->transform());
  ASSERT_NE(customer, nullptr);
  auto* controller = customer->GetComponent<CustomerController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->uiProduct, nullptr);
  auto* rect = controller->uiProduct->gameObject().GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr);
  const float width = rect->sizeDelta.x * controller->uiProduct->localScale().x;
  ASSERT_GT(width, 0.5f) << "a bubble too small to read";

  // Every waiting place of the map against every other one beside it: the
  // camera looks along +z, so places side by side differ in x.
  std::vector<Vec3> places;
  for (StallController* stall : WakeStalls())
    for (const CustomerBuyProduct* slot : stall->customerWait) {
      ASSERT_NE(slot->posWait, nullptr) << stall->gameObject().Path();
      places.push_back(slot->posWait->position());
    }
  ASSERT_GE(places.size(), 9u);
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j) {
      if (std::abs(places[i].z - places[j].z) > 1.0f) continue;
      EXPECT_GE(std::abs(places[i].x - places[j].x), width + kBubbleMargin)
          << "places at x " << places[i].x << " and " << places[j].x << ", bubble " << width;
    }
}

TEST_F(MapLayoutTest, CustomersWaitOutsideTheAwningAndInSightOfTheCamera) {
  const auto* models = SimFixture::Content().Find<ModelLibrary>("data/models");
  ASSERT_NE(models, nullptr);
  int stalls = 0;
  for (StallController* stall : WakeStalls()) {
    SceneObject* o = &stall->gameObject();
    auto* look = o->GetComponent<ModelRenderer>();
    ASSERT_NE(look, nullptr) << o->Path();
    ++stalls;
    const ModelDef* model = models->Find(look->model);
    ASSERT_NE(model, nullptr) << look->model;
    const Transform& t = o->transform();
    const Vec3 stand = StandingPoint(*o);
    for (const CustomerBuyProduct* slot : stall->customerWait) {
      ASSERT_NE(slot->posWait, nullptr) << o->Path();
      const Vec3 place = slot->posWait->position();
      // The camera as it rests while the player stocks this stall, straight
      // in front of the customer.
      const Vec3 eye = CameraOver({place.x, stand.y, stand.z});
      const Vec3 chest = t.InverseTransformPoint(place + Vec3(0, kChestHeight, 0));
      const Vec3 eyeLocal = t.InverseTransformPoint(eye);
      const Vec3 feet = t.InverseTransformPoint(place);
      for (const ModelPart& part : model->parts) {
        const Vec3 lo = part.position - part.size * 0.5f;
        const Vec3 hi = part.position + part.size * 0.5f;
        if (lo.y < kChestHeight) continue;  // the counter is meant to hide legs
        const bool under = feet.x > lo.x - kCustomerRadius && feet.x < hi.x + kCustomerRadius &&
                           feet.z > lo.z - kCustomerRadius && feet.z < hi.z + kCustomerRadius;
        EXPECT_FALSE(under) << o->Path() << ": a customer stands under the roof";
        EXPECT_FALSE(SegmentHitsBox(chest, eyeLocal, lo, hi))
            << o->Path() << ": the roof hides the customer at x " << place.x;
      }
    }
  }
  EXPECT_GE(stalls, 3);
}

TEST_F(MapLayoutTest, EveryPadShowsWhatItBuysAndItsPriceAboveTheCharacter) {
  const auto* models = SimFixture::Content().Find<ModelLibrary>("data/models");
  ASSERT_NE(models, nullptr);
  std::vector<SceneObject*> objects;
  for (SceneObject* root : sim.world().roots()) AllObjects(*root, objects);
  int pads = 0;
  for (SceneObject* o : objects) {
    auto* zone = o->GetComponent<UnlockItem>();
    if (!zone) continue;
    ++pads;
    ASSERT_NE(zone->txtPrice, nullptr) << o->Path();
    ASSERT_NE(zone->imgFill, nullptr) << o->Path();
    EXPECT_EQ(zone->imgFill->imageType, Image::Type::Filled) << o->Path();
    Transform* icon = o->transform().Find("Lock/Board/Icon");
    ASSERT_NE(icon, nullptr) << o->Path();
    const std::string sprite = icon->gameObject().GetComponent<Image>()->sprite;
    ASSERT_EQ(sprite.rfind("icon/", 0), 0u) << o->Path() << ": " << sprite;
    EXPECT_NE(models->Find(sprite.substr(5)), nullptr) << o->Path() << ": no model for " << sprite;

    // The character in the middle of the pad, its stack on its back: the
    // label must be seen from the camera past both.
    const Vec3 centre = o->transform().position();
    const Vec3 eye = CameraOver(centre);
    const Vec3 label = zone->txtPrice->transform().position();
    const Vec3 body[2] = {centre + Vec3(-0.4f, 0, -0.4f), centre + Vec3(0.4f, 1.9f, 0.4f)};
    const Vec3 stack[2] = {centre + Vec3(-0.3f, 0.9f, -0.9f), centre + Vec3(0.3f, 2.7f, -0.1f)};
    EXPECT_FALSE(SegmentHitsBox(label, eye, body[0], body[1])) << o->Path();
    EXPECT_FALSE(SegmentHitsBox(label, eye, stack[0], stack[1])) << o->Path();
  }
  EXPECT_GE(pads, 5);
}

std::vector<SceneObject*> Everything(World& world) {
  std::vector<SceneObject*> objects;
  for (SceneObject* root : world.roots()) AllObjects(*root, objects);
  return objects;
}

float GroundDistance(const Vec3& a, const Vec3& b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Every pen: its animals eat at PosEat from a pile a field fills, rest at
// PosIdle inside the fences, and leave their produce on a pile of their own
// that no feeding spot reaches (or the bot and the haulers would leave it).
TEST_F(MapLayoutTest, PensEatFromAFieldsPileAndKeepTheirProduceApart) {
  const std::vector<SceneObject*> objects = Everything(sim.world());
  std::vector<const StorageField*> piles;
  for (SceneObject* o : objects)
    if (auto* pile = o->GetComponent<StorageField>()) piles.push_back(pile);
  int pens = 0;
  for (SceneObject* o : objects) {
    Transform* eat = o->transform().Find("PosEat");
    if (!eat || eat->parent() != &o->transform()) continue;
    ++pens;
    const Vec3 spot = eat->position();
    const StorageField* feed = nullptr;
    for (const StorageField* pile : piles)
      if (GroundDistance(pile->transform().position(), spot) <= kFeedReach) {
        EXPECT_EQ(feed, nullptr) << o->Path() << ": two piles within reach of PosEat";
        feed = pile;
      }
    ASSERT_NE(feed, nullptr) << o->Path() << ": no pile within " << kFeedReach << " of PosEat";
    EXPECT_EQ(feed->idProduct, kWheat) << o->Path();
    const Transform* field = feed->transform().parent();
    EXPECT_TRUE(field && field->gameObject().GetComponent<FieldController>())
        << o->Path() << ": its feed pile is not a field's";

    Transform* idle = o->transform().Find("PosIdle");
    ASSERT_NE(idle, nullptr) << o->Path();
    const Vec3 rest = o->transform().InverseTransformPoint(idle->position());
    EXPECT_LT(std::max(std::abs(rest.x), std::abs(rest.z)), kPenHalfSize) << o->Path();
    const Vec3 eatLocal = o->transform().InverseTransformPoint(spot);
    EXPECT_LT(std::max(std::abs(eatLocal.x), std::abs(eatLocal.z)), kPenHalfSize) << o->Path();

    Transform* produce = o->transform().Find("Produce");
    ASSERT_NE(produce, nullptr) << o->Path();
    const auto* pile = produce->gameObject().GetComponent<StorageField>();
    ASSERT_NE(pile, nullptr) << o->Path();
    EXPECT_NE(pile->idProduct, kWheat) << o->Path();
    for (SceneObject* other : objects) {
      if (other->name() != "PosEat") continue;
      EXPECT_GT(GroundDistance(pile->transform().position(), other->transform().position()),
                kFeedReach)
          << produce->gameObject().Path() << " is within reach of " << other->Path();
    }
  }
  EXPECT_GE(pens, 2);
}

// Whatever a stall sells or a machine needs comes from somewhere on the map:
// a pile of it (a field's, a pen's or a machine's output), or the apple tree,
// which drops its fruit on the ground instead.
TEST_F(MapLayoutTest, EveryStallsProductAndEveryMachinesMaterialHasASource) {
  const std::vector<SceneObject*> objects = Everything(sim.world());
  std::vector<int> sources;
  for (SceneObject* o : objects) {
    if (auto* pile = o->GetComponent<StorageField>()) sources.push_back(pile->idProduct);
    if (o->name() == "AppleTree") sources.push_back(kApple);
  }
  auto found = [&](int id) {
    return std::find(sources.begin(), sources.end(), id) != sources.end();
  };
  int checked = 0;
  for (SceneObject* o : objects) {
    if (auto* stall = o->GetComponent<StallController>()) {
      ++checked;
      EXPECT_TRUE(found(stall->idProduct)) << o->Path() << " sells " << stall->idProduct;
    }
    if (auto* machine = o->GetComponent<MachineController>()) {
      ASSERT_NE(machine->storage, nullptr) << o->Path();
      EXPECT_EQ(machine->storage->idProduct, machine->IdProduct) << o->Path();
      for (const ItemMaterial& m : machine->ListMaterial)
        EXPECT_TRUE(found(m.idProduct)) << o->Path() << " needs " << m.idProduct;
    }
  }
  EXPECT_GE(checked, 8);
}

// Every pad buys something that exists; everything hidden at the start is
// bought by some pad; every pad hidden at the start is shown by another one;
// and a pad's badge says what it sells.
TEST_F(MapLayoutTest, EveryPadBuysSomethingAndEverythingHiddenHasAPad) {
  const std::vector<SceneObject*> objects = Everything(sim.world());
  std::vector<const SceneObject*> bought, shown;
  for (SceneObject* o : objects)
    if (auto* zone = o->GetComponent<UnlockItem>()) {
      ASSERT_NE(zone->objUnlock, nullptr) << o->Path();
      EXPECT_FALSE(zone->objUnlock->activeSelf()) << o->Path() << ": sells what is already there";
      bought.push_back(zone->objUnlock);
      for (const SceneObject* f : zone->listUnlockFollow) {
        ASSERT_NE(f, nullptr) << o->Path();
        shown.push_back(f);
      }
      if (!zone->listUnlockFollow.empty()) {
        EXPECT_EQ(zone->listUnlockFollow.front(), zone->objUnlock) << o->Path() << ": camera focus";
      }
      const std::string name = zone->objUnlock->name();
      const bool staff = name.find("Staff") != std::string::npos && name != "TreeStaff";
      const bool animals = zone->objUnlock->transform().Find("PosEat") != nullptr ||
                           zone->objUnlock->GetComponent<Animal>() != nullptr;
      const bool machine = zone->objUnlock->GetComponent<MachineController>() != nullptr;
      const char* badge = staff ? "Worker" : animals ? "Animal" : machine ? "Machine" : "";
      EXPECT_EQ(zone->strNoti, badge) << o->Path();
    }
  auto listed = [](const std::vector<const SceneObject*>& list, const SceneObject* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
  };
  for (SceneObject* o : objects) {
    if (o->activeSelf()) continue;
    if (o->GetComponent<UnlockItem>()) {
      EXPECT_TRUE(listed(shown, o)) << o->Path() << ": a hidden pad nothing shows";
    } else if (o->GetComponent<StallController>() || o->GetComponent<MachineController>() ||
               o->GetComponent<FieldController>() || o->transform().Find("PosEat")) {
      EXPECT_TRUE(listed(bought, o) || listed(shown, o)) << o->Path() << ": nothing buys it";
    }
  }
}

// The popcorn stall is offered only once there is a popper to fill it.
TEST_F(MapLayoutTest, AStallForAMachinesProductAppearsOnlyAfterTheMachine) {
  const std::vector<SceneObject*> objects = Everything(sim.world());
  for (SceneObject* o : objects) {
    auto* zone = o->GetComponent<UnlockItem>();
    const auto* stall =
        zone && zone->objUnlock ? zone->objUnlock->GetComponent<StallController>() : nullptr;
    if (!stall || stall->typeStall != TypeStall::StallMachine) continue;
    EXPECT_FALSE(o->activeSelf()) << o->Path() << " is there from the start";
    bool afterItsMachine = false;
    for (SceneObject* other : objects) {
      auto* before = other->GetComponent<UnlockItem>();
      if (!before || !before->objUnlock) continue;
      const auto* machine = before->objUnlock->GetComponent<MachineController>();
      if (!machine || machine->IdProduct != stall->idProduct) continue;
      afterItsMachine |= std::find(before->listUnlockFollow.begin(), before->listUnlockFollow.end(),
                                   o) != before->listUnlockFollow.end();
    }
    EXPECT_TRUE(afterItsMachine) << o->Path();
  }
}

}  // namespace
}  // namespace gf
