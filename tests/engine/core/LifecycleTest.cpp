/*
 * Pins down when the world calls component hooks and when transforms refresh their cached poses.
 * The lifecycle tests use a component that writes each hook into a shared journal, then compare
 * its entries or their order after building, activating, destroying or changing scenes.
 * Destruction and scene changes asked for during play take effect at the end of a frame, so those
 * tests run a frame between the request and the check. The transform tests compare world poses and
 * change counts before and after a write, with expected values worked out by hand or from the
 * local values.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/timing/TimerScheduler.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

// Shared by all recorders in all objects, which is what lets a test see the order between objects.
// The fixture empties it before each test.
std::vector<std::string> journal;

// Writes "<object>.<hook>" for every hook it receives.
class Recorder : public Component {
  GF_COMPONENT(Recorder)

 public:
  // Counts every update, even when updates are not written to the journal.
  int updates = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    if (noteUpdates) Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 public:
  // Off by default, so that running frames does not fill the journal with updates and shift the
  // indices that tests rely on.
  bool noteUpdates = false;

 private:
  // Reads the object's name while the hook runs, so the object must still be intact in OnDestroy.
  void Note(const char* hook) { journal.push_back(gameObject().name() + "." + hook); }
};

// A component without any per-frame hook.
class Quiet : public Component {
  GF_COMPONENT(Quiet)
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  SimFixture sim;
};

// Gives the first match, or -1 when there is none, which is lower than any real position.
int IndexOf(const std::string& entry) {
  for (size_t i = 0; i < journal.size(); ++i)
    if (journal[i] == entry) return static_cast<int>(i);
  return -1;
}

TEST_F(LifecycleTest, EveryAwakeAndEnableOfABuildRunsBeforeAnyStart) {
  {
    // The scope holds back all hooks until Commit, so components can find each other whatever the
    // order they were added in.
    World::BuildScope scope(sim.world());
    for (const char* name : {"A", "B", "C"}) sim.Create(name)->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty()) << "no hook may run while a scene is being built";
    scope.Commit();
  }
  // Awake and OnEnable run as a pair for each object, in creation order, not as one pass of Awake
  // followed by one of OnEnable.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                               "C.Awake", "C.OnEnable"}));
  // Start waits for the next frame. The six entries so far plus three Starts make nine, since
  // updates are not noted here.
  sim.Frame();
  ASSERT_EQ(journal.size(), 9u);
  EXPECT_EQ(journal[6], "A.Start");
  EXPECT_EQ(journal[8], "C.Start");
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivatedAndStartsBeforeItsNextUpdate) {
  SceneObject* facility = sim.Create("Facility");
  // Deactivated before the component is added, so the recorder has never been awake when the
  // object is switched on.
  facility->SetActive(false);
  auto& recorder = facility->AddComponent<Recorder>();
  sim.Frames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(recorder.updates, 0);

  recorder.noteUpdates = true;
  facility->SetActive(true);
  // Activation runs Awake and OnEnable before SetActive returns; Start is left to the coming
  // frame, which then also gives the first Update.
  EXPECT_EQ(journal, (std::vector<std::string>{"Facility.Awake", "Facility.OnEnable"}));
  sim.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Facility.Awake", "Facility.OnEnable",
                                               "Facility.Start", "Facility.Update"}));
}

TEST_F(LifecycleTest, ChildOfAnInactiveParentWakesWithTheParent) {
  SceneObject* parent = sim.Create("Parent");
  parent->SetActive(false);
  SceneObject* child = sim.Create("Child", parent);
  child->AddComponent<Recorder>();
  // The child's own flag was never cleared; it counts as inactive because of its parent.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(journal.empty());
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"Child.Awake", "Child.OnEnable"}));
  parent->SetActive(false);
  // Switching the parent off again disables the child but does not destroy it.
  EXPECT_EQ(journal.back(), "Child.OnDisable");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButItsBoundTimerStillFires) {
  SceneObject* worker = sim.Create("Worker");
  auto& recorder = worker->AddComponent<Recorder>();
  int fired = 0;
  // The timer belongs to the object, not to the recorder. In 2 s at an interval of 0.5 s it fires
  // four times.
  timing::Every(worker, 0.5, [&] { ++fired; });
  sim.Frame();
  // The first frame has already updated the component, so later counts are compared with this
  // value and not with zero.
  const int updatesBefore = recorder.updates;
  // The component is disabled and the object deactivated as well; neither stops the timer, unlike
  // destroying the object in the next test.
  recorder.SetEnabled(false);
  worker->SetActive(false);
  sim.Advance(2.0);
  EXPECT_EQ(recorder.updates, updatesBefore);
  EXPECT_EQ(fired, 4);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndStopsTheObjectsTimers) {
  SceneObject* field = sim.Create("Field");
  field->AddComponent<Recorder>();
  int fired = 0;
  timing::Every(field, 0.25, [&] { ++fired; });
  // Taken while the object is alive: after the frame the pointer is dangling, and the handle is
  // the way left to ask about it.
  const ObjectHandle handle = field->handle();
  sim.Advance(0.5);
  EXPECT_EQ(fired, 2);

  sim.world().Destroy(field);
  EXPECT_TRUE(sim.world().IsAlive(handle)) << "destroy waits for the end of the frame";
  EXPECT_EQ(IndexOf("Field.OnDestroy"), -1);
  sim.Frame();
  EXPECT_FALSE(sim.world().IsAlive(handle));
  EXPECT_LT(IndexOf("Field.OnDisable"), IndexOf("Field.OnDestroy"));
  sim.Advance(2.0);
  // The count stays at the two firings from the first half second, so the timer went with its
  // object.
  EXPECT_EQ(fired, 2);
}

// Destroying every other child of a parent, and every other root, in one
// frame leaves exactly the survivors, in their order.
TEST_F(LifecycleTest, DestroyingManySiblingsAndRootsAtOnceKeepsTheSurvivorsInOrder) {
  SceneObject* shelf = sim.Create("Shelf");
  std::vector<SceneObject*> items, roots;
  for (int i = 0; i < 8; ++i) {
    items.push_back(sim.world().CreateObject("Item" + std::to_string(i), &shelf->transform()));
    roots.push_back(sim.Create("Root" + std::to_string(i)));
  }
  // Removes the even numbers from both lists within the same frame, so survivors and victims
  // alternate and any slip in index handling while removing would show.
  for (int i = 0; i < 8; i += 2) {
    sim.world().Destroy(items[static_cast<size_t>(i)]);
    sim.world().Destroy(roots[static_cast<size_t>(i)]);
  }
  sim.Frame();

  std::vector<std::string> children;
  for (const Transform* t : shelf->transform().children())
    children.push_back(t->gameObject().name());
  EXPECT_EQ(children, (std::vector<std::string>{"Item1", "Item3", "Item5", "Item7"}));
  std::vector<std::string> rootNames;
  // Finding "Root" at position 0 is a prefix test; it leaves out the shelf, which is a root as
  // well.
  for (const SceneObject* r : sim.world().roots())
    if (r->name().rfind("Root", 0) == 0) rootNames.push_back(r->name());
  EXPECT_EQ(rootNames, (std::vector<std::string>{"Root1", "Root3", "Root5", "Root7"}));
  EXPECT_EQ(sim.world().roots().front(), shelf);
}

TEST_F(LifecycleTest, ComponentWithoutUpdateLeavesTheUpdateList) {
  sim.Create("Still")->AddComponent<Quiet>();
  sim.Create("Busy")->AddComponent<Recorder>();
  sim.Frame();
  // After two frames the component without an Update hook must be off the list, so that idle
  // components cost nothing per frame.
  sim.Frame();
  EXPECT_EQ(sim.world().updateCount(), 1u);
}

// Loads its scene on request; used to test scene changes.
class SceneLoader : public Component {
  GF_COMPONENT(SceneLoader)

 public:
  // The scene to request at the next update; negative means none.
  int target = -1;

 protected:
  void Update() override {
    if (target < 0) return;
    // This only records the request. The component goes on using its own members below, which
    // would be invalid if the old scene were destroyed inside the call.
    world().LoadScene(target);
    journal.push_back("requested");
    // Cleared so that the request is made once.
    target = -1;
  }
};

TEST_F(LifecycleTest, SceneChangeRequestedMidFrameHappensAtTheFrameEnd) {
  World& world = sim.world();
  // The source builds the scene with the given index in the world it is handed; returning true
  // reports success.
  world.SetSceneSource([](int index, World& w, std::string&) {
    SceneObject* root = w.CreateObject(index == 1 ? "SceneOne" : "SceneTwo");
    root->AddComponent<Recorder>();
    if (index == 1) root->AddComponent<SceneLoader>();
    return true;
  });
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow(1, error)) << error;
  SceneObject* kept = sim.Create("Kept");
  kept->AddComponent<Recorder>();
  world.KeepAcrossLoads(kept);
  // Lets the first scene finish its Starts, so that after clearing, the journal holds nothing but
  // the scene change.
  sim.Frame();
  journal.clear();

  world.Find("SceneOne")->GetComponent<SceneLoader>()->target = 2;
  sim.Frame();
  // The request comes first; the old scene goes and the new one wakes after it.
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(journal[0], "requested");
  // The old scene is taken down before the new one wakes, so the two are never enabled together.
  EXPECT_LT(IndexOf("SceneOne.OnDisable"), IndexOf("SceneTwo.Awake"));
  EXPECT_EQ(world.Find("SceneOne"), nullptr);
  EXPECT_NE(world.Find("SceneTwo"), nullptr);
  EXPECT_EQ(world.Find("Kept"), kept) << "objects kept across loads survive";
  // Surviving is not enough: a kept object must not even be disabled and enabled again during the
  // change.
  EXPECT_EQ(IndexOf("Kept.OnDisable"), -1);
  EXPECT_EQ(world.activeSceneIndex(), 2);
}

TEST_F(LifecycleTest, FailedSceneBuildLeavesTheCurrentSceneRunning) {
  World& world = sim.world();
  // Scene 2 fails after it has already created an object with a component, so there is a
  // half-built scene to throw away.
  world.SetSceneSource([](int index, World& w, std::string& error) {
    SceneObject* root = w.CreateObject("Scene" + std::to_string(index));
    root->AddComponent<Recorder>();
    if (index == 2) {
      error = "broken";
      return false;
    }
    return true;
  });
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow(1, error));
  // Cleared after the first load, so any hook of either scene during the failed one would appear.
  journal.clear();
  EXPECT_FALSE(world.LoadSceneNow(2, error));
  EXPECT_EQ(error, "broken");
  EXPECT_NE(world.Find("Scene1"), nullptr);
  // The object made before the failure is gone again, and its recorder never woke.
  EXPECT_EQ(world.Find("Scene2"), nullptr);
  EXPECT_TRUE(journal.empty()) << "neither scene saw a hook";
}

TEST_F(LifecycleTest, HandleStopsResolvingOnceTheSlotIsReused) {
  SceneObject* first = sim.Create("First");
  const ObjectHandle old = first->handle();
  sim.world().Destroy(first);
  sim.Frame();
  SceneObject* second = sim.Create("Second");
  // Confirms the premise: both handles have the same index, so the old one can be refused only
  // through something else the handle carries.
  EXPECT_EQ(second->handle().index, old.index) << "the slot is reused";
  EXPECT_EQ(sim.world().Resolve(old), nullptr);
  EXPECT_EQ(sim.world().Resolve(second->handle()), second);
}

TEST(TransformTest, WorldPoseFollowsParentsAndSurvivesReparenting) {
  SimFixture sim;
  SceneObject* parent = sim.Create("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  SceneObject* child = sim.Create("Child", parent);
  child->transform().SetLocalPosition({0, 0, 2});
  const Vec3 world = child->transform().position();
  // A turn of 90 degrees about y takes the child's local z axis to world x, so its offset of 2
  // lands at 10 + 2 = 12 and z becomes 0.
  EXPECT_NEAR(world.x, 12, 1e-4);
  EXPECT_NEAR(world.z, 0, 1e-4);

  // The pose must not jump when the parent goes: the parent's 90 degree turn moves into the
  // child's own rotation.
  child->transform().SetParent(nullptr, /*worldPositionStays=*/true);
  EXPECT_NEAR(child->transform().position().x, 12, 1e-4);
  EXPECT_NEAR(child->transform().localEulerAngles().y, 90, 1e-3);
}

