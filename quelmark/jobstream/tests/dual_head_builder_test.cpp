// The two-head job: cells cut by both heads at once, head-2-only cells,
// free entities per head, the end feed, the refusal of raster layers, and
// the drawing given back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cnc/base/array_layout.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/twohead/dual_head_builder.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::Op;
using jobtest::Ops;
using jobtest::Rectangle;
using jobtest::Square;

// What the drawing is, as far as a job may not change it: the entities in
// their order, their extents and their grid tags. (A free entity's row and
// column slots are the job's own: its done mark and its head.)
struct EntityState {
  Dw_Object* entity;
  double left, bottom, right, top;
  int group, row, column;
  bool operator==(const EntityState&) const = default;
};

class DualHead : public ::testing::Test {
 protected:
  DualHead() {
    JobSettings& s = ctx.settings;
    s.mul_enable = 1;
    s.work_style = 1;
    s.min_dis = 200.0;
    s.table_width = s.real_width = 1000.0;
    ctx.layout_grid = &f.layers;
  }

  // One row of `columns` cells, 100 mm wide and 10 mm apart, from x = 10.
  void Grid(int columns) {
    f.layers.m_iArrayRows = 1;
    f.layers.m_iArrayCols = columns;
    ArrayLayout& l = f.layers.m_ArrayLayout;
    l.dCellWidth = 100.0;
    l.dColGap = l.dEvenColGap = 10.0;
    l.vTemplateId = {1};
    for (int k = 0; k < columns; ++k) {
      Dw_Lines* cell = f.Polyline(Square(10 + 110.0 * k, 10, 100));
      cell->user_data()[kUserSlotArrayGroup] = 1;
      cell->user_data()[kUserSlotArrayRow] = 0;
      cell->user_data()[kUserSlotArrayCol] = k;
      if (k == 0) l.vTemplateObj.push_back(cell);
    }
  }

  std::vector<EntityState> State() const {
    std::vector<EntityState> v;
    for (Dw_Object* o = f.drawing.get_head(); o != nullptr; o = o->next()) {
      Gk_Rect& r = static_cast<Dw_Drawable*>(o)->rect();
      const int group = o->user_value(kUserSlotArrayGroup);
      v.push_back({o, r.lt().x(), r.rb().y(), r.rb().x(), r.lt().y(), group,
                   group > 0 ? o->user_value(kUserSlotArrayRow) : 0,
                   group > 0 ? o->user_value(kUserSlotArrayCol) : 0});
    }
    return v;
  }

  // The lasers each opening switches on, in stream order.
  std::vector<std::vector<int>> Openings() const {
    std::vector<std::vector<int>> out;
    bool last_open = false;
    for (const Op& o : Ops(ctx.stream)) {
      const bool open = o.op == 29 || o.op == 31;
      if (open && !last_open) out.emplace_back();
      if (open) out.back().push_back(o.op);
      last_open = open;
    }
    return out;
  }

  int Count(int op) const {
    const std::vector<Op> ops = Ops(ctx.stream);
    return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const Op& o) { return o.op == op; }));
  }

  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

TEST_F(DualHead, TwinCellsAreCutTogether) {
  Grid(4);
  const std::vector<EntityState> before = State();
  const std::vector<Dw_Drawable*> order = *ctx.ordered;
  ASSERT_EQ(BuildJob(ctx), 1) << (ctx.messages.empty() ? 0 : ctx.messages[0].text_id);
  const std::vector<Op> ops = Ops(ctx.stream);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0].op, 16);
  EXPECT_EQ(ops[1], (Op{70, {220000}}));
  // (0,0) with (0,2), then (0,1) with (0,3).
  EXPECT_EQ(Openings(), (std::vector<std::vector<int>>{{29, 31}, {29, 31}}));
  EXPECT_EQ(Count(39), 0);
  EXPECT_EQ(ops.back().op, 0);
  EXPECT_EQ(ctx.info->headDistanceUm, 220000);
  EXPECT_EQ(ctx.info->firstPointOffsetXUm, 0);  // the first cell's corner is the frame's
  EXPECT_EQ(State(), before);
  EXPECT_EQ(*ctx.ordered, order);
}

