// Content that is valid JSON but not what the loader expects, content past
// the size limits, and very large scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "content/loader/ContentLimits.h"
#include "engine/core/Reflector.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/SimFixture.h"
#include "tests/support/TempDir.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// A plain record, not a component: it only needs a Reflect to be read as a list item, and its
// errors carry the index, as in "Sturdy.shelves[0].size".
struct Shelf {
  int size = 0;
  void Reflect(Reflector& r) { GF_FIELD(r, size); }
};

// Has no Validate, so the refusals in these tests come from the loader's own checks and not from a
// rule of the component.
class Sturdy : public Component {
  GF_COMPONENT(Sturdy)

 public:
  int count = 1;
  float rate = 0;
  Vec3 offset{0, 0, 0};
  Color tint{1, 1, 1, 1};
  std::vector<Shelf> shelves;
  SceneObject* target = nullptr;
  std::vector<Transform*> slots;
  BoundEvent onUse;

  void Reflect(Reflector& r) override {
    GF_FIELD(r, count);
    GF_FIELD(r, rate);
    GF_FIELD(r, offset);
    GF_FIELD(r, tint);
    GF_FIELD(r, shelves);
    GF_FIELD(r, target);
    GF_FIELD(r, slots);
    GF_FIELD(r, onUse);
  }
};
GF_REGISTER_COMPONENT(Sturdy);

// One object "A" with one Sturdy whose fields are `fields` (JSON members).
std::string WithSturdy(const std::string& fields) {
  // The comma after the type is already written, so `fields` must hold at least one member; an
  // empty text would leave a trailing comma and fail as bad JSON.
  return R"({"objects": [{"name": "A", "components": [{"type": "Sturdy", )" + fields + "}]}]}";
}

// Nested(3) gives "[[[]]]": `depth` lists, the innermost one empty. A negative depth would become
// a huge size in the cast, so callers pass zero or more.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

class ContentTree {
 public:
  ContentTree() : dir_("gf-robust"), root_(dir_.path()) {
    for (const char* folder : {"scenes", "prefabs", "data"}) fs::create_directories(root_ / folder);
  }
  // Binary mode writes the text byte for byte, with no line-end translation, so a file is exactly
  // as long as its text. The file is closed when the statement ends, before a load can read it.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  // Loads and checks every scene; the first error, or "" when all is well.
  std::string LoadError() {
    // A new database for each call, so nothing from an earlier load can affect the result.
    ContentDatabase db;
    std::string error;
    bool ok = false;
    // CheckScenes runs only if Load succeeded, so a message from Load is not overwritten. If
    // something throws, ok stays false and the test fails here.
    EXPECT_NO_THROW(ok = db.Load(root_, error) && db.CheckScenes(error));
    return ok ? "" : error;
  }
  const fs::path& root() const { return root_; }

 private:
  // Declared before root_, whose initialiser asks it for the path.
  TempDir dir_;
  fs::path root_;
};