TEST(TransformTest, EveryMoveOfAnAncestorOrAReparentingGivesANewChangeCount) {
  SimFixture sim;
  SceneObject* top = sim.Create("Top");
  SceneObject* mid = sim.Create("Mid", top);
  SceneObject* leaf = sim.Create("Leaf", mid);
  Transform& t = leaf->transform();
  // Collects every count seen so far, so a change must give a value that is new altogether, not
  // merely different from the last one.
  std::set<uint32_t> seen{t.changeCount()};
  auto changed = [&](const char* what) {
    EXPECT_TRUE(seen.insert(t.changeCount()).second) << what << ": the leaf's count did not move";
  };
  top->transform().SetLocalPosition({1, 0, 0});
  changed("the top moved");
  // Moved again before anything read a pose: the leaf is stale already and
  // must still see both the second move and its count change.
  top->transform().SetLocalPosition({5, 0, 0});
  changed("the top moved again");
  EXPECT_NEAR(t.position().x, 5, 1e-5);
  mid->transform().SetLocalEulerAngles({0, 90, 0});
  changed("the middle turned");
  // The leaf leaves with its world pose, so its local values have to take over what its ancestors
  // contributed.
  t.SetParent(nullptr, /*worldPositionStays=*/true);
  changed("the leaf left");
  EXPECT_NEAR(t.position().x, 5, 1e-5);
  t.SetParent(&top->transform(), /*worldPositionStays=*/true);
  changed("the leaf came back under the top");
  EXPECT_NEAR(t.position().x, 5, 1e-5);  // read: the leaf's pose is fresh now
  // The leaf was read just before, so its cached pose was fresh and must be made stale again
  // through its new parent. Its offset there is 0, so it follows from 5 to 7.
  top->transform().SetLocalPosition({7, 0, 0});
  changed("its new parent moved");
  EXPECT_NEAR(t.position().x, 7, 1e-5);
  const uint32_t still = t.changeCount();
  EXPECT_EQ(t.position().x, t.position().x);
  EXPECT_EQ(t.changeCount(), still) << "reading a pose is no change";
}

