/*
 * Checks how JSON content becomes scene objects, prefab copies and data assets, and how a refusal
 * is worded. Probe gives the loader one field of each kind to fill. Tests that hold a scene as
 * text pass it to LoadSceneText, which builds it in the world of a SimFixture. Tests that need
 * files write them through ContentTree first, then load that folder into a ContentDatabase, and
 * only after that check its scenes or hand its scene source to a world.
 */
#include "content/loader/ContentDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/loader/ContentPaths.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/SimFixture.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// A component with one field of each kind the loader reads.
class Probe : public Component {
  GF_COMPONENT(Probe)

 public:
  int count = 1;
  float rate = 0.5f;
  std::string label;
  Vec3 offset{0, 0, 0};
  Color tint{1, 1, 1, 1};
  SceneObject* target = nullptr;
  Image* image = nullptr;
  std::vector<Transform*> slots;
  BoundEvent onUse;

  // The names listed here are the keys a scene may use for a Probe: "speed" is not among them, so
  // it is refused with "Probe.speed: no such field".
  void Reflect(Reflector& r) override {
    GF_FIELD(r, count);
    GF_FIELD(r, rate);
    GF_FIELD(r, label);
    GF_FIELD(r, offset);
    GF_FIELD(r, tint);
    GF_FIELD(r, target);
    GF_FIELD(r, image);
    GF_FIELD(r, slots);
    GF_FIELD(r, onUse);
  }
  // Judges values that have the right type: a count of 0 is a whole number, yet it is refused
  // here. The loader puts file, object and component in front of the field name given.
  void Validate(std::vector<FieldProblem>& problems) const override {
    if (count < 1) problems.push_back({"count", "capacity must be at least 1"});
  }
};
// Lets the loader turn "type": "Probe" into this class; a name nobody registered, like "Nonsense"
// below, is an error.
GF_REGISTER_COMPONENT(Probe);

// Writes a small content tree into a temporary folder.
class ContentTree {
 public:
  // The folders have to exist before Write is called, since opening a file for writing does not
  // create its folder.
  ContentTree() : dir_("gf-content"), root_(dir_.path()) {
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "prefabs");
    fs::create_directories(root_ / "data");
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path) << text;
  }
  const fs::path& root() const { return root_; }

 private:
  // Must stay declared before root_: members are initialised in declaration order, and root_ is
  // made from dir_.path().
  TempDir dir_;
  fs::path root_;
};

TEST(ContentDatabaseTest, TheGamesOwnContentLoadsAndEverySceneBuilds) {
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(ContentRoot(), error)) << error;
  EXPECT_TRUE(db.CheckScenes(error)) << error;
  EXPECT_TRUE(db.HasScene(0));
  EXPECT_TRUE(db.HasScene(1));
}

// The scene mixes the ways to name a reference: "#Shop" is a path from a root, "./A" a child of
// the object itself, and "." the object itself.
TEST(ContentDatabaseTest, FieldsAndReferencesAreRead) {
  SimFixture sim;
  std::string error;
  ASSERT_TRUE(SimFixture::Content().LoadSceneText(R"({"objects": [
    {"name": "Shop", "children": [
      {"name": "Stall", "position": [1, 2, 3], "components": [
        {"type": "Image", "fillAmount": 0.25},
        {"type": "Probe", "count": 4, "rate": 2, "label": "tomato", "offset": [1, 0, -1], "tint": "#ff0000",
         "target": "#Shop", "image": ".", "slots": ["./A", "./B"],
         "onUse": [{"target": "#Shop/Stall/A", "call": "SceneObject.SetActive", "arg": false}]}],
       "children": [{"name": "A"}, {"name": "B"}]}]}]})",
                                                  "probe.json", sim.world(), error))
      << error;
  SceneObject* stall = sim.world().Find("Shop/Stall");
  ASSERT_NE(stall, nullptr);
  auto* probe = stall->GetComponent<Probe>();
  EXPECT_EQ(probe->count, 4);
  EXPECT_EQ(probe->label, "tomato");
  // "#ff0000" has no alpha digits: red becomes 255/255 = 1, green and blue 0, and alpha ends up 1.
  EXPECT_EQ(probe->tint, Color(1, 0, 0, 1));
  EXPECT_EQ(probe->target, sim.world().Find("Shop"));
  // The field's type decides what a path yields: "." gives the Image on Stall here, while a
  // Transform or SceneObject field takes the object itself.
  EXPECT_EQ(probe->image, stall->GetComponent<Image>());
  ASSERT_EQ(probe->slots.size(), 2u);
  EXPECT_EQ(&probe->slots[1]->gameObject(), sim.world().Find("Shop/Stall/B"));
  EXPECT_EQ(stall->transform().position(), Vec3(1, 2, 3));
  // The call was bound by name and path while loading; A going inactive shows that both the target
  // and the false argument arrived.
  probe->onUse.Invoke();
  EXPECT_FALSE(sim.world().Find("Shop/Stall/A")->activeSelf());
}