// Each case pairs a scene with the exact message expected. Faults found while parsing give a line
// and column; faults found while building give the object and field instead.
TEST(ContentRobustnessTest, WellFormedJsonOfTheWrongShapeFailsWithOneLineAndNoThrow) {
  struct Case {
    std::string scene;
    std::string error;
  };
  // The numbers sit just past different borders. 1e999 does not even fit a double, so the parser
  // refuses it; 1e300 fits a double but not a float, whose largest value is about 3.4e38.
  // 3000000000 exceeds the int maximum of 2147483647, and -2147483649 is one below the minimum.
  // Build index 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits. In the
  // nesting case 70 characters come before the lists, so the 96th bracket is at column 166.
  const std::vector<Case> cases = {
      // Numbers past what the field can hold.
      {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
       "bad.json: number out of range at line 1, column 45"},
      {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})",
       "bad.json: #A: position: a number beyond the range of a float"},
      {R"({"objects": [{"name": "A", "scale": -1e39}]})",
       "bad.json: #A: scale: a number beyond the range of a float"},
      {WithSturdy(R"("rate": 1e300)"),
       "bad.json: #A: Sturdy.rate: a number beyond the range of a float"},
      {WithSturdy(R"("offset": [0, -4e38, 0])"),
       "bad.json: #A: Sturdy.offset: a number beyond the range of a float"},
      {WithSturdy(R"("tint": [1, 1, 1e39])"),
       "bad.json: #A: Sturdy.tint: a number beyond the range of a float"},
      {WithSturdy(R"("count": 3000000000)"), "bad.json: #A: Sturdy.count: expected a whole number"},
      {WithSturdy(R"("count": 18446744073709551615)"),
       "bad.json: #A: Sturdy.count: expected a whole number"},
      {WithSturdy(R"("count": -2147483649)"),
       "bad.json: #A: Sturdy.count: expected a whole number"},
      // Button calls.
      {WithSturdy(R"("onUse": [{"call": "SceneObject.SetActive", "target": 5}])"),
       "bad.json: #A: Sturdy.onUse: a call's target must be an object path like \"#Shop/Stall\""},
      {WithSturdy(R"("onUse": [{"call": "SceneObject.SetActive", "target": ["#A"]}])"),
       "bad.json: #A: Sturdy.onUse: a call's target must be an object path like \"#Shop/Stall\""},
      {WithSturdy(R"("onUse": [{"call": "SceneObject.SetActive", "arg": 99999999999}])"),
       "bad.json: #A: Sturdy.onUse: a call's argument is a number out of range"},
      {WithSturdy(R"("onUse": [{"call": "SceneObject.SetActive", "arg": 1e300}])"),
       "bad.json: #A: Sturdy.onUse: a call's argument is a number out of range"},
      {WithSturdy(R"("onUse": [{"call": 3}])"),
       "bad.json: #A: Sturdy.onUse: each call needs \"call\": \"Type.Method\""},
      {WithSturdy(R"("onUse": ["SceneObject.SetActive"])"),
       "bad.json: #A: Sturdy.onUse: each call needs \"call\": \"Type.Method\""},
      {WithSturdy(R"("onUse": [{"call": "SceneObject.SetActive", "arg": [true]}])"),
       "bad.json: #A: Sturdy.onUse: a call's argument must be true/false, a number or a text"},
      // Lists and records of the wrong kind.
      {WithSturdy(R"("shelves": [{"size": 2}, 7])"),
       "bad.json: #A: Sturdy.shelves[1]: expected an object, found number"},
      {WithSturdy(R"("shelves": {"size": 2})"),
       "bad.json: #A: Sturdy.shelves: expected a list, found object"},
      {WithSturdy(R"("shelves": [{"size": "big"}])"),
       "bad.json: #A: Sturdy.shelves[0].size: expected a number, found string"},
      {WithSturdy(R"("tint": "#12345g")"),
       "bad.json: #A: Sturdy.tint: expected a colour like \"#e53935\", found \"#12345g\""},
      {WithSturdy(R"("target": 12)"),
       "bad.json: #A: Sturdy.target: expected an object path like \"#Shop/Stall\""},
      // Objects and components.
      {R"({"objects": [3]})", "bad.json: #: each object must be a JSON object"},
      {R"({"objects": [{"name": 5}]})", "bad.json: #: name: expected a non-empty text without '/'"},
      {R"({"objects": [{"name": "A/B"}]})",
       "bad.json: #: name: expected a non-empty text without '/'"},
      {R"({"objects": [{"name": "A", "prefab": 3}]})",
       "bad.json: #/A: prefab: expected a prefab path like \"@prefabs/stall\""},
      {R"({"objects": [{"name": "A", "prefab": ["@prefabs/stall"]}]})",
       "bad.json: #/A: prefab: expected a prefab path like \"@prefabs/stall\""},
      {R"({"objects": [{"name": "A", "prefab": "@prefabs/none"}]})",
       "bad.json: #/A: prefab: no prefab \"@prefabs/none\""},
      {R"({"objects": [{"name": "A", "tag": 5}]})", "bad.json: #A: tag: expected a text"},
      {R"({"objects": [{"name": "A", "active": "yes"}]})",
       "bad.json: #A: active: expected true or false"},
      {R"({"objects": [{"name": "A", "rotation": [0, "90", 0]}]})",
       "bad.json: #A: rotation: expected a list of 3 numbers"},
      {R"({"objects": [{"name": "A", "scale": "big"}]})",
       "bad.json: #A: scale: expected a list of 3 numbers"},
      {R"({"objects": [{"name": "A", "components": {}}]})",
       "bad.json: #A: components: expected a list"},
      {R"({"objects": [{"name": "A", "components": [3]}]})",
       "bad.json: #A: components: each component needs \"type\""},
      {R"({"objects": [{"name": "A", "components": [{"type": 3}]}]})",
       "bad.json: #A: components: each component needs \"type\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Sturdy", "enabled": 1}]}]})",
       "bad.json: #A: Sturdy.enabled: expected true or false"},
      {R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
       "bad.json: #A: children: expected a list"},
      {R"({"objects": [{"name": "A", "set": {}}]})",
       "bad.json: #/A: set: only prefab copies take overrides"},
      // The scene itself.
      {R"([{"name": "A"}])", "bad.json: objects: a scene needs a list of objects"},
      {R"({"objects": {"name": "A"}})", "bad.json: objects: a scene needs a list of objects"},
      {R"({"buildIndex": "one", "objects": []})",
       "bad.json: buildIndex: a scene needs a whole-number build index from 0 to 9999"},
      {R"({"buildIndex": 1.5, "objects": []})",
       "bad.json: buildIndex: a scene needs a whole-number build index from 0 to 9999"},
      {R"({"buildIndex": -1, "objects": []})",
       "bad.json: buildIndex: a scene needs a whole-number build index from 0 to 9999"},
      {R"({"buildIndex": 4294967297, "objects": []})",
       "bad.json: buildIndex: a scene needs a whole-number build index from 0 to 9999"},
      // JSON the grammar allows but the loader refuses.
      {R"({"objects": [{"name": "A", "name": "B"}]})",
       "bad.json: the key \"name\" appears twice in one object at line 1, column 33"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Sturdy", "slots": )" + Nested(99) +
           "}]}]}",
       // Five levels open before "slots": its 96th list is the 101st level.
       "bad.json: lists and objects nested more than 100 deep at line 1, column 166"},
      {"", "bad.json: not valid JSON at line 1, column 1"},
      // Data quoted in a message keeps it on one line.
      {R"({"objects": [{"name": "A", "col\nour": 1}]})",
       "bad.json: #/A: unknown key \"col\\nour\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Stur\u0001dy"}]}]})",
       "bad.json: #A: components: no component type \"Stur\\x01dy\""},
      {R"({"objects": [], "x\ty": 0})", "bad.json: unknown key \"x\\ty\""},
  };
  for (const Case& c : cases) {
    SimFixture sim;
    SceneObject* before = sim.Create("Before");
    std::string error;
    // Starts as true so that a throw, which skips the assignment, also fails the EXPECT_FALSE
    // below.
    bool ok = true;
    EXPECT_NO_THROW(
        ok = SimFixture::Content().LoadSceneText(c.scene, "bad.json", sim.world(), error))
        << c.scene;
    EXPECT_FALSE(ok) << c.scene;
    EXPECT_EQ(error, c.error) << c.scene;
    // Matters for the cases that quote a key or type holding control characters: these must come
    // out escaped, as in "col\nour" shown with a backslash and an n.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(sim.world().Find("Before"), before) << "the running scene stays: " << c.scene;
    // The one object counted is "Before"; an object built ahead of the fault and left behind would
    // make it two.
    EXPECT_EQ(sim.world().objectCount(), 1u) << "nothing of the bad scene is left: " << c.scene;
  }
}