// Writing the value a transform already holds is no change; any other value,
// even one that only differs in the sign of a zero, is.
TEST(TransformTest, OnlyAWriteThatChangesAValueGivesANewChangeCount) {
  SimFixture sim;
  SceneObject* parent = sim.Create("Parent");
  SceneObject* child = sim.Create("Child", parent);
  Transform& p = parent->transform();
  Transform& c = child->transform();
  p.SetLocalPosition({1, 2, 3});
  p.SetLocalEulerAngles({0, 30, 0});
  p.SetLocalScale({2, 2, 2});
  // Reading here brings the cache up to date, so the unchanged count below is not a side effect of
  // a pose that was stale already.
  const Mat4 before = c.localToWorldMatrix();
  const uint32_t count = c.changeCount();
  p.SetLocalPosition({1, 2, 3});
  p.SetLocalEulerAngles({0, 30, 0});
  p.SetLocalScale({2, 2, 2});
  c.SetLocalPosition(c.localPosition());
  c.SetLocalRotation(c.localRotation());
  EXPECT_EQ(c.changeCount(), count);
  EXPECT_EQ(c.localToWorldMatrix(), before);

  struct Case {
    const char* what;
    void (*write)(Transform& parent);
  };
  // The cases run on the same parent and build on each other. The z position goes from 3 to 4,
  // then to -0, then to +0, so the last write is the one that differs only in the sign of a zero.
  const Case cases[] = {
      {"position",
       [](Transform& t) {
         t.SetLocalPosition({1, 2, 4});
       }},
      {"rotation",
       [](Transform& t) {
         t.SetLocalEulerAngles({0, 31, 0});
       }},
      {"scale",
       [](Transform& t) {
         t.SetLocalScale({2, 3, 2});
       }},
      {"negative zero",
       [](Transform& t) {
         t.SetLocalPosition({1, 2, -0.0f});
       }},
      {"back to zero",
       [](Transform& t) {
         t.SetLocalPosition({1, 2, 0.0f});
       }},
  };
  for (const Case& k : cases) {
    const uint32_t was = c.changeCount();
    // The lambda writes first and then builds the expected matrix from the parent's new one. The
    // child has just a local position, so a translation is enough.
    const Mat4 expected = [&] {
      k.write(p);
      return p.localToWorldMatrix() * glm::translate(Mat4(1.0f), c.localPosition());
    }();
    EXPECT_NE(c.changeCount(), was) << k.what;
    const Mat4 got = c.localToWorldMatrix();
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row)
        EXPECT_NEAR(got[col][row], expected[col][row], 1e-5f) << k.what;
  }
}

