/*
 * Runs layout groups inside a small simulated scene and compares where the children end up with
 * positions worked out by hand. GridScene and ListScene build the panel and its children; a test
 * then adjusts the group, runs a frame so that layout happens, and reads the canvas rectangles.
 * Canvas y grows upwards from the lower left on a 1080 x 1920 canvas, so the top of a centred
 * panel is its larger y. Changes to a group or a size show up only after the next frame.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace gf {
namespace {

using uitest::UiTestScene;

// A 320 × 300 grid panel whose lower-left corner is at (380, 810).
struct GridScene {
  // Members are initialised in the order they are declared, and each of these is built from ones
  // above it, so the order must stay.
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* panel = ui.MakeElement("Grid", canvas, {320, 300});
  GridLayoutGroup& grid = panel->AddComponent<GridLayoutGroup>();
  std::vector<RectTransform*> cells;

  // The cells are made 10 x 10 on purpose: a cell that measures 50 x 40 later can only have got
  // that size from the grid.
  GridScene(int count) {
    grid.padding = {10, 10, 10, 10};
    grid.spacing = {5, 5};
    grid.cellSize = {50, 40};
    for (int i = 0; i < count; ++i)
      cells.push_back(
          ui.MakeImage("Cell" + std::to_string(i), panel, {10, 10})->GetComponent<RectTransform>());
  }
  // A cell's lower-left corner relative to the panel's upper-left corner
  // (x right, y down to the cell's top), as a grid's rules are written.
  Vec2 FromTopLeft(int i) const {
    const UiRect& r = cells[i]->canvasRect();
    // 380 is the panel's left edge and 1110 its top, 810 + 300. These numbers hold only while the
    // panel keeps its first size and place.
    return {r.min.x - 380, 1110 - r.max().y};
  }
};

TEST(LayoutGroupTest, GridCellWidthFillsThreeColumns) {
  GridLayoutGroup grid;
  grid.padding = {10, 10, 0, 0};
  grid.spacing = {5, 0};
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  // (320 - 20 of padding - 2 gaps of 5) / 3 = 96.667. InnerLength takes off the padding alone and
  // gives 300.
  EXPECT_NEAR(grid.CellLengthToFill(0, 320), 96.6667f, 1e-3f);
  EXPECT_FLOAT_EQ(grid.InnerLength(0, 320), 300);
  // No count, no change.
  EXPECT_EQ(grid.CellLengthToFill(0, 320, 0), grid.cellSize.x);
}

TEST(LayoutGroupTest, SizeListenerCanFitGridCellsInTheSameFrame) {
  GridScene s(5);
  s.grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  s.grid.constraintCount = 3;
  s.grid.padding = {10, 10, 0, 0};
  auto* rt = s.panel->GetComponent<RectTransform>();
  GridLayoutGroup* grid = &s.grid;
  // The listener has to run before the cells are placed in the same frame, or the first frame
  // would still show them 50 wide.
  rt->AddSizeListener(
      [grid, rt] { grid->cellSize.x = grid->CellLengthToFill(0, rt->rect().size.x); });
  s.sim.Frame();

  const float w = 320.0f;
  const float cell = (w - 20 - 10) / 3;
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(s.cells[i]->canvasRect().size.x, cell, 1e-3f) << i;
    // With three columns, i % 3 is the column and i / 3, as a whole-number division, the row. Cell
    // 4 is therefore in column 1 of row 1.
    EXPECT_NEAR(s.FromTopLeft(i).x, 10 + (cell + 5) * (i % 3), 1e-3f) << i;
    EXPECT_NEAR(s.FromTopLeft(i).y, (40 + 5) * (i / 3), 1e-3f) << i;
  }
  // The right-most column ends at the right margin.
  EXPECT_NEAR(s.cells[2]->canvasRect().max().x, 380 + 320 - 10, 1e-3f);

  // A second resize shows that the listener is called again and not just for the first layout: 440
  // - 30 leaves 410, or 136.667 for each cell.
  rt->sizeDelta.x = 440;
  s.sim.Frame();
  EXPECT_NEAR(s.cells[0]->canvasRect().size.x, (440 - 30) / 3.0f, 1e-3f);
}

struct GridCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  int count;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::StartAxis axis;
  TextAnchor alignment;
  int children;
  std::vector<Vec2> expected;  // first cells, from the top-left (see GridScene)
};

TEST(LayoutGroupTest, GridPlacesChildrenByCornerAxisAndAlignment) {
  using C = GridLayoutGroup::Constraint;
  using K = GridLayoutGroup::Corner;
  using A = GridLayoutGroup::StartAxis;
  // The corner sets the order inside the block of cells, and the alignment places the block in the
  // panel. From the lower right, three cells in two columns still occupy a block at the top left:
  // the first sits at (65, 55), the next to its left, and the third starts the row above.
  const GridCase cases[] = {
      {"three columns, rows first",
       C::FixedColumnCount,
       3,
       K::UpperLeft,
       A::Horizontal,
       TextAnchor::UpperLeft,
       5,
       {{10, 10}, {65, 10}, {120, 10}, {10, 55}, {65, 55}}},
      {"two rows, columns first",
       C::FixedRowCount,
       2,
       K::UpperLeft,
       A::Vertical,
       TextAnchor::UpperLeft,
       3,
       {{10, 10}, {10, 55}, {65, 10}}},
      {"from the lower right",
       C::FixedColumnCount,
       2,
       K::LowerRight,
       A::Horizontal,
       TextAnchor::UpperLeft,
       3,
       {{65, 55}, {10, 55}, {65, 10}}},
      // 5 cells of 50 + 4 gaps of 5 = 270 of 300 inner; 2 rows = 85 of 280.
      {"flexible, centred block",
       C::Flexible,
       0,
       K::UpperLeft,
       A::Horizontal,
       TextAnchor::MiddleCenter,
       7,
       {{25, 107.5f}, {80, 107.5f}, {135, 107.5f}, {190, 107.5f}, {245, 107.5f}, {25, 152.5f}}},
  };
  for (const GridCase& c : cases) {
    // A fresh scene for each row keeps cells and settings from carrying over.
    GridScene s(c.children);
    s.grid.constraint = c.constraint;
    s.grid.constraintCount = c.count;
    s.grid.startCorner = c.corner;
    s.grid.startAxis = c.axis;
    s.grid.childAlignment = c.alignment;
    s.sim.Frame();
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(s.FromTopLeft(static_cast<int>(i)).x, c.expected[i].x, 1e-3f)
          << c.name << " cell " << i;
      EXPECT_NEAR(s.FromTopLeft(static_cast<int>(i)).y, c.expected[i].y, 1e-3f)
          << c.name << " cell " << i;
      // The grid imposes its cell size, whatever size the child was made with.
      EXPECT_EQ(s.cells[i]->canvasRect().size, Vec2(50, 40)) << c.name;
    }
  }
}

TEST(LayoutGroupTest, InactiveAndIgnoredChildrenTakeNoCell) {
  GridScene s(4);
  s.grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  s.grid.constraintCount = 3;
  s.cells[0]->gameObject().SetActive(false);
  s.cells[1]->gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
  s.sim.Frame();
  // The two skipped children leave no gap, so the third child takes the first place at x 10 and
  // the fourth the second at 10 + 50 + 5.
  EXPECT_NEAR(s.FromTopLeft(2).x, 10, 1e-3f);
  EXPECT_NEAR(s.FromTopLeft(3).x, 65, 1e-3f);
}

// A scroll list: rows in a column whose height grows with them.
struct ListScene {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* content = ui.MakeElement("Content", canvas, {400, 0});
  VerticalLayoutGroup& column = content->AddComponent<VerticalLayoutGroup>();
  std::vector<RectTransform*> rows;

  // Anchor and pivot are both at the top centre, so the content keeps its top edge and grows
  // downwards. The padding is given as left, right, top, bottom, which makes 40 across and 20
  // down.
  ListScene() {
    auto* rt = content->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    column.padding = {20, 20, 5, 15};
    column.spacing = 10;
    column.childForceExpandHeight = false;
  }
  RectTransform* AddRow(float height) {
    // The width of 100 does not last, because the column controls it. The height is what the row
    // asks for.
    rows.push_back(ui.MakeImage("Row" + std::to_string(rows.size()), content, {100, height})
                       ->GetComponent<RectTransform>());
    return rows.back();
  }
};

TEST(LayoutGroupTest, ColumnStacksRowsAndFitterGrowsTheContent) {
  ListScene s;
  s.AddRow(50);
  s.AddRow(80);
  s.AddRow(60);
  s.content->AddComponent<ContentSizeFitter>().verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  s.sim.Frame();

  const UiRect content = s.content->GetComponent<RectTransform>()->canvasRect();
  EXPECT_FLOAT_EQ(content.size.y, 5 + 50 + 10 + 80 + 10 + 60 + 15);
  EXPECT_FLOAT_EQ(content.max().y, 1920);  // pinned to the top by its pivot
  // Walks down the column from under the top padding, one row and one gap at a time: the rows
  // start at 1915, 1855 and 1765.
  float top = 1920 - 5;
  const float heights[] = {50, 80, 60};
  for (int i = 0; i < 3; ++i) {
    const UiRect r = s.rows[i]->canvasRect();
    EXPECT_FLOAT_EQ(r.max().y, top) << i;
    EXPECT_FLOAT_EQ(r.size.y, heights[i]) << i;
    // Controlled and expanded across: the inner width.
    EXPECT_FLOAT_EQ(r.size.x, 360) << i;
    EXPECT_FLOAT_EQ(r.min.x, content.min.x + 20) << i;
    // Canvas y points up, so the next row lies at a smaller value.
    top -= heights[i] + 10;
  }

  // A row added later (a pooled row) joins at the end and the content grows.
  s.AddRow(40);
  s.sim.Frame();
  // The fitter measures again in the new frame: the earlier 230 plus a gap of 10 and the row of 40
  // make 280.
  EXPECT_FLOAT_EQ(s.content->GetComponent<RectTransform>()->canvasRect().size.y, 230 + 10 + 40);
}

TEST(LayoutGroupTest, ExpandedRowsShareSpareRoomAndKeepTheirOwnSizeOverFrames) {
  ListScene s;
  s.column.childForceExpandHeight = true;
  // There is no fitter here, so the height stays as set and the column has to share out what is
  // left over.
  s.content->GetComponent<RectTransform>()->sizeDelta.y = 300;
  s.AddRow(50);
  s.AddRow(70);
  s.sim.Frame();
  // 300 − 20 of padding − 10 of spacing − 120 preferred = 150 spare, 75 each.
  EXPECT_FLOAT_EQ(s.rows[0]->canvasRect().size.y, 125);
  EXPECT_FLOAT_EQ(s.rows[1]->canvasRect().size.y, 145);

  // Shrinking to less than the preferred sizes squeezes them proportionally
  // towards their minimum, and growing back restores them: the rows' own
  // sizes are not lost to the sizes the group gave them.
  s.content->GetComponent<RectTransform>()->sizeDelta.y = 90;
  s.sim.Frame();
  // 90 leaves 60 for rows that prefer 120 in all, so the first cannot keep its 50.
  EXPECT_LT(s.rows[0]->canvasRect().size.y, 50);
  // 150 - 20 - 10 = 120 is exactly what the rows prefer, so they return to 50 and 70 with nothing
  // to share. Taking the stretched 125 and 145 as preferences would give other sizes.
  s.content->GetComponent<RectTransform>()->sizeDelta.y = 150;
  s.sim.Frame();
  EXPECT_FLOAT_EQ(s.rows[0]->canvasRect().size.y, 50);
  EXPECT_FLOAT_EQ(s.rows[1]->canvasRect().size.y, 70);
}

TEST(LayoutGroupTest, RowWithoutSizeControlCentresItsChildren) {
  SimFixture sim;
  UiTestScene ui{sim};
  SceneObject* canvas = ui.MakeCanvas();
  SceneObject* bar = ui.MakeElement("Bar", canvas, {500, 100});
  auto& row = bar->AddComponent<HorizontalLayoutGroup>();
  // With control and expansion both off, the group only positions the children and leaves their
  // sizes alone, so the spare room stays outside the block.
  row.childControlWidth = row.childControlHeight = false;
  row.childForceExpandWidth = row.childForceExpandHeight = false;
  row.childAlignment = TextAnchor::MiddleCenter;
  row.spacing = 20;
  auto* a = ui.MakeImage("A", bar, {100, 40})->GetComponent<RectTransform>();
  auto* b = ui.MakeImage("B", bar, {60, 80})->GetComponent<RectTransform>();
  sim.Frame();
  // 180 wide in a 500 bar: starts 160 in; both centred vertically.
  EXPECT_FLOAT_EQ(a->canvasRect().min.x, 290 + 160);
  // The bar's left edge is at (1080 - 500) / 2 = 290. B follows A's width of 100 and the gap of
  // 20.
  EXPECT_FLOAT_EQ(b->canvasRect().min.x, 290 + 160 + 120);
  EXPECT_FLOAT_EQ(a->canvasRect().center().y, 960);
  EXPECT_FLOAT_EQ(b->canvasRect().center().y, 960);
  EXPECT_EQ(b->canvasRect().size, Vec2(60, 80));
}

// A fixed number of rows needs a count of at least one. Zero is accepted as a count where the grid
// is flexible, as in the placement cases above, but here it must be reported, and only once.
TEST(LayoutGroupTest, BadGridDataIsRefused) {
  GridLayoutGroup grid;
  grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid.constraintCount = 0;
  std::vector<FieldProblem> problems;
  grid.Validate(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, "constraintCount");
}

}  // namespace
}  // namespace gf