// The counterpart of the 99 lists above: a text exactly at the limit has to get through the
// parser, so the failure expected here is a later one about a reference.
TEST(ContentRobustnessTest, NestingAtTheDepthLimitIsRead) {
  SimFixture sim;
  std::string error;
  // Scene, list, object, list, component: 5 levels before the field.
  const std::string scene =
      R"({"objects": [{"name": "A", "components": [{"type": "Sturdy", "slots": )" +
      Nested(ContentLimits::kJsonDepth - 5) + "}]}]}";
  // The innermost lists are not paths: the depth passes, the reference fails.
  EXPECT_FALSE(SimFixture::Content().LoadSceneText(scene, "deep.json", sim.world(), error));
  // The outermost nested list is the value of "slots" itself, so its first item, again a list, is
  // what stands where a path should be. A depth error would show a line and column instead.
  EXPECT_EQ(error, "deep.json: #A: Sturdy.slots[0]: expected an object path like \"#Shop/Stall\"");
}

// Both texts put the oversized value under "x", a key scenes do not know. The limit is still what
// gets reported, because parsing ends before keys are looked at.
TEST(ContentRobustnessTest, ListsAndObjectsPastTheirItemLimitAreRefused) {
  const size_t n = ContentLimits::kListItems;
  std::string list = "[";
  // Runs to i == n inclusive, giving n + 1 items, one more than allowed; the first has no comma
  // before it.
  for (size_t i = 0; i <= n; ++i) list += i ? ",0" : "0";
  list += "]";
  std::string object = "{";
  // The keys k0, k1 and so on all differ, so the check for repeated keys cannot trip before the
  // limit does.
  for (size_t i = 0; i <= n; ++i) object += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  object += "}";
  struct Case {
    std::string text;
    std::string error;
  };
  // With n = 100000 the list case ends at column 23 + 200000 + 1 = 200024. The object starts at
  // column 22, so its character number p is at column 21 + p; after the last key's closing quote
  // come only ":0}", which puts that quote at p = size - 3.
  const Case cases[] = {
      // Item n is at column 23 + 2n; a number is seen to its end one
      // character later.
      {R"({"objects": [], "x": )" + list + "}",
       "big.json: a list with more than 100000 items at line 1, column " +
           std::to_string(23 + 2 * n + 1)},
      // Told at the closing quote of the key one too many.
      {R"({"objects": [], "x": )" + object + "}",
       "big.json: an object with more than 100000 keys at line 1, column " +
           std::to_string(21 + object.size() - 3)},
  };
  for (const Case& c : cases) {
    SimFixture sim;
    std::string error;
    EXPECT_FALSE(SimFixture::Content().LoadSceneText(c.text, "big.json", sim.world(), error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ContentRobustnessTest, AnObjectPastTheComponentLimitIsRefused) {
  std::string parts;
  // One component more than the limit, which gives the 20001 in the message.
  for (size_t i = 0; i <= ContentLimits::kComponentsPerObject; ++i)
    parts += i ? R"(,{"type": "Sturdy"})" : R"({"type": "Sturdy"})";
  SimFixture sim;
  std::string error;
  EXPECT_FALSE(SimFixture::Content().LoadSceneText(
      R"({"objects": [{"name": "A", "components": [)" + parts + "]}]}", "many.json", sim.world(),
      error));
  EXPECT_EQ(error, "many.json: #A: components: 20001 components, more than the limit of 20000");
  // No object was created beforehand here, so the world must be empty: the refused "A" is not kept
  // either.
  EXPECT_EQ(sim.world().objectCount(), 0u);
}

// Large but inside the limits: 10000 components on one object and 10003 objects, where 20000 of
// each are allowed. It checks that references still resolve correctly at this size.
TEST(ContentRobustnessTest, ABigGeneratedSceneLoadsWhole) {
  constexpr int kParts = 10000;
  constexpr int kChildren = 10000;
  // Root "Big": kParts components, each pointing at a child; kChildren
  // children, each pointing at its next sibling by a scene path and by a
  // relative one. Two children share the name "Twin": paths take the first.
  std::string text = R"({"objects": [{"name": "Big", "components": [)";
  // Part i gets count i + 1 and points at child C(i % kChildren), so every part can be told apart
  // and its target worked out again below.
  for (int i = 0; i < kParts; ++i)
    text += std::string(i ? "," : "") + R"({"type": "Sturdy", "count": )" + std::to_string(i + 1) +
            R"(, "target": "./C)" + std::to_string(i % kChildren) + R"("})";
  // The twins are written first, so they are children 0 and 1 and C0 is child 2.
  text += R"(], "children": [{"name": "Twin", "tag": "first"}, {"name": "Twin", "tag": "second"})";
  for (int i = 0; i < kChildren; ++i) {
    // The remainder closes the ring: C9999 points at C0. Most targets are thus siblings that come
    // later in the file, and have to resolve all the same.
    const std::string next = "C" + std::to_string((i + 1) % kChildren);
    text += R"(,{"name": "C)" + std::to_string(i) +
            R"(", "components": [{"type": "Sturdy", "target": "#Big/)" + next +
            R"(", "slots": ["../)" + next + R"(", "../Twin"]}]})";
  }
  text += "]}]}";

  SimFixture sim;
  std::string error;
  ASSERT_TRUE(SimFixture::Content().LoadSceneText(text, "big.json", sim.world(), error)) << error;
  SceneObject* big = sim.world().Find("Big");
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->components().size(), static_cast<size_t>(kParts));
  // The two extra children are the twins; the object count below adds Big itself as a third.
  ASSERT_EQ(big->transform().childCount(), static_cast<size_t>(kChildren + 2));
  EXPECT_EQ(sim.world().objectCount(), static_cast<size_t>(kChildren + 3));
  const Transform* firstTwin = big->transform().GetChild(0);
  // Samples the first two, the middle and the last part instead of all 10000. Components are
  // expected in file order, so the one at index i must hold count i + 1.
  for (int i : {0, 1, kParts / 2, kParts - 1}) {
    auto* part = dynamic_cast<Sturdy*>(big->components()[static_cast<size_t>(i)].get());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->count, i + 1);
    EXPECT_EQ(part->target, sim.world().Find("Big/C" + std::to_string(i % kChildren)));
  }
  // The last sample, C9999, is the one whose next sibling wraps round to C0.
  for (int i : {0, 1, kChildren / 2, kChildren - 1}) {
    SceneObject* child = sim.world().Find("Big/C" + std::to_string(i));
    ASSERT_NE(child, nullptr);
    auto* part = child->GetComponent<Sturdy>();
    SceneObject* next = sim.world().Find("Big/C" + std::to_string((i + 1) % kChildren));
    EXPECT_EQ(part->target, next);
    ASSERT_EQ(part->slots.size(), 2u);
    // "../C1" from C0 goes up to Big and down again, and must reach the same object as "#Big/C1"
    // did for target.
    EXPECT_EQ(part->slots[0], &next->transform());
    EXPECT_EQ(part->slots[1], firstTwin);
  }
  // Compares the tag as well, since the name alone could not tell which twin child 0 is.
  EXPECT_EQ(firstTwin->gameObject().tag(), "first");
}