// Reparenting must refresh the cached world pose even when the local values
// come out as they were: they now sit under another parent.
TEST(TransformTest, AReparentedChildWithTheSameLocalValuesFollowsItsNewParent) {
  SimFixture sim;
  SceneObject* a = sim.Create("A");
  SceneObject* b = sim.Create("B");
  a->transform().SetLocalPosition({1, 0, 0});
  b->transform().SetLocalPosition({0, 0, 5});
  b->transform().SetLocalEulerAngles({0, 90, 0});
  SceneObject* child = sim.Create("Child", a);
  child->transform().SetLocalPosition({0, 0, 1});
  // Reading under A fills the cache; without it, no old value could wrongly survive the move.
  EXPECT_NEAR(child->transform().position().x, 1, 1e-5f);  // cached under A
  // With worldPositionStays false the local values stay as they are and the world pose changes.
  child->transform().SetParent(&b->transform(), /*worldPositionStays=*/false);
  const Vec3 at = child->transform().position();
  // Under B the local z offset of 1 turns into world x, giving (1, 0, 5). Under A it was (1, 0,
  // 1), so x is the same in both and z shows the move.
  EXPECT_NEAR(at.x, 1, 1e-5f);
  EXPECT_NEAR(at.z, 5, 1e-5f);
  EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3f);
}