TEST(ContentDatabaseTest, BadDataIsReportedAsFileObjectFieldAndNothingIsLoaded) {
  struct Case {
    const char* scene;
    const char* error;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "Shop", "children": [{"name": "Stall", "components": [{"type": "Probe", "count": 0}]}]}]})",
       "bad.json: #Shop/Stall: Probe.count: capacity must be at least 1"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "rate": "fast"}]}]})",
       "bad.json: #A: Probe.rate: expected a number, found string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 3}]}]})",
       "bad.json: #A: Probe.speed: no such field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "#Nowhere"}]}]})",
       "bad.json: #A: Probe.target: no object \"#Nowhere\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "image": "."}]}]})",
       "bad.json: #A: Probe.image: \".\" has no Image"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nonsense"}]}]})",
       "bad.json: #A: components: no component type \"Nonsense\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "slots": ["#A", 3]}]}]})",
       "bad.json: #A: Probe.slots[1]: expected an object path like \"#Shop/Stall\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: #/A: unknown key \"colour\""},
      {R"({"objects": [{"name": "A"},)", "bad.json: not valid JSON at line 1, column 28"},
  };
  // A fresh world for each case, holding one known object, so a leftover from one bad scene cannot
  // hide in the next.
  for (const Case& c : cases) {
    SimFixture sim;
    SceneObject* before = sim.Create("Before");
    std::string error;
    EXPECT_FALSE(SimFixture::Content().LoadSceneText(c.scene, "bad.json", sim.world(), error))
        << c.scene;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(sim.world().Find("Before"), before) << "the running scene stays";
    EXPECT_EQ(sim.world().objectCount(), 1u) << "nothing of the bad scene is left: " << c.scene;
  }
}

// The keys under "set" reach three places: "Probe" a component of the copy's root, "Shelf" a child
// object, and "Shelf:Image" a component of that child.
TEST(ContentDatabaseTest, PrefabCopiesResolveTheirOwnChildrenAndTakeOverrides) {
  ContentTree tree;
  tree.Write("prefabs/stall.json", R"({"name": "Stall", "components": [
      {"type": "Probe", "label": "plain", "target": "#Shelf", "image": "#Shelf"}],
    "children": [{"name": "Shelf", "components": [{"type": "Image"}]}]})");
  tree.Write("scenes/shop.json", R"({"buildIndex": 0, "objects": [
      {"name": "Shop", "children": [
        {"prefab": "@prefabs/stall", "name": "StallA", "position": [1, 0, 0]},
        {"prefab": "@prefabs/stall", "name": "StallB", "position": [5, 0, 0],
         "set": {"Probe": {"label": "fancy", "count": 3}, "Shelf": {"active": false},
                 "Shelf:Image": {"fillAmount": 0.5}}}]}]})");
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;
  ASSERT_TRUE(db.CheckScenes(error)) << error;

  SimFixture sim;
  sim.world().SetSceneSource(db.SceneSource());
  ASSERT_TRUE(sim.world().LoadSceneNow(0, error)) << error;
  auto* a = sim.world().Find("Shop/StallA")->GetComponent<Probe>();
  auto* b = sim.world().Find("Shop/StallB")->GetComponent<Probe>();
  EXPECT_EQ(a->label, "plain");
  EXPECT_EQ(b->label, "fancy");
  EXPECT_EQ(b->count, 3);
  // "#Shelf" is written once in the prefab but has to lead to a different object in each copy, not
  // to the first Shelf found.
  EXPECT_EQ(a->target, sim.world().Find("Shop/StallA/Shelf"));
  EXPECT_EQ(b->target, sim.world().Find("Shop/StallB/Shelf"));
  EXPECT_FALSE(b->target->activeSelf());
  EXPECT_EQ(b->image->fillAmount, 0.5f);
  // StallA keeps 1.0 although StallB was set to 0.5, so an override changes neither the prefab nor
  // the other copy.
  EXPECT_EQ(a->image->fillAmount, 1.0f);

  // Prefabs are looked up by path without the "@" and ".json". Instantiating one directly, with no
  // scene file involved, must bind references inside the new copy too.
  const Prefab* prefab = db.FindPrefab("prefabs/stall");
  ASSERT_NE(prefab, nullptr);
  SceneObject* copy = prefab->Instantiate(sim.world());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Probe>()->target, &copy->transform().GetChild(0)->gameObject());
}

TEST(ContentDatabaseTest, DataAssetsAreCheckedWhenLoaded) {
  ContentTree tree;
  tree.Write(
      "data/words.json",
      R"({"type": "ExcelLanguage", "data": [{"id": 0, "eng": "Hi", "vni": "Chào", "fr": "Salut"}]})");
  ContentDatabase db;
  std::string error;
  EXPECT_FALSE(db.Load(tree.root(), error));
  // The path in the message starts at "content/", not at the temporary folder, and data[0].fr
  // names the list item as well as the field.
  EXPECT_EQ(error, "content/data/words.json: ExcelLanguage.data[0].fr: no such field");
}

}  // namespace
}  // namespace gf