TEST_F(DualHead, AnOddColumnIsCutByHeadTwoAlone) {
  Grid(5);
  ASSERT_EQ(BuildJob(ctx), 1);
  // N1 = 2 and five columns: three positions, the last only head 2's (0,4).
  EXPECT_EQ(Openings(), (std::vector<std::vector<int>>{{29, 31}, {29, 31}, {31}}));
  // Head 1 stands where cell (0,4) lies less the head distance: x = 450 − 220.
  const jobtest::MoveTotals t = jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream));
  EXPECT_EQ(t.x, (230 - 10) * 1000);
  EXPECT_EQ(ctx.two_heads.copies.size(), 1u);
}

TEST_F(DualHead, WithoutAGridFreeEntitiesAreCutPerHead) {
  f.Polyline(Square(20, 20, 10));
  f.Polyline(Square(900, 20, 10));  // beyond head 1's reach on a 1000 mm beam
  ASSERT_EQ(BuildJob(ctx), 1);
  EXPECT_EQ(Count(39), 1);
  EXPECT_EQ(Openings(), (std::vector<std::vector<int>>{{29}, {31}}));
  EXPECT_EQ(Ops(ctx.stream)[1], (Op{70, {200000}}));
}

// What a simulation gets from the build: each entity's path where head 1
// cuts it (head 2's own entities where head 2 does), the heads that cut,
// and head 2's distance; nothing when no simulation runs.
struct WantRecord {
  double left;  // the recorded path's least x
  bool head1, head2, own;
  double offset;
};

void ExpectSimulationRecords(JobContext& ctx, const std::vector<WantRecord>& want) {
  ctx.two_head_records.clear();
  ASSERT_EQ(BuildJob(ctx), 1);
  EXPECT_TRUE(ctx.two_head_records.empty()) << "recorded without a simulation";
  ctx.simulating = true;
  ASSERT_EQ(BuildJob(ctx), 1);
  ctx.simulating = false;
  ASSERT_EQ(ctx.two_head_records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const TwoHeadSimRecord& r = ctx.two_head_records[i];
    const WantRecord& w = want[i];
    ASSERT_EQ(r.path.size(), 5u);
    double left = r.path[0].x();
    for (const Gk_Pt& p : r.path) left = std::min(left, p.x());
    EXPECT_NEAR(left, w.left, 1e-9) << i;
    EXPECT_EQ(r.head1, w.head1) << i;
    EXPECT_EQ(r.head2, w.head2) << i;
    EXPECT_EQ(r.head2_own, w.own) << i;
    EXPECT_NEAR(r.offset, w.offset, 1e-9) << i;
  }
}

TEST_F(DualHead, ASimulatedGridRecordsTheCellsHeadOneStandsOver) {
  Grid(5);
  // The fifth cell is cut by head 2 alone from a copy that is gone after
  // the build: its points stay in the record.
  ExpectSimulationRecords(ctx, {{10, true, true, false, 220},
                                {120, true, true, false, 220},
                                {230, false, true, false, 220}});
}

TEST_F(DualHead, ASimulatedBuildRecordsFreeEntitiesPerHead) {
  f.Polyline(Square(20, 20, 10));
  f.Polyline(Square(900, 20, 10));
  ExpectSimulationRecords(ctx, {{20, true, false, false, 200}, {900, false, true, true, 200}});
}