// World poses are cached and refreshed on read, rotations apart from
// matrices; whatever was read in between, every read must equal the pose made
// from the local values up the chain.
TEST(TransformTest, CachedWorldPosesMatchTheChainAfterAnyMixOfMovesTurnsAndReads) {
  SimFixture sim;
  std::vector<Transform*> nodes;
  for (int i = 0; i < 5; ++i) {
    Transform* parent = i == 0 ? nullptr : nodes[static_cast<size_t>(i < 3 ? i - 1 : 1)];
    nodes.push_back(
        &sim.Create("Node" + std::to_string(i), parent ? &parent->gameObject() : nullptr)
             ->transform());
  }
  // Chain, then from Node1 a second branch: 0 <- 1 <- 2, 1 <- 3, 1 <- 4.
  auto expectedMatrix = [](const Transform& t) {
    Mat4 m(1.0f);
    // Walks from the node to the root and puts each ancestor's translation, rotation and scale on
    // the left, so the root's transform is applied last.
    for (const Transform* at = &t; at; at = at->parent())
      m = glm::translate(Mat4(1.0f), at->localPosition()) * glm::mat4_cast(at->localRotation()) *
          glm::scale(Mat4(1.0f), at->localScale()) * m;
    return m;
  };
  auto expectedRotation = [](const Transform& t) {
    // The constructor takes w first, so this is the identity. Scale plays no part in the rotation.
    Quat q(1, 0, 0, 0);
    for (const Transform* at = &t; at; at = at->parent()) q = at->localRotation() * q;
    return q;
  };
  // A fixed seed makes the same sequence on every run, so a failing step number can be reproduced.
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // Drops the lowest eight bits, which repeat after short periods in a generator of this kind.
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 400; ++step) {
    Transform& t = *nodes[next(5)];
    // Runs from -5.0 to 4.9 in steps of 0.1.
    const float v = static_cast<float>(next(100)) * 0.1f - 5.0f;
    // Values 0 to 3 write, 4 and 5 read the rotation alone, and 6 falls to the default and reads
    // the matrix. Mixing them leaves one cache fresh while the other is stale.
    switch (next(7)) {
      case 0:
        t.SetLocalPosition({v, v * 0.5f, 1.0f});
        break;
      case 1:
        t.SetLocalEulerAngles({v * 7.0f, v * 13.0f, 0});
        break;
      case 2:
        // The x scale stays between 0.5 and 1.49, so no node is flattened or mirrored.
        t.SetLocalScale({1.0f + v * 0.1f, 1.0f, 0.5f});
        break;
      case 3:
        // Leaf 4 moves between the branch and the top, keeping its locals.
        if (&t == nodes[4])
          t.SetParent(t.parent() == nodes[1] ? nodes[0] : nodes[1], /*worldPositionStays=*/false);
        break;
      case 4:
      case 5: {
        const Quat got = t.rotation();
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1.
        EXPECT_NEAR(std::fabs(glm::dot(got, expectedRotation(t))), 1.0f, 1e-5f) << "step " << step;
        break;
      }
      default: {
        const Mat4 got = t.localToWorldMatrix();
        const Mat4 want = expectedMatrix(t);
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r) ASSERT_NEAR(got[c][r], want[c][r], 1e-3f) << "step " << step;
        break;
      }
    }
  }
}

