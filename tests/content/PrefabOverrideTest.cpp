/*
 * Checks how the "set" written beside a placed prefab replaces fields of that one copy, with
 * references, lists, records and events among them. A test writes JSON through ContentTree and
 * loads it with ContentDatabase, then either checks a scene text for its error or gives the scene
 * source to a simulated world and loads scene 0. Describe turns a copy's Depot into one line of
 * text, so a change in a field the set did not name shows up too. Load has to succeed before the
 * scene source is used, and the source has to be set before LoadSceneNow.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/production/MachineController.h"
#include "game/production/StorageField.h"
#include "tests/support/SimFixture.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// A record holding references, as a machine's recipe material does.
struct Lane {
  int id = 0;
  SceneObject* anchor = nullptr;
  std::vector<SceneObject*> items;

  // The names reflected here are the keys the JSON uses, and they come back in error paths such as
  // Depot.lanes[1].items[1], so renaming a field means changing the test data as well.
  void Reflect(Reflector& r) {
    GF_FIELD(r, id);
    GF_FIELD(r, anchor);
    GF_FIELD(r, items);
  }
};

// A list element that holds a list of records and an event of its own.
struct Bay {
  std::string name;
  std::vector<Lane> lanes;
  BoundEvent onFull;

  void Reflect(Reflector& r) {
    GF_FIELD(r, name);
    GF_FIELD(r, lanes);
    GF_FIELD(r, onFull);
  }
};

// Every place a reference can sit: plain fields, lists of records, lists of
// records of lists, a record, a fixed array and events.
class Depot : public Component {
  GF_COMPONENT(Depot)

 public:
  SceneObject* target = nullptr;
  // The JSON names an object for this field and for sign; the loader takes the component of the
  // field's type from that object, and reports an error if there is none.
  Transform* spot = nullptr;
  Image* sign = nullptr;
  std::vector<Lane> lanes;
  std::vector<Bay> bays;
  Lane spare;
  // The size is fixed, so a shorter list cannot shrink it: a set of ["./C"] over the prefab's A,B
  // has to read back as C and null.
  std::array<SceneObject*, 2> pair{};
  BoundEvent onUse;

  void Reflect(Reflector& r) override {
    GF_FIELD(r, target);
    GF_FIELD(r, spot);
    GF_FIELD(r, sign);
    GF_FIELD(r, lanes);
    GF_FIELD(r, bays);
    GF_FIELD(r, spare);
    GF_FIELD(r, pair);
    GF_FIELD(r, onUse);
  }
};
GF_REGISTER_COMPONENT(Depot);

// An object as seen from the copy `home`: "." itself, a child's name, "-"
// for none, anything else by its full path.
std::string Seen(const SceneObject* o, const SceneObject& home) {
  // Tested first, since the lines below dereference the object.
  if (!o) return "-";
  if (o == &home) return ".";
  // Only direct children get the short form. An object of the same name in another copy prints its
  // full path, such as Yard/Row1/Left/C, so a reference that landed in the wrong copy cannot pass
  // for the right one.
  if (o->transform().parent() == &home.transform()) return o->name();
  return o->Path();
}

// Written as id@anchor:items, so id 2 with anchor B and the single item C gives "2@B:C", and a
// lane with nothing but its id gives "2@-:".
std::string Seen(const Lane& lane, const SceneObject& home) {
  std::string text = std::to_string(lane.id) + "@" + Seen(lane.anchor, home) + ":";
  for (size_t i = 0; i < lane.items.size(); ++i) text += (i ? "," : "") + Seen(lane.items[i], home);
  return text;
}

std::string Seen(const std::vector<Lane>& lanes, const SceneObject& home) {
  std::string text;
  for (size_t i = 0; i < lanes.size(); ++i) text += (i ? " " : "") + Seen(lanes[i], home);
  return text;
}

// The whole state of a copy's Depot on one line.
std::string Describe(const SceneObject& home) {
  const Depot* d = home.GetComponent<Depot>();
  // A missing component becomes text that matches no expectation, so the test fails with a
  // readable message instead of a null dereference.
  if (!d) return "no Depot";
  std::string text = "target=" + Seen(d->target, home);
  // Both component references are turned into their owning object first, because Seen works on
  // objects; a null must stay null on the way.
  text += " spot=" + Seen(d->spot ? &d->spot->gameObject() : nullptr, home);
  text += " sign=" + Seen(d->sign ? &d->sign->gameObject() : nullptr, home);
  text += " lanes=[" + Seen(d->lanes, home) + "] bays=[";
  // A bay reads name(lanes)!count, where the count is the number of calls stored in onFull:
  // "north(4@-:A,B 5@-:C)!1".
  for (size_t i = 0; i < d->bays.size(); ++i)
    text += (i ? " " : "") + d->bays[i].name + "(" + Seen(d->bays[i].lanes, home) + ")!" +
            std::to_string(d->bays[i].onFull.persistentCount());
  text += "] spare=" + Seen(d->spare, home);
  text += " pair=" + Seen(d->pair[0], home) + "," + Seen(d->pair[1], home);
  // Only the number of calls is shown, not whom they call; ReplacedEventsCallOnlyTheirNewTargets
  // invokes the events to find that out.
  text += " onUse=" + std::to_string(d->onUse.persistentCount());
  return text;
}

// In a prefab file a "#" path starts below the prefab's root, so "#A" is the child A of whichever
// copy is being made. Lanes 4 and 5 name no anchor and must come out null.
constexpr const char* kDepotPrefab = R"({"name": "Depot", "components": [{"type": "Depot",
    "target": "#A", "spot": "#B", "sign": "#A",
    "lanes": [{"id": 1, "anchor": "#A", "items": ["#A", "#B", "#C"]},
              {"id": 2, "anchor": "#B", "items": ["#C"]},
              {"id": 3, "anchor": "#C", "items": ["#A", "#B"]}],
    "bays": [{"name": "north", "lanes": [{"id": 4, "items": ["#A", "#B"]}, {"id": 5, "items": ["#C"]}],
              "onFull": [{"target": "#A", "call": "SceneObject.SetActive", "arg": false}]}],
    "spare": {"id": 6, "anchor": "#A", "items": ["#B", "#C"]},
    "pair": ["#A", "#B"],
    "onUse": [{"target": "#B", "call": "SceneObject.SetActive", "arg": false}]}],
  "children": [{"name": "A", "components": [{"type": "Image"}]},
               {"name": "B", "components": [{"type": "Image"}]},
               {"name": "C", "components": [{"type": "Image"}]}]})";

// What Describe gives for a copy nobody has overridden. The expected texts in the cases below
// differ from it only in the fields their set names, so a change to the prefab has to be carried
// into those too.
constexpr const char* kDepotAsWritten =
    "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
    "spare=6@A:B,C pair=A,B onUse=1";

// Writes a small content tree into a temporary folder.
class ContentTree {
 public:
  // The folders are made up front because an ofstream does not create missing directories.
  ContentTree() : dir_("gf-override"), root_(dir_.path()) {
    for (const char* folder : {"scenes", "prefabs", "data"}) fs::create_directories(root_ / folder);
  }
  void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a later Load reads it. Writing the same path again replaces the
    // content.
    std::ofstream(root_ / path) << text;
  }
  const fs::path& root() const { return root_; }

 private:
  // Has to stay declared ahead of root_: members are initialised in declaration order, and root_
  // is built from dir_.path().
  TempDir dir_;
  fs::path root_;
};

// Places one copy per case in a single scene, D0 for the first case, D1 for the second and so on.
// Since the copies come from the same prefab, a set that leaked into the prefab or a neighbour
// would also break the text of another case.
TEST(PrefabOverrideTest, SetReplacesFieldsHoldingReferencesWhereverTheySit) {
  struct Case {
    // The fields of Depot only; the scene text built below wraps them in the "Depot" key.
    const char* set;
    const char* expected;
  };
  // In a set, "./C" starts at the copy the set belongs to and "#Yard/Marker" starts at the top of
  // the scene. The first case, an empty set, shows that having a set changes nothing by itself.
  const Case cases[] = {
      {"{}", kDepotAsWritten},
      // A shorter list: the prefab's elements are freed.
      {R"({"lanes": [{"id": 7, "items": ["./C"]}]})",
       "target=A spot=B sign=A lanes=[7@-:C] bays=[north(4@-:A,B 5@-:C)!1] spare=6@A:B,C "
       "pair=A,B onUse=1"},
      // A longer list: new storage; elements the set leaves empty stay empty.
      {R"({"lanes": [{"id": 1, "items": ["./A"]}, {"id": 2}, {"id": 3, "anchor": "./B"},
                     {"id": 4, "items": ["./C", "#Yard/Marker"]}]})",
       "target=A spot=B sign=A lanes=[1@-:A 2@-: 3@B: 4@-:C,Yard/Marker] "
       "bays=[north(4@-:A,B 5@-:C)!1] spare=6@A:B,C pair=A,B onUse=1"},
      {R"({"lanes": []})",
       "target=A spot=B sign=A lanes=[] bays=[north(4@-:A,B 5@-:C)!1] spare=6@A:B,C pair=A,B "
       "onUse=1"},
      // A list of records of lists, with an event inside each element.
      {R"({"bays": [{"name": "south", "lanes": [{"id": 8, "items": ["./B"]}]},
                    {"name": "east", "lanes": [{"id": 9}, {"id": 10, "anchor": "./A"}],
                     "onFull": [{"target": "./C", "call": "SceneObject.SetActive", "arg": false},
                                {"target": "./B", "call": "SceneObject.SetActive", "arg": false}]}]})",
       "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[south(8@-:B)!0 "
       "east(9@-: 10@A:)!2] spare=6@A:B,C pair=A,B onUse=1"},
      // A record keeps the fields the set does not name.
      {R"({"spare": {"anchor": "./C"}})",
       "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
       "spare=6@C:B,C pair=A,B onUse=1"},
      {R"({"spare": {"items": ["./A"]}})",
       "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
       "spare=6@A:A pair=A,B onUse=1"},
      {R"({"target": "./C", "spot": "#Yard/Marker", "sign": "./B"})",
       "target=C spot=Yard/Marker sign=B lanes=[1@A:A,B,C 2@B:C 3@C:A,B] "
       "bays=[north(4@-:A,B 5@-:C)!1] spare=6@A:B,C pair=A,B onUse=1"},
      // null clears a reference the prefab gave.
      {R"({"target": null, "sign": null, "spare": {"anchor": null}})",
       "target=- spot=B sign=- lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
       "spare=6@-:B,C pair=A,B onUse=1"},
      // A list in a set is the list as written, a fixed-size one too.
      {R"({"pair": ["./C"]})",
       "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
       "spare=6@A:B,C pair=C,- onUse=1"},
      {R"({"onUse": []})",
       "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
       "spare=6@A:B,C pair=A,B onUse=0"},
      {R"({"onUse": [{"target": "./C", "call": "SceneObject.SetActive", "arg": false},
                     {"target": "./A", "call": "SceneObject.SetActive", "arg": false}]})",
       "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[north(4@-:A,B 5@-:C)!1] "
       "spare=6@A:B,C pair=A,B onUse=2"},
  };
  ContentTree tree;
  tree.Write("prefabs/depot.json", kDepotPrefab);
  // Marker stands outside the copies, as a target for references that leave them. Being the first
  // child, it also lets each copy below begin with a comma.
  std::string scene = R"({"buildIndex": 0, "objects": [{"name": "Yard", "children": [
      {"name": "Marker"})";
  for (size_t i = 0; i < std::size(cases); ++i)
    scene += R"(, {"prefab": "@prefabs/depot", "name": "D)" + std::to_string(i) +
             R"(", "set": {"Depot": )" + cases[i].set + "}}";
  scene += "]}]}";
  tree.Write("scenes/yard.json", scene);

  // Declared before sim, so it is destroyed after the world that was given its scene source.
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;
  ASSERT_TRUE(db.CheckScenes(error)) << error;
  SimFixture sim;
  sim.world().SetSceneSource(db.SceneSource());
  // The 0 is the buildIndex written in the scene text above.
  ASSERT_TRUE(sim.world().LoadSceneNow(0, error)) << error;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const SceneObject* copy = sim.world().Find("Yard/D" + std::to_string(i));
    ASSERT_NE(copy, nullptr);
    // The set is printed with a mismatch because the name D7 alone does not tell which case
    // failed.
    EXPECT_EQ(Describe(*copy), cases[i].expected) << "set: " << cases[i].set;
  }
}

// Invokes the replaced events, since their call counts cannot show who is called. Each call passes
// false to SetActive, so an object that was reached is inactive afterwards.
TEST(PrefabOverrideTest, ReplacedEventsCallOnlyTheirNewTargets) {
  ContentTree tree;
  tree.Write("prefabs/depot.json", kDepotPrefab);
  tree.Write("scenes/yard.json", R"({"buildIndex": 0, "objects": [{"name": "Yard", "children": [
      {"prefab": "@prefabs/depot", "name": "D", "set": {"Depot": {
        "onUse": [{"target": "./C", "call": "SceneObject.SetActive", "arg": false}],
        "bays": [{"name": "west",
                  "onFull": [{"target": "./A", "call": "SceneObject.SetActive", "arg": false}]}]}}}]}]})");
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;
  SimFixture sim;
  sim.world().SetSceneSource(db.SceneSource());
  ASSERT_TRUE(sim.world().LoadSceneNow(0, error)) << error;
  SceneObject* copy = sim.world().Find("Yard/D");
  ASSERT_NE(copy, nullptr);
  Depot* depot = copy->GetComponent<Depot>();
  depot->onUse.Invoke();
  // The prefab's onUse switches B off. Had the set added to the list instead of replacing it, B
  // would be inactive here.
  EXPECT_TRUE(sim.world().Find("Yard/D/B")->activeSelf()) << "the prefab's call is gone";
  // C has just been switched off, so the test also relies on Find returning inactive objects.
  EXPECT_FALSE(sim.world().Find("Yard/D/C")->activeSelf());
  // Must hold before bays[0] is read. The set gives one bay, "west", in place of the prefab's
  // "north".
  ASSERT_EQ(depot->bays.size(), 1u);
  depot->bays[0].onFull.Invoke();
  EXPECT_FALSE(sim.world().Find("Yard/D/A")->activeSelf());
}

// A prefab that places copies of another with sets of its own, placed in turn
// with a set that reaches into one of those copies.
TEST(PrefabOverrideTest, SetsOfNestedCopiesApplyInnermostFirstAndResolveInTheirOwnFile) {
  ContentTree tree;
  tree.Write("prefabs/depot.json", kDepotPrefab);
  // Left refers to Right, which comes later in the list, so these references can only be resolved
  // once both copies exist. The "#" paths are written in the row's file and must lead into the
  // same copy of the row, not into the depot or the scene.
  tree.Write("prefabs/row.json", R"({"name": "Row", "children": [
      {"prefab": "@prefabs/depot", "name": "Left",
       "set": {"Depot": {"lanes": [{"id": 20, "anchor": "#Right", "items": ["#Left/A", "#Right/B"]}],
                         "bays": [{"name": "inner", "lanes": [{"id": 21, "items": ["#Right/C"]}]}]}}},
      {"prefab": "@prefabs/depot", "name": "Right"}]})");
  // The key "Left:Depot" is a path inside the placed row followed by the component. The set gives
  // Left new lanes, one item of which lies in the other row, and takes the bays away from Right.
  tree.Write("scenes/yard.json", R"({"buildIndex": 0, "objects": [{"name": "Yard", "children": [
      {"prefab": "@prefabs/row", "name": "Row1"},
      {"prefab": "@prefabs/row", "name": "Row2",
       "set": {"Left:Depot": {"lanes": [{"id": 30, "items": ["./B", "#Yard/Row1/Left/C"]}]},
               "Right:Depot": {"bays": []}}}]}]})");
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;
  ASSERT_TRUE(db.CheckScenes(error)) << error;
  SimFixture sim;
  sim.world().SetSceneSource(db.SceneSource());
  ASSERT_TRUE(sim.world().LoadSceneNow(0, error)) << error;

  auto left = [&](const char* row) { return sim.world().Find(std::string(row) + "/Left"); };
  // Row1 has no set in the scene, so Left shows the row's own set laid over the depot: lanes and
  // bays are replaced, the rest is the prefab's.
  EXPECT_EQ(Describe(*left("Yard/Row1")),
            "target=A spot=B sign=A lanes=[20@Yard/Row1/Right:A,Yard/Row1/Right/B] "
            "bays=[inner(21@-:Yard/Row1/Right/C)!0] spare=6@A:B,C pair=A,B onUse=1");
  // Two sets meet here. The lanes come from the scene, which is applied last, while the bays still
  // come from the row's set, with "#Right/C" now leading to Row2's Right.
  EXPECT_EQ(Describe(*left("Yard/Row2")),
            "target=A spot=B sign=A lanes=[30@-:B,Yard/Row1/Left/C] "
            "bays=[inner(21@-:Yard/Row2/Right/C)!0] spare=6@A:B,C pair=A,B onUse=1");
  EXPECT_EQ(Describe(*sim.world().Find("Yard/Row1/Right")), kDepotAsWritten);
  // Only the bays are emptied; Row1's Right, checked above, keeps them.
  EXPECT_EQ(Describe(*sim.world().Find("Yard/Row2/Right")),
            "target=A spot=B sign=A lanes=[1@A:A,B,C 2@B:C 3@C:A,B] bays=[] spare=6@A:B,C "
            "pair=A,B onUse=1");

  // A copy made while the game runs takes the same path.
  const Prefab* row = db.FindPrefab("prefabs/row");
  ASSERT_NE(row, nullptr);
  SceneObject* made = row->Instantiate(sim.world());
  ASSERT_NE(made, nullptr);
  // The expected text is built from the path the copy really got, so the test does not depend on
  // where Instantiate puts it or how it is named.
  const std::string at = made->Path();
  // Child 0 is Left, the first child in row.json.
  EXPECT_EQ(Describe(made->transform().GetChild(0)->gameObject()),
            "target=A spot=B sign=A lanes=[20@" + at + "/Right:A," + at +
                "/Right/B] bays=[inner(21@-:" + at + "/Right/C)!0] spare=6@A:B,C pair=A,B onUse=1");
}

// Runs CheckSceneText, which needs no world and no scene file. The message has to name the scene,
// the placed copy and the field inside the set, with indices counted from 0.
TEST(PrefabOverrideTest, AReplacedListsBadReferenceIsToldWhereTheSetWroteIt) {
  struct Case {
    const char* set;
    const char* error;
  };
  // In the first case "./A" is found and "./Nope" is not, so the fault is the second item of the
  // second lane: lanes[1].items[1]. In the last one the object exists but lacks the component the
  // field needs, which gives a different message.
  const Case cases[] = {
      {R"({"Depot": {"lanes": [{"id": 1}, {"id": 2, "items": ["./A", "./Nope"]}]}})",
       "yard.json: #Yard/D: Depot.lanes[1].items[1]: no object \"./Nope\""},
      {R"({"Depot": {"bays": [{"lanes": [{"anchor": "#Nope"}]}]}})",
       "yard.json: #Yard/D: Depot.bays[0].lanes[0].anchor: no object \"#Nope\""},
      {R"({"Depot": {"sign": "#Yard"}})", "yard.json: #Yard/D: Depot.sign: \"#Yard\" has no Image"},
  };
  ContentTree tree;
  tree.Write("prefabs/depot.json", kDepotPrefab);
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;
  for (const Case& c : cases) {
    // Unlike in the first test, the case's set already holds the "Depot" key and is inserted as it
    // stands.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Yard", "children": [{"prefab": "@prefabs/depot", )") +
        R"("name": "D", "set": )" + c.set + "}]}]}";
    EXPECT_FALSE(db.CheckSceneText(scene, "yard.json", error)) << c.set;
    // The whole text is compared and the string is reused between cases, so each failure has to
    // replace the previous message, not add to it.
    EXPECT_EQ(error, c.error);
  }
}

// The case the first map met: a machine placed with a recipe of its own.
TEST(PrefabOverrideTest, AMachineCopyTakesTheRecipeItsSetGives) {
  ContentTree tree;
  // The prefab's recipe is a single lane of four items, longer than either lane that the Juicer's
  // set puts in its place.
  tree.Write("prefabs/press.json", R"({"name": "Press", "components": [
      {"type": "MachineController", "IdProduct": 10, "storage": "#Output", "nameUpgrade": "Press",
       "ItemUIMaterial": ["#Slot0", "#Slot1"],
       "ListMaterial": [{"idProduct": 0, "totalNeedProduce": 2,
                         "Item": ["#Table/T0", "#Table/T1", "#Table/T2", "#Table/T3"]}]}],
    "children": [
      {"name": "Output", "components": [{"type": "StorageField", "listItem": ["#Output/U0"]}],
       "children": [{"name": "U0"}]},
      {"name": "Table", "children": [{"name": "T0"}, {"name": "T1"}, {"name": "T2"}, {"name": "T3"}]},
      {"name": "Slot0"}, {"name": "Slot1"}]})");
  // Ketchup is placed without a set, as the control for Juicer. The Juicer's second lane uses a
  // full scene path where the first uses "./" paths; both must end up in its own Table.
  tree.Write("scenes/farm.json", R"({"buildIndex": 0, "objects": [{"name": "Farm", "children": [
      {"prefab": "@prefabs/press", "name": "Ketchup"},
      {"prefab": "@prefabs/press", "name": "Juicer", "set": {"MachineController": {
        "IdProduct": 12,
        "ListMaterial": [{"idProduct": 1, "totalNeedProduce": 1, "Item": ["./Table/T2", "./Table/T0"]},
                         {"idProduct": 3, "Item": ["#Farm/Juicer/Table/T3"]}]}}}]}]})");
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;
  ASSERT_TRUE(db.CheckScenes(error)) << error;
  SimFixture sim;
  sim.world().SetSceneSource(db.SceneSource());
  ASSERT_TRUE(sim.world().LoadSceneNow(0, error)) << error;
  sim.Frame();

  auto machine = [&](const char* name) {
    return sim.world().Find(std::string("Farm/") + name)->GetComponent<MachineController>();
  };
  // Gives the full path, so that a T2 of the other machine cannot be mistaken for this one's, and
  // "-" where the machine has no such slot.
  auto slot = [&](const MachineController* m, int lane, int index) {
    const Transform* t = m->SlotTransform(lane, index);
    return t ? t->gameObject().Path() : std::string("-");
  };
  const MachineController* juicer = machine("Juicer");
  ASSERT_EQ(juicer->ListMaterial.size(), 2u);
  EXPECT_EQ(juicer->IdProduct, 12);
  EXPECT_EQ(juicer->LaneProduct(0), 1);
  EXPECT_EQ(juicer->LaneProduct(1), 3);
  EXPECT_EQ(juicer->ListMaterial[0].totalNeedProduce, 1);
  // The slot index follows the order in the set's Item list, not the order of the children in
  // Table: T2 is slot 0 and T0 is slot 1.
  EXPECT_EQ(slot(juicer, 0, 0), "Farm/Juicer/Table/T2");
  EXPECT_EQ(slot(juicer, 0, 1), "Farm/Juicer/Table/T0");
  // The prefab's lane had a third item and this one has two, so nothing of the old list may be
  // left behind.
  EXPECT_EQ(slot(juicer, 0, 2), "-");
  EXPECT_EQ(slot(juicer, 1, 0), "Farm/Juicer/Table/T3");
  // The set does not name storage, so the prefab's reference stays and leads to the Output of this
  // copy.
  EXPECT_EQ(&juicer->storage->gameObject(), sim.world().Find("Farm/Juicer/Output"));

  // The machine without a set still has the prefab's one lane with all four items, which shows
  // that the Juicer's set changed its own copy alone.
  const MachineController* ketchup = machine("Ketchup");
  ASSERT_EQ(ketchup->ListMaterial.size(), 1u);
  EXPECT_EQ(ketchup->LaneProduct(0), 0);
  EXPECT_EQ(ketchup->ListMaterial[0].totalNeedProduce, 2);
  EXPECT_EQ(slot(ketchup, 0, 3), "Farm/Ketchup/Table/T3");
}

}  // namespace
}  // namespace gf
