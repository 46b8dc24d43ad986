#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/loader/ContentDatabase.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/ui/ExcelLanguage.h"
#include "game/ui/LanguageManager.h"
#include "tests/support/SimFixture.h"

namespace gf {
namespace {

void AllObjects(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* child : o.transform().children()) AllObjects(child->gameObject(), out);
}

const ExcelLanguage& Table() {
  const auto* table = SimFixture::Content().Find<ExcelLanguage>("data/language");
  EXPECT_NE(table, nullptr);
  static const ExcelLanguage empty;
  return table ? *table : empty;
}

// The map scenes the player can be in; the second map may not exist yet.
std::vector<int> MapScenes() {
  std::vector<int> scenes;
  for (int index : {1, 3})
    if (SimFixture::Content().HasScene(index)) scenes.push_back(index);
  return scenes;
}

TEST(LocalizationContentTest, RowsAreFoundByPositionAndEveryRowHasBothLanguages) {
  const ExcelLanguage& table = Table();
  ASSERT_GE(table.data.size(), 18u) << "code reads rows 14 to 17";
  for (size_t i = 0; i < table.data.size(); ++i) {
    const ItemLanguage& row = table.data[i];
    // Lookups go by position: an id that drifts from it would show another text.
    EXPECT_EQ(row.id, static_cast<int>(i)) << row.eng;
    EXPECT_FALSE(row.eng.empty()) << "row " << i;
    EXPECT_FALSE(row.vni.empty()) << "row " << i;
  }
}

// A fixed text that follows the language must start with the wording of its
// row, and a fixed text that has a row must say so, or it would stay English.
TEST(LocalizationContentTest, FixedTextsOfTheMapsCarryTheirRows) {
  const ExcelLanguage& table = Table();
  for (int scene : MapScenes()) {
    SimFixture sim;
    sim.LoadScene(scene);
    std::vector<SceneObject*> objects;
    for (SceneObject* root : sim.world().roots()) AllObjects(*root, objects);
    int tagged = 0;
    for (SceneObject* o : objects) {
      const Text* text = o->GetComponent<Text>();
      const auto* item = o->GetComponent<ItemChangeLanguage>();
      if (item) {
        ++tagged;
        ASSERT_NE(text, nullptr) << o->Path() << ": a language tag on an object with no text";
        ASSERT_GE(item->id, 0) << o->Path();
        ASSERT_LT(static_cast<size_t>(item->id), table.data.size()) << o->Path();
        EXPECT_EQ(text->text, table.data[static_cast<size_t>(item->id)].eng) << o->Path();
        continue;
      }
      if (!text || text->text.empty()) continue;
      for (const ItemLanguage& row : table.data)
        EXPECT_NE(text->text, row.eng)
            << o->Path() << " shows row " << row.id << " without a language tag";
    }
    EXPECT_GT(tagged, 0) << "scene " << scene;
  }
}

}  // namespace
}  // namespace gf
