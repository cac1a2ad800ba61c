// Dividing a drawing between two heads on one beam: which head cuts an
// entity, the cut at the head line and the restore of the user's drawing,
// and where head 2 stands over a layout grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/entities/group.h"
#include "cnc/base/array_layout.h"
#include "jobstream/heads/head_columns.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/preparation/job_preparation.h"
#include "job_fixture.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::JobFixture;
using jobtest::Rectangle;

// Fixture on a 1000 × 800 mm table whose layout grid is the fixture's layers record; Grid sets
// that grid's rows and columns.
class HeadsTest : public ::testing::Test {
 protected:
  HeadsTest() {
    f.ctx.layout_grid = &f.layers;
    f.ctx.settings.table_width = 1000.0;
    f.ctx.settings.table_height = 800.0;
  }
  void Grid(int rows, int columns) {
    f.layers.m_iArrayRows = rows;
    f.layers.m_iArrayCols = columns;
  }
  // Drawing objects in list order, so a case can compare the drawing before a split with the one
  // after the restore.
  std::vector<Dw_Object*> Drawing() const {
    std::vector<Dw_Object*> v;
    for (Dw_Object* o = f.drawing.get_head(); o != nullptr; o = o->next()) v.push_back(o);
    return v;
  }

  // Puts back any split that a failed assertion left behind before the members go; a restore with
  // nothing split does nothing.
  ~HeadsTest() override { RestoreHeadSplit(f.ctx); }

  // Declared before f, so m_iUserCount is 13 while f is built and used, and goes back only after f
  // is destroyed.
  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  JobFixture f;
};

struct HeadCase {
  const char* rule;
  int start_mode;
  bool grid;
  double left, right, a, min_x, max_x;
  int head;
  double right_after;
};

TEST_F(HeadsTest, TheFirstRuleThatAppliesChoosesTheHead) {
  // Cases follow the order in which the rules are tried. When head 1 takes an entity, right grows
  // to max_x + a if that lies further: 650 + 400 = 1050 and 200 + 400 = 600. With 350 + 100 < 500,
  // right stays. left never changes.
  const HeadCase cases[] = {
      {"beyond head 2's reach from the left edge", 0, true, 0, 500, 400, 650, 700, 2, 500},
      {"right of W - a when not starting at once", 1, true, 200, 700, 400, 550, 650, 2, 700},
      {"same entity starting at once: head 1 reaches it", 0, true, 200, 700, 400, 550, 650, 1, 1050},
      {"a single cell: head 1 takes what it reaches", 0, false, 0, 500, 100, 300, 350, 1, 500},
      {"starts within the head offset", 0, true, 0, 500, 400, 100, 200, 1, 600},
      {"starts right of the band's middle", 0, true, 0, 500, 100, 300, 350, 2, 500},
      {"head 2 stays inside the band", 0, true, 0, 500, 100, 150, 200, 1, 500},
      {"anything else", 0, true, 0, 250, 100, 120, 200, 2, 250},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.rule);
    Grid(c.grid ? 2 : 1, c.grid ? 3 : 1);
    f.ctx.info->startMode = c.start_mode;
    // The entity is a 5 mm high rectangle spanning min_x to max_x.
    Dw_Lines* e = f.Polyline(Rectangle(c.min_x, 10, c.max_x - c.min_x, 5));
    double left = c.left;
    double right = c.right;
    EXPECT_EQ(AssignHeads(f.ctx, *e, left, right, c.a), 1);
    EXPECT_EQ(e->user_value(kUserSlotHead), c.head);
    EXPECT_DOUBLE_EQ(right, c.right_after);
    EXPECT_DOUBLE_EQ(left, c.left);
  }
}