TEST_F(DualHead, TheHeadFeedsTheMaterialInStrokesOfTheDrawingsHeight) {
  f.Polyline(Rectangle(20, 20, 10, 20));
  ctx.settings.feed_mode = kFeedByHead;
  ctx.settings.z_len = 50.0;
  ctx.press_time = 7;
  ASSERT_EQ(BuildJob(ctx), 1);
  std::vector<std::int64_t> strokes;
  std::vector<jobtest::Instruction> between;
  bool pressed = false;
  for (const jobtest::Instruction& i : jobtest::ExpectDecodes(ctx.stream)) {
    if (i.op == 65) {
      pressed = true;
      between.clear();
    } else if (i.op == 66) {
      pressed = false;
      strokes.push_back(jobtest::SumMoves(between).y);
    } else if (pressed) {
      between.push_back(i);
    }
  }
  EXPECT_EQ(strokes, (std::vector<std::int64_t>{20000, 20000, 10000}));
}

TEST_F(DualHead, RasterLayersAreRefusedAndTheDrawingComesBack) {
  Grid(4);
  f.Polyline(Rectangle(10, 300, 980, 10));  // split at the head line by the preparation
  Dw_Lines* engraved = f.Polyline(Square(20, 500, 10), 5);
  f.Layer(5).mode = kLayerModeEngrave;
  f.layers.m_vUsedLay.back().mode = kLayerModeEngrave;
  const std::vector<EntityState> before = State();
  EXPECT_EQ(BuildJob(ctx), 0);
  ASSERT_FALSE(ctx.messages.empty());
  EXPECT_EQ(ctx.messages.back().text_id, job_text::kHeadsCutOnly);
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(ctx.two_heads.fragments.empty());
  (void)engraved;
}

TEST_F(DualHead, AWideFreeEntityIsCutInFragmentsAndComesBackWhole) {
  Grid(4);
  Dw_Lines* wide = f.Polyline(Rectangle(10, 300, 980, 10));
  const std::vector<EntityState> before = State();
  ASSERT_EQ(BuildJob(ctx), 1);
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(f.drawing.contains(wide));
  EXPECT_TRUE(ctx.two_heads.fragments.empty());
  // Rows are walked from the top: each head cuts its fragment before the grid.
  EXPECT_EQ(Openings(), (std::vector<std::vector<int>>{{29}, {31}, {29, 31}, {29, 31}}));
}

}  // namespace

namespace {

TEST_F(DualHead, ACellTheSorterCannotOrderFailsTheJobAndTheDrawingComesBack) {
  Grid(4);
  Dw_Lines* wide = f.Polyline(Rectangle(10, 300, 980, 10));
  const std::vector<EntityState> before = State();
  int calls = 0;
  ctx.order_entities = [&](const std::vector<Dw_Drawable*>& entities, JobOrderRequest&) {
    ++calls;
    const bool cell = entities.front()->user_value(kUserSlotArrayGroup) > 0;
    if (!cell) ctx.ordered->insert(ctx.ordered->end(), entities.begin(), entities.end());
    return !cell;
  };
  EXPECT_EQ(BuildJob(ctx), 0);
  EXPECT_GE(calls, 1);
  ASSERT_FALSE(ctx.messages.empty());
  EXPECT_EQ(ctx.messages.back(), (JobMessage{job_text::kPathPlanningFailed, "grid cell at row 0, column 0"}));
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(f.drawing.contains(wide));
}

TEST_F(DualHead, TheLastBandGetsABandHeightOfItsOwn) {
  f.Polyline(Rectangle(20, 20, 10, 150));
  f.Polyline(Rectangle(50, 20, 10, 10));
  ctx.settings.sort_blocks = true;
  std::vector<double> heights;
  ctx.order_entities = [&](const std::vector<Dw_Drawable*>& entities, JobOrderRequest& r) {
    heights.push_back(r.band_height);
    ctx.ordered->insert(ctx.ordered->end(), entities.begin(), entities.end());
    return true;
  };
  ASSERT_EQ(BuildJob(ctx), 1);
  // Mean 80 mm: only the 150 mm contour counts, 150 / 1.1, at least 100.
  ASSERT_EQ(heights.size(), 1u);  // both are head 1's
  EXPECT_NEAR(heights[0], 150.0 / 1.1, 1e-9);
}

}  // namespace
