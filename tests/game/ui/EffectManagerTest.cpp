/*
 * Drives the effect manager on simulated time: timed effects at a point, and hops that carry a
 * product or money from one place to another. Each test builds its own fixture, which fills the
 * effect list, then calls a spawn method and steps the clock with Advance. Results are read from
 * three places: the copies held by the pool, the manager's list of flights, and the transforms of
 * the copies. Flights are handles, so the tests resolve them through the world before comparing
 * objects.
 */
#include "game/ui/EffectManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/tween/Tween.h"
#include "game/core/SCR_Pool.h"
#include "tests/game/support/ShopFixture.h"

namespace gf {
namespace {

// The shop's effect manager with seven effect templates, "fx 0" .. "fx 6".
class EffectFixture : public ShopFixture {
 public:
  EffectFixture() {
    for (int i = 0; i < 7; ++i) {
      const std::string name = "fx " + std::to_string(i);
      // The lambda holds its own copy of the name, because the prefab calls it long after this
      // turn of the loop has ended.
      templates.push_back(
          std::make_unique<Prefab>([name](World& w, Transform* parent, std::string&) {
            return w.CreateObject(name, parent);
          }));
    }
    // Cleared first, so that an effect id is the same as an index into templates. The list gets
    // raw pointers only; templates owns the prefabs and must outlive their use by the manager.
    fx().listFx.clear();
    for (const auto& t : templates) fx().listFx.push_back(t.get());
  }
  EffectManager& fx() { return *EffectManager::instance; }
  // The copies the pool has made of a template.
  std::vector<SceneObject*> CopiesOf(const Prefab* t) {
    // Entries are matched by template pointer and dead handles are skipped. Inactive copies are
    // counted too, so a copy that went back to the pool still shows up here.
    std::vector<SceneObject*> copies;
    for (const PoolEntry& e : SCR_Pool::Entries())
      if (e.template_ == t)
        for (const ObjectHandle& h : e.list)
          if (SceneObject* o = world().Resolve(h)) copies.push_back(o);
    return copies;
  }
  SceneObject* Point(const std::string& name, const Vec3& at) {
    SceneObject* o = Create(name);
    o->transform().SetPosition(at);
    return o;
  }
  std::vector<std::unique_ptr<Prefab>> templates;
};

TEST(EffectManagerTest, SpawnFxShowsTheTemplateOfItsIdWhereAskedUntilItsSecondsAreUp) {
  struct Case {
    int id;
    bool parented;
    float seconds;
  };
  // The cases cover both ends of the list, ids 0 and 6, both kinds of parent, and a second
  // duration so that a fixed time would not pass.
  const Case cases[] = {{0, false, 3}, {2, false, 3}, {3, true, 3}, {6, true, 1.5f}};
  for (const Case& k : cases) {
    SCOPED_TRACE("effect " + std::to_string(k.id) + (k.parented ? " under a parent" : ""));
    EffectFixture f;
    SceneObject* spawn = f.Point("Spawn", {3, 1, -2});
    SceneObject* parent = f.Point("Emoji", {0, 5, 0});
    f.fx().SpawnFx(k.id, &spawn->transform(), k.seconds,
                   k.parented ? &parent->transform() : nullptr);
    for (int other = 0; other < 7; ++other)
      EXPECT_EQ(f.CopiesOf(f.templates[static_cast<size_t>(other)].get()).size(),
                other == k.id ? 1u : 0u)
          << "template " << other;
    const auto copies = f.CopiesOf(f.templates[static_cast<size_t>(k.id)].get());
    ASSERT_EQ(copies.size(), 1u);
    SceneObject* copy = copies[0];
    EXPECT_EQ(copy->transform().parent(), k.parented ? &parent->transform() : &f.fx().transform());
    EXPECT_EQ(copy->transform().position(), Vec3(3, 1, -2));
    // The parent rises by one, from y 5 to y 6. A copy under it must rise from y 1 to y 2, while a
    // copy under the manager stays at y 1.
    parent->transform().SetPosition({0, 6, 0});
    EXPECT_EQ(copy->transform().position(), k.parented ? Vec3(3, 2, -2) : Vec3(3, 1, -2))
        << "a parented effect follows its parent";

    // The two steps straddle the end: for 1.5 seconds the checks fall at 1.4 and 1.6.
    f.Advance(k.seconds - 0.1);
    EXPECT_TRUE(copy->activeInHierarchy()) << "still shown just before its time";
    f.Advance(0.2);
    EXPECT_FALSE(copy->activeSelf()) << "removed after its seconds";
    EXPECT_EQ(copy->transform().parent(), nullptr) << "and no longer under its parent";
  }
}

TEST(EffectManagerTest, SpawnFxWithAnIdOutsideTheListShowsNothing) {
  EffectFixture f;
  SceneObject* spawn = f.Point("Spawn", {0, 0, 0});
  // Seven templates make 0 to 6 the valid ids, so 7 is the first one past the end.
  for (int id : {-1, 7, 100}) f.fx().SpawnFx(id, &spawn->transform(), 1);
  // Here the id is valid and only the place is absent. The pool must stay without a single entry,
  // so not even an unused copy may be made.
  f.fx().SpawnFx(2, nullptr, 1);
  EXPECT_TRUE(SCR_Pool::Entries().empty());
}

TEST(EffectManagerTest, AProductHopLandsWhereItsEndWasAtTheCallAndGoesBackToThePool) {
  EffectFixture f;
  SceneObject* start = f.Point("Start", {0, 0, 0});
  SceneObject* end = f.Point("End", {4, 1, 0});
  // The product's last copy was hidden on a customer that then went home.
  SceneObject* customer = f.Point("Customer", {9, 0, 9});
  SceneObject* old = SCR_Pool::GetFreeObject(f.products().listProduct[1].obj);
  // The free copy is left under a customer that is switched off. Activating the copy alone would
  // not make it visible, so the hop has to take it out from there first.
  old->transform().SetParent(&customer->transform(), false);
  old->SetActive(false);
  customer->SetActive(false);

  int landed = 0;
  f.fx().SpawnProductMove(1, &start->transform(), &end->transform(), 0.3f, [&] { ++landed; });
  ASSERT_EQ(f.fx().Flights().size(), 1u);
  SceneObject* copy = f.world().Resolve(f.fx().Flights()[0]);
  ASSERT_EQ(copy, old) << "a copy of the product's own model, reused";
  EXPECT_TRUE(copy->activeInHierarchy()) << "the hop is seen";
  EXPECT_EQ(copy->transform().parent(), &f.fx().transform());
  // The target is the position read at the call, so the copy must still land on (4, 1, 0).
  end->transform().SetPosition({-4, 0, 0});  // moves during the flight
  f.Advance(0.15);
  EXPECT_EQ(landed, 0);
  // A straight line from y 0 to y 1 never goes above 1, so a greater height proves the arc.
  EXPECT_GT(copy->transform().position().y, 1.0f) << "it arcs upwards";
  f.Advance(0.2);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(copy->transform().position(), Vec3(4, 1, 0));
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform().parent(), nullptr);
  EXPECT_TRUE(f.fx().Flights().empty());
}

TEST(EffectManagerTest, MoneyHopsWithTemplateOneAndEveryHopIsListedUntilItLands) {
  EffectFixture f;
  SceneObject* start = f.Point("Start", {0, 0, 0});
  SceneObject* end = f.Point("End", {0, 0, 5});
  f.fx().SpawnMoney(&start->transform(), &end->transform(), 0.5f);
  f.fx().SpawnProductMove(2, &start->transform(), &end->transform(), 0.3f);
  ASSERT_EQ(f.fx().Flights().size(), 2u);
  EXPECT_EQ(f.CopiesOf(f.templates[1].get()).size(), 1u);
  // 0.4 seconds lies between the product's 0.3 and the money's 0.5.
  f.Advance(0.4);
  ASSERT_EQ(f.fx().Flights().size(), 1u) << "the product landed first";
  // Resolved while the hop is still listed, since the list is empty once the money lands.
  SceneObject* money = f.world().Resolve(f.fx().Flights()[0]);
  EXPECT_EQ(money, f.CopiesOf(f.templates[1].get())[0]);
  f.Advance(0.2);
  EXPECT_TRUE(f.fx().Flights().empty());
  EXPECT_EQ(money->transform().position(), Vec3(0, 0, 5));
  EXPECT_FALSE(money->activeSelf());
}

// Completions wait apart from their tweens, by copy: each must run once, its
// own, when its hop lands; one whose hop was stopped must never run, even
// when its copy flies again.
TEST(EffectManagerTest, EachHopRunsItsOwnCompletionOnceOnLandingAndAStoppedOneNever) {
  EffectFixture f;
  SceneObject* start = f.Point("Start", {0, 0, 0});
  SceneObject* end = f.Point("End", {4, 1, 0});
  std::vector<std::string> landed;
  // Each callback owns its tag by copy and shares the landed list by reference.
  auto note = [&landed](std::string tag) { return [&landed, tag] { landed.push_back(tag); }; };
  f.fx().SpawnProductMove(0, &start->transform(), &end->transform(), 0.3f, note("slow"));
  // This completion starts a new hop from inside a landing, so the manager's bookkeeping changes
  // while it is being worked on. The second hop lands at about 0.2 seconds, ahead of "slow" at
  // 0.3.
  f.fx().SpawnProductMove(1, &start->transform(), &end->transform(), 0.1f, [&] {
    landed.push_back("fast");
    // Flies again at once, likely on the copy that just landed.
    f.fx().SpawnProductMove(1, &start->transform(), &end->transform(), 0.1f, note("again"));
  });
  f.fx().SpawnProductMove(2, &start->transform(), &end->transform(), 0.2f, note("stopped"));
  ASSERT_EQ(f.fx().Flights().size(), 3u);
  SceneObject* stopped = f.world().Resolve(f.fx().Flights()[2]);
  // Without its tween the copy never reaches the landing step, so switching it off by hand is what
  // frees it for reuse.
  tween::KillTweensOf(stopped->transform());
  stopped->SetActive(false);  // back in the pool without landing
  f.Advance(0.5);
  EXPECT_EQ(landed, (std::vector<std::string>{"fast", "again", "slow"}));

  // The stopped copy is handed out again: only the new completion runs.
  f.fx().SpawnProductMove(2, &start->transform(), &end->transform(), 0.1f, note("reused"));
  // Getting the same object back matters: a completion still tied to it would now add "stopped" to
  // the list.
  EXPECT_EQ(f.world().Resolve(f.fx().Flights().back()), stopped);
  f.Advance(0.3);
  EXPECT_EQ(landed, (std::vector<std::string>{"fast", "again", "slow", "reused"}));
}

}  // namespace
}  // namespace gf