// Two roots are called Shop. "#Shop/Back" exists only under the second, so the search must go on
// past the first; "#Shop/Front" exists under both, and the first one wins.
TEST(ContentRobustnessTest, ScenePathsTryEveryRootOfTheNameInOrder) {
  SimFixture sim;
  std::string error;
  ASSERT_TRUE(SimFixture::Content().LoadSceneText(R"({"objects": [
      {"name": "Shop", "children": [{"name": "Front"}]},
      {"name": "Shop", "children": [{"name": "Back"}, {"name": "Front"}]},
      {"name": "User", "components": [{"type": "Sturdy", "target": "#Shop/Back", "slots": ["#Shop/Front", "#Shop"]}]}]})",
                                                  "roots.json", sim.world(), error))
      << error;
  // Roots keep file order, so 0 and 1 are the two Shops and 2 is User. Indexing them avoids Find,
  // which takes a path and could not tell the Shops apart by name.
  const auto& roots = sim.world().roots();
  ASSERT_EQ(roots.size(), 3u);
  auto* part = roots[2]->GetComponent<Sturdy>();
  EXPECT_EQ(part->target, &roots[1]->transform().GetChild(0)->gameObject());
  ASSERT_EQ(part->slots.size(), 2u);
  EXPECT_EQ(part->slots[0], roots[0]->transform().GetChild(0));
  EXPECT_EQ(part->slots[1], &roots[0]->transform());
}