TEST(TransformTest, SiblingIndexMovesAChildAndShiftsTheOthers) {
  struct Case {
    size_t from, to;
    const char* order;
  };
  // The child is taken out before it is put back at the new index: A from 0 to 2 leaves BCD and
  // gives BCAD. An index past the end, such as 99, means the last place.
  const Case cases[] = {{0, 2, "BCAD"}, {3, 0, "DABC"}, {1, 1, "ABCD"}, {1, 99, "ACDB"}};
  for (const Case& c : cases) {
    SimFixture sim;
    SceneObject* parent = sim.Create("P");
    std::vector<SceneObject*> kids;
    for (const char* name : {"A", "B", "C", "D"}) kids.push_back(sim.Create(name, parent));
    kids[c.from]->transform().SetSiblingIndex(c.to);
    std::string order;
    for (const Transform* t : parent->transform().children()) order += t->gameObject().name();
    EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    // Each child's own idea of its index has to match its place in the parent's list, also for the
    // children that were merely shifted.
    for (size_t i = 0; i < kids.size(); ++i)
      EXPECT_EQ(parent->transform().GetChild(i)->GetSiblingIndex(), i);
  }
}

TEST(TransformTest, WorldPositionsRoundTripThroughScaledAndFlattenedParents) {
  SimFixture sim;
  SceneObject* parent = sim.Create("Parent");
  parent->transform().SetLocalPosition({1, 2, 3});
  parent->transform().SetLocalEulerAngles({0, 30, 0});
  parent->transform().SetLocalScale({2, 0.5f, 4});
  SceneObject* child = sim.Create("Child", parent);
  // Sets a world position, which has to be brought back through the parent's uneven scale, turn
  // and offset to become a local one.
  child->transform().SetPosition({5, -1, 7});
  const Vec3 back = child->transform().position();
  EXPECT_NEAR(back.x, 5, 1e-4);
  EXPECT_NEAR(back.y, -1, 1e-4);
  EXPECT_NEAR(back.z, 7, 1e-4);

  // A parent popping in from scale 0 has no inverse; its child still gets a
  // finite place (at the parent) instead of NaN.
  parent->transform().SetLocalScale({0, 0, 0});
  child->transform().SetPosition({9, 9, 9});
  const Vec3 local = child->transform().localPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
  // Scale 0 collapses every local offset, so the child is at the parent's position (1, 2, 3)
  // whatever was asked for.
  const Vec3 at = child->transform().position();
  EXPECT_NEAR(at.x, 1, 1e-4);
  EXPECT_NEAR(at.z, 3, 1e-4);
}

TEST(TransformTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(0, 0, 0), Vec3(30, 45, 10), Vec3(0, 270, 0), Vec3(350, 10, 200)}) {
    const Vec3 back = ToEulerDegrees(EulerDegrees(e));
    const Quat a = EulerDegrees(e), b = EulerDegrees(back);
    // Compares rotations rather than angles, since different angle triples can describe the same
    // turn; the absolute value allows for the quaternion's two signs.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
  }
}

}  // namespace
}  // namespace gf