TEST_F(HeadsTest, AnEntityWiderThanBothHeadsIsCutAtTheHeadLineAndComesBackWhole) {
  Grid(1, 1);
  Dw_Lines* before = f.Polyline(Rectangle(0, 0, 10, 10));
  // Colour 3 and array row 5 must pass to both fragments.
  Dw_Lines* wide = f.Polyline(Rectangle(0, 100, 1000, 50), 3);
  wide->user_data()[kUserSlotArrayRow] = 5;
  Dw_Lines* after = f.Polyline(Rectangle(900, 0, 10, 10));
  const std::vector<Dw_Object*> original = Drawing();
  // With the head line at 0 + 400, the 1000 mm contour splits into 0..400 for head 1 and 400..1000
  // for head 2.
  f.ctx.two_heads.values.offset = 400.0;
  double left = 0.0;
  double right = 500.0;
  ASSERT_EQ(OptimiseAddData(f.ctx, left, right), 1);

  // The wide contour waits outside; two fragments meeting at x = 0 + 400.
  ASSERT_EQ(f.ctx.two_heads.fragments.size(), 2u);
  ASSERT_EQ(f.ctx.two_heads.sources.size(), 1u);
  // The source leaves the drawing and is kept in sources, while its fragments take its place.
  EXPECT_FALSE(f.drawing.contains(wide));
  double covered = 0.0;
  for (Dw_Drawable* p : f.ctx.two_heads.fragments) {
    EXPECT_TRUE(f.drawing.contains(p));
    const Gk_Rect& r = p->rect();
    const bool left_fragment = r.lt().x() < 1.0;
    EXPECT_NEAR(left_fragment ? r.rb().x() : r.lt().x(), 400.0, 1e-9);
    EXPECT_EQ(p->user_value(kUserSlotHead), left_fragment ? 1 : 2);
    EXPECT_EQ(p->GetColor(), 3);
    EXPECT_EQ(p->user_value(kUserSlotArrayRow), 5);
    EXPECT_NEAR(r.heigh(), 50.0, 1e-9);
    covered += r.width();
  }
  EXPECT_NEAR(covered, 1000.0, 1e-9);
  // The neighbours are assigned but not cut: the square at 0 goes to head 1, the one at 900 to
  // head 2.
  EXPECT_EQ(before->user_value(kUserSlotHead), 1);
  EXPECT_EQ(after->user_value(kUserSlotHead), 2);

  // The restore removes the fragments and puts the source back, so the object order matches the
  // original.
  RestoreHeadSplit(f.ctx);
  EXPECT_EQ(Drawing(), original);
  EXPECT_TRUE(f.ctx.two_heads.fragments.empty());
  EXPECT_TRUE(f.ctx.two_heads.sources.empty());
  RestoreHeadSplit(f.ctx);  // a second restore finds nothing to do
  EXPECT_EQ(Drawing(), original);
}

TEST_F(HeadsTest, AnOpenPathCrossingTheLineTwiceGivesThreeFragments) {
  Grid(1, 1);
  // An open path right along y = 0 to 700, up to 50, then back left to 100: it crosses x = 300
  // going out and again coming back.
  f.Polyline({{0, 0, 0}, {700, 0, 0}, {700, 50, 0}, {100, 50, 0}}, 0);
  f.ctx.two_heads.values.offset = 300.0;
  double left = 0.0;
  double right = 400.0;
  // Head line at 300 (table 1000): 0..300, 300..700..700..300, 300..100.
  EXPECT_EQ(SplitAtHeadLine(f.ctx, *static_cast<Dw_Drawable*>(f.drawing.get_head()), left, right,
                            300.0),
            3);
  // Fragments come in path order: 0..300, then 300 out to 700 and back to 300, then 300..100,
  // whose rectangle starts at 100.
  ASSERT_EQ(f.ctx.two_heads.fragments.size(), 3u);
  EXPECT_NEAR(f.ctx.two_heads.fragments[1]->rect().lt().x(), 300.0, 1e-9);
  EXPECT_NEAR(f.ctx.two_heads.fragments[1]->rect().rb().x(), 700.0, 1e-9);
  EXPECT_NEAR(f.ctx.two_heads.fragments[2]->rect().lt().x(), 100.0, 1e-9);
  RestoreHeadSplit(f.ctx);
  EXPECT_EQ(f.drawing.count(), 1);
}

TEST_F(HeadsTest, AFreeGroupRefusesTheDivisionAGridGroupDoesNot) {
  f.Polyline(Rectangle(0, 0, 1000, 10));
  // A group that is not a grid cell, beside a 1000 mm line that would need cutting.
  auto* group = new Dw_BlockNew();
  f.drawing.add_tail(group);
  f.ctx.two_heads.values.offset = 400.0;
  double left = 0.0;
  double right = 500.0;
  // The refusal splits nothing and leaves both objects in the drawing.
  EXPECT_EQ(OptimiseAddData(f.ctx, left, right), 0);
  ASSERT_EQ(f.ctx.messages.size(), 1u);
  EXPECT_EQ(f.ctx.messages[0].text_id, job_text::kNoGroupsInHeadDivision);
  EXPECT_TRUE(f.ctx.two_heads.fragments.empty());
  EXPECT_EQ(f.drawing.count(), 2);

  // Once marked as a grid cell, the group no longer blocks the division, and the line splits in
  // two.
  group->user_data()[kUserSlotArrayGroup] = 4;  // a cell of a layout grid
  EXPECT_EQ(OptimiseAddData(f.ctx, left, right), 1);
  EXPECT_EQ(f.ctx.two_heads.fragments.size(), 2u);
  RestoreHeadSplit(f.ctx);
}