// The messages begin with the path inside the content tree, so a fault can be traced to its file
// without the temporary folder showing up in the text.
TEST(ContentRobustnessTest, BadFilesInTheContentTreeAreToldByFile) {
  struct Case {
    const char* path;
    std::string text;
    std::string error;
  };
  // One byte over the limit, and only spaces: the message about the size shows that the length is
  // judged before the text is parsed as JSON.
  const std::string big(ContentLimits::kFileBytes + 1, ' ');
  const Case cases[] = {
      {"data/words.json", R"({"type": "ExcelLanguage", "data": [{"id": 1e999}]})",
       "content/data/words.json: number out of range at line 1, column 47"},
      {"data/words.json", R"({"type": 5})", "content/data/words.json: a data file needs \"type\""},
      {"data/words.json", R"({"type": "Nonsense"})",
       "content/data/words.json: type: no data asset type \"Nonsense\""},
      {"data/words.json", R"({"type": "ExcelLanguage", "data": [{"id": 2.5}]})",
       "content/data/words.json: ExcelLanguage.data[0].id: expected a whole number"},
      {"scenes/a.json", R"({"buildIndex": 99999999999, "objects": []})",
       "content/scenes/a.json: buildIndex: a scene needs a whole-number build index from 0 to "
       "9999"},
      {"scenes/a.json", R"({"buildIndex": "0", "objects": []})",
       "content/scenes/a.json: buildIndex: a scene needs a whole-number build index from 0 to "
       "9999"},
      {"scenes/a.json", R"({"buildIndex": 0, "objects": 1})",
       "content/scenes/a.json: objects: a scene needs a list of objects"},
      {"scenes/a.json", big,
       "content/scenes/a.json: 8388609 bytes, more than the limit of 8388608"},
      {"prefabs/p.json", "[]", "content/prefabs/p.json: a prefab file holds one object"},
      {"prefabs/p.json", R"({"name": "P", "components": [{"type": "Sturdy", "rate": 1e39}]})",
       "content/prefabs/p.json: #P: Sturdy.rate: a number beyond the range of a float"},
  };
  // Each case gets its own tree with a single file in it, so the error can only come from that
  // file.
  for (const Case& c : cases) {
    ContentTree tree;
    tree.Write(c.path, c.text);
    // The text is cut to 80 characters because one case is more than 8 MiB long and would flood
    // the output on a failure.
    EXPECT_EQ(tree.LoadError(), c.error) << c.path << ": " << c.text.substr(0, 80);
  }
}

