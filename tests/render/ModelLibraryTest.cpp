/*
 * Tests model data from both sides: the game's own library must hold each name listed here and
 * validate without problems, while a minimal library, spoiled in one way per case, must be
 * refused. Both rely on ModelLibrary::Validate, which adds its findings to a vector, so an empty
 * vector means valid data.
 */
#include "engine/render/ModelLibrary.h"

#include <gtest/gtest.h>

#include "tests/render/RenderTestSupport.h"

namespace gf {
namespace {

TEST(ModelLibraryTest, TheGamesModelsLoadAndCoverWhatTheScenesDraw) {
  const ModelLibrary* models = GameModels();
  ASSERT_NE(models, nullptr) << "content/data/models.json is missing";
  for (const char* name :
       {"ground", "tomato",  "corn",    "wheat",   "cabbage",    "carrot",       "apple",
        "egg",    "milk",    "juice",   "bread",   "cheese",     "character",    "customer",
        "worker", "cow",     "chicken", "tree",    "apple_tree", "crop_growing", "crop_grown",
        "stall",  "machine", "pile",    "cashier", "money",      "unlock_zone",  "recycle_bin",
        "truck",  "fence",   "rock"})
    EXPECT_NE(models->Find(name), nullptr) << name;
  std::vector<FieldProblem> problems;
  models->Validate(problems);
  // problems[0] is evaluated only when the check fails, that is, when the vector has an element.
  EXPECT_TRUE(problems.empty()) << problems[0].field << ": " << problems[0].message;
}

TEST(ModelLibraryTest, BadModelsAreRefusedWithTheFieldAtFault) {
  struct Case {
    const char* what;
    void (*spoil)(ModelLibrary&);
    const char* field;
  };
  // With duplicate names the blame falls on the later model, hence index 1 in the first case.
  const Case cases[] = {
      {"a second model of the same name", [](ModelLibrary& l) { l.models.push_back(l.models[0]); },
       "models[1].name"},
      {"a flat box", [](ModelLibrary& l) { l.models[0].parts[0].size.y = 0; },
       "models[0].parts[0].size"},
      {"a pose that is no pose part", [](ModelLibrary& l) { l.models[0].parts[0].pose = "tail"; },
       "models[0].parts[0].pose"},
      {"a part posed as the whole model",
       [](ModelLibrary& l) { l.models[0].parts[0].pose = "root"; }, "models[0].parts[0].pose"},
      {"a joint that is no pose part",
       [](ModelLibrary& l) {
         l.models[0].joints.push_back({"elbow", {}});
       },
       "models[0].joints[0].name"},
      {"a model with no parts", [](ModelLibrary& l) { l.models[0].parts.clear(); },
       "models[0].parts"},
  };
  for (const Case& c : cases) {
    ModelLibrary library;
    ModelDef model;
    model.name = "box";
    // The default part has to be valid as it stands, so that the first problem reported is the one
    // the case put in.
    model.parts.emplace_back();
    library.models.push_back(model);
    c.spoil(library);
    std::vector<FieldProblem> problems;
    library.Validate(problems);
    // Stops the test before problems[0] is read from an empty vector.
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_EQ(problems[0].field, c.field) << c.what;
  }
}

}  // namespace
}  // namespace gf