struct PlanCase {
  const char* grid;
  int columns;
  double w, cs, ecs, stagger;
  bool flipped;
  double min_dis, table;
  bool refused, dropped;
  int n1;
  double d, a;
  bool adjusted;
  double f;
};

TEST(HeadPlan, HeadOneColumnsDistanceOffsetAndSweptWidth) {
  // Four 100 mm columns 10 apart put column 2 at 2 × 110 = 220, head 2's distance, and sweep the
  // full 4 × 100 + 3 × 10 = 430. With two columns head 1 takes both and the distance falls to
  // min_dis 200. Without a grid every value is min_dis 250.
  const PlanCase cases[] = {
      {"two columns, all head 1's", 2, 100, 10, 10, 0, false, 200, 1000, false, false, 2, 200, 220, false, 410},
      {"four columns split in the middle", 4, 100, 10, 10, 0, false, 200, 1000, false, false, 2, 220, 220, false, 430},
      {"five columns", 5, 100, 10, 10, 0, false, 200, 1000, false, false, 2, 220, 220, false, 430},
      {"too wide: head 2 closes in within rows", 4, 300, 10, 10, 0, false, 200, 1000, false, false, 2, 620, 310, true, 920},
      {"unequal spacings make an odd count even", 5, 100, 10, 30, 0, false, 300, 1000, false, false, 4, 480, 480, false, 930},
      {"made even downwards onto a column too near", 5, 100, 10, 30, 0, false, 300, 900, true, false, 2, 0, 0, false, 0},
      {"flipped columns take every column", 4, 100, 10, 10, 0, true, 300, 1000, false, false, 4, 300, 440, false, 710},
      {"staggered columns", 4, 100, 10, 10, 5, false, 300, 1000, false, false, 4, 300, 440, false, 710},
      {"both heads do not fit: the grid is dropped", 2, 300, 10, 10, 0, false, 700, 1000, false, true, 0, 700, 700, false, 700},
      {"no grid", 0, 0, 0, 0, 0, false, 250, 1000, false, false, 0, 250, 250, false, 250},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.grid);
    HeadGrid g;
    g.rows = 3;
    g.columns = c.columns;
    g.cell_width = c.w;
    g.col_spacing = c.cs;
    g.even_col_spacing = c.ecs;
    g.col_stagger = c.stagger;
    g.flipped = c.flipped;
    const HeadPlan p = PlanHeads(g, c.min_dis, c.table, 0.0);
    EXPECT_EQ(p.refused, c.refused);
    // A refused plan is checked only for its refusal.
    if (c.refused) continue;
    EXPECT_EQ(p.drop_grid, c.dropped);
    EXPECT_EQ(p.head1_columns, c.n1);
    EXPECT_DOUBLE_EQ(p.distance, c.d);
    EXPECT_DOUBLE_EQ(p.offset, c.a);
    EXPECT_EQ(p.adjusted, c.adjusted);
    EXPECT_DOUBLE_EQ(p.width, c.f);
  }
}

TEST(HeadPlan, TheCellsOwnWidthKeepsThePitches) {
  ArrayLayout layout;
  layout.dCellWidth = 100.0;
  layout.dColGap = 10.0;
  layout.dEvenColGap = 20.0;
  // Pitches use the layout's 100 mm cell with gaps of 10, 20 and 10, putting columns at 110, 230
  // and 340; only the width uses the 90 mm cell passed in.
  const HeadGrid g = HeadGridOf(layout, 2, 4, 90.0);
  EXPECT_DOUBLE_EQ(g.cell_width, 90.0);
  EXPECT_DOUBLE_EQ(g.Column(1), 110.0);
  EXPECT_DOUBLE_EQ(g.Column(2), 230.0);
  EXPECT_DOUBLE_EQ(g.Column(3), 340.0);
  EXPECT_DOUBLE_EQ(g.Width(), 430.0);  // 340 + 90: the narrower cell ends earlier
  // The unequal gaps make four columns irregular; a single column has no gaps and is not.
  EXPECT_TRUE(g.Irregular());
  EXPECT_FALSE(HeadGridOf(layout, 2, 1, 90.0).Irregular());
}