// Two limits are needed: one on the number of objects, for small prefabs that multiply, and one on
// the amount of copied text, for few copies of a large prefab.
TEST(ContentRobustnessTest, PrefabCopiesThatMultiplyAreStoppedAtTheLimits) {
  // Ten copies of ten copies of ...: a million objects from a few lines.
  ContentTree tree;
  tree.Write("prefabs/p0.json", R"({"name": "Leaf"})");
  // Each level holds ten copies of the one below plus itself: 1, 11, 111, 1111, 11111, 111111. So
  // p4 still fits within 20000 objects and p5 is the first that does not.
  for (int level = 1; level <= 6; ++level) {
    std::string copies;
    for (int i = 0; i < 10; ++i)
      copies += std::string(i ? "," : "") + R"({"prefab": "@prefabs/p)" +
                std::to_string(level - 1) + R"("})";
    tree.Write("prefabs/p" + std::to_string(level) + ".json",
               R"({"name": "L)" + std::to_string(level) + R"(", "children": [)" + copies + "]}");
  }
  tree.Write("scenes/s.json", R"({"buildIndex": 0, "objects": [{"prefab": "@prefabs/p6"}]})");
  // Checked on its own, p5 already makes 111 111 objects; the 20 001st is a
  // leaf of the third L1 of the ninth L2 of ...
  EXPECT_EQ(
      tree.LoadError(),
      "content/prefabs/p0.json: #L5/L4/L3/L2/L1/Leaf: a scene may hold at most 20000 objects");

  // A few copies of a prefab that is big: stopped by the text they copy.
  ContentTree heavy;
  // 1 MiB of text, well under the file size limit, so heavy.json is accepted when read on its own.
  const std::string tag(1u << 20, 'x');
  heavy.Write("prefabs/heavy.json", R"({"name": "Heavy", "tag": ")" + tag + R"("})");
  std::string copies;
  // Seventy objects are far from the object limit. Each copy counts slightly more than 1 MiB, so
  // H0 to H62 stay under 64 MiB and the 64th copy, H63, goes over it.
  for (int i = 0; i < 70; ++i)
    copies += std::string(i ? "," : "") + R"({"prefab": "@prefabs/heavy", "name": "H)" +
              std::to_string(i) + R"("})";
  heavy.Write("scenes/s.json", R"({"buildIndex": 0, "objects": [)" + copies + "]}");
  EXPECT_EQ(
      heavy.LoadError(),
      "content/scenes/s.json: #/H63: prefab: the copies of prefabs add up to more than 64 MiB "
      "of content");
}

// No file here is deep by itself: the nesting only adds up when copies are put in place, so the
// depth has to be counted across prefabs.
TEST(ContentRobustnessTest, ObjectsNestedAcrossPrefabsStopAtTheDepthLimit) {
  // Each prefab is a chain of 30 objects whose last holds a copy of the next.
  ContentTree tree;
  // Opens 30 objects N0 to N29, each the only child of the one before, puts `tail` in the
  // innermost child list and closes them all. An empty tail leaves that list empty.
  auto chain = [](const std::string& tail) {
    std::string text;
    for (int i = 0; i < 30; ++i)
      text += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
    text += tail;
    for (int i = 0; i < 30; ++i) text += "]}";
    return text;
  };
  // A copy takes the place of the child that names it and adds no level. So b with c is 60 deep
  // and within the limit of 64, while a with both would be 90.
  tree.Write("prefabs/a.json", chain(R"({"prefab": "@prefabs/b"})"));
  tree.Write("prefabs/b.json", chain(R"({"prefab": "@prefabs/c"})"));
  tree.Write("prefabs/c.json", chain(""));
  // No scene is written: the error comes from prefabs being checked on their own. Its full path
  // has 65 names, so only the beginning and the end are compared below.
  const std::string error = tree.LoadError();
  // a (30) + b (30) + the first 4 of c: the fifth of c is one too many.
  EXPECT_EQ(error.rfind("content/prefabs/c.json: #N0/", 0), 0u) << error;
  EXPECT_NE(error.find("/N3/N4: objects nest more than 64 deep"), std::string::npos) << error;
}

// The three text checks use the loaded prefabs to resolve copies but must add nothing to the
// database. One database serves all the cases, so anything kept would still be there at the end.
TEST(ContentRobustnessTest, FileTextsAreCheckedAgainstTheLoadedContentAndNothingIsKept) {
  ContentTree tree;
  tree.Write("prefabs/shelf.json", R"({"name": "Shelf", "components": [{"type": "Sturdy"}]})");
  ContentDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(tree.root(), error)) << error;

  enum Kind { kScene, kPrefab, kData };
  struct Case {
    Kind kind;
    const char* text;
    const char* error;  // "" when the text is good
  };
  // The good scene text has no "buildIndex": the check accepts a scene without one, though a wrong
  // value is refused elsewhere.
  const Case cases[] = {
      {kScene, R"({"objects": [{"prefab": "@prefabs/shelf", "set": {"Sturdy": {"count": 2}}}]})",
       ""},
      {kScene, R"({"objects": [{"prefab": "@prefabs/shelf", "set": {"Sturdy": {"count": 2.5}}}]})",
       "t.json: #Shelf: Sturdy.count: expected a whole number"},
      {kScene, R"({"objects": [], "extra": 1})", "t.json: unknown key \"extra\""},
      {kPrefab, R"({"name": "P", "children": [{"prefab": "@prefabs/shelf"}]})", ""},
      {kPrefab, R"({"name": "P", "components": [{"type": "Sturdy", "target": "#Nowhere"}]})",
       "t.json: #P: Sturdy.target: no object \"#Nowhere\""},
      {kPrefab, "3", "t.json: a prefab file holds one object"},
      {kData, R"({"type": "ExcelLanguage", "data": [{"id": 0, "eng": "Hi"}]})", ""},
      {kData, R"({"type": "ExcelLanguage", "data": [{"id": 0, "eng": 5}]})",
       "t.json: ExcelLanguage.data[0].eng: expected a text, found number"},
      {kData, R"({"type": "ExcelLanguage", "data": 1e400})",
       "t.json: number out of range at line 1, column 39"},
  };
  for (const Case& c : cases) {
    // The string is shared by all cases and a good text expects it empty, so the message of the
    // case before must not linger.
    error.clear();
    bool ok = false;
    if (c.kind == kScene) ok = db.CheckSceneText(c.text, "t.json", error);
    if (c.kind == kPrefab) ok = db.CheckPrefabText(c.text, "t.json", error);
    if (c.kind == kData) ok = db.CheckDataText(c.text, "t.json", error);
    // An empty expected message stands for success, so the result and the message are checked
    // against the same entry.
    EXPECT_EQ(ok, *c.error == '\0') << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // Had "t.json" been stored, it would be found under its path without the extension. The tree
  // holds no scenes, so the scene count must still be zero.
  EXPECT_EQ(db.FindAsset("data/t"), nullptr);
  EXPECT_EQ(db.FindPrefab("prefabs/t"), nullptr);
  EXPECT_EQ(db.sceneCount(), 0);
}

}  // namespace
}  // namespace gf