// A layout grid of 1 row and 4 columns, cells 100 mm wide 10 mm apart.
class TwoHeadPreparation : public HeadsTest {
 protected:
  // Four cells at x = 10, 120, 230 and 340, each 100 × 50, marked with group 1, row 0 and their
  // column; the first cell is the template object.
  TwoHeadPreparation() {
    JobSettings& s = f.ctx.settings;
    s.mul_enable = 1;
    s.work_style = 1;
    s.min_dis = 200.0;
    Grid(1, 4);
    ArrayLayout& l = f.layers.m_ArrayLayout;
    l.dCellWidth = 100.0;
    l.dColGap = l.dEvenColGap = 10.0;
    l.vTemplateId = {1};
    for (int k = 0; k < 4; ++k) {
      Dw_Lines* cell = f.Polyline(Rectangle(10 + 110.0 * k, 10, 100, 50));
      cell->user_data()[kUserSlotArrayGroup] = 1;
      cell->user_data()[kUserSlotArrayRow] = 0;
      cell->user_data()[kUserSlotArrayCol] = k;
      if (k == 0) l.vTemplateObj.push_back(cell);
    }
  }
};

TEST_F(TwoHeadPreparation, TheRecordCarriesHeadTwosDistanceAndTheSweptWidth) {
  Dw_Lines* free_entity = f.Polyline(Rectangle(20, 100, 30, 30));
  // A free entity with done mark 1: preparation gives it head 1 and sets the mark to -1.
  free_entity->user_data()[kUserSlotDoneMark] = 1;
  ASSERT_EQ(PrepareJob(f.ctx), 1);
  const TwoHeadValues& v = f.ctx.two_heads.values;
  EXPECT_EQ(v.head1_columns, 2);
  EXPECT_DOUBLE_EQ(v.distance, 220.0);
  EXPECT_DOUBLE_EQ(v.offset, 220.0);
  EXPECT_FALSE(v.adjusted);
  // Distances go in µm: 220 mm is 220000, and the frame starts at the grid's left edge, x = 10.
  EXPECT_EQ(f.ctx.info->headDistanceUm, 220000);
  EXPECT_EQ(f.ctx.info->headMode, 1);
  // f = 2 × 220 − 10 = 430 mm, the grid's own width.
  EXPECT_EQ(f.ctx.info->frameWidthUm, 430000);
  EXPECT_EQ(f.ctx.info->drawingWidthUm, 430000);
  EXPECT_EQ(f.ctx.info->frameOriginXUm, 10000);
  EXPECT_EQ(free_entity->user_value(kUserSlotHead), 1);
  EXPECT_EQ(free_entity->user_value(kUserSlotDoneMark), -1);
}

TEST_F(TwoHeadPreparation, AGridTooWideForBothHeadsIsDropped) {
  f.ctx.settings.min_dis = 600.0;  // every column is head 1's, and 10 + 400 + 600 > 1000
  ASSERT_EQ(PrepareJob(f.ctx), 1);
  // Dropping the grid sets rows and columns to -1 and clears the templates and every object's
  // group and row slots. With no columns for head 1, the offset falls to min_dis.
  EXPECT_EQ(f.layers.m_iArrayRows, -1);
  EXPECT_EQ(f.layers.m_iArrayCols, -1);
  EXPECT_TRUE(f.layers.m_ArrayLayout.vTemplateObj.empty());
  for (Dw_Object* o : Drawing()) {
    EXPECT_EQ(o->user_value(kUserSlotArrayGroup), -1);
    EXPECT_EQ(o->user_value(kUserSlotArrayRow), -1);
  }
  EXPECT_EQ(f.ctx.two_heads.values.head1_columns, 0);
  EXPECT_DOUBLE_EQ(f.ctx.two_heads.values.offset, 600.0);
}

TEST_F(TwoHeadPreparation, ARefusalAfterTheSplitLeavesTheDrawingAsItWas) {
  // Cut at the head line, then too high for the table.
  Dw_Lines* wide = f.Polyline(Rectangle(10, 805, 990, 10));  // 805 mm high from the cells
  const std::vector<Dw_Object*> original = Drawing();
  // The refusal must already have restored the drawing: same object order, the wide source back,
  // and no fragments.
  EXPECT_EQ(PrepareJob(f.ctx), 0);
  ASSERT_FALSE(f.ctx.messages.empty());
  EXPECT_EQ(f.ctx.messages.back().text_id, job_text::kBeyondMachineRange);
  EXPECT_EQ(Drawing(), original);
  EXPECT_TRUE(f.drawing.contains(wide));
  EXPECT_TRUE(f.ctx.two_heads.fragments.empty());
}

}  // namespace
