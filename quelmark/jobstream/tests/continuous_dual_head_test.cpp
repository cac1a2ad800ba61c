// Continuous cut with two heads on one beam: a layout grid longer than the
// table walked section by section with both lasers, the feeds between the
// sections, the job record over the whole work height, and the user's
// drawing (and the grid record's cell (0, 0) vector) given back on every
// exit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cnc/base/array_layout.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/heads/head_division.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::Instruction;

constexpr double kCell = 100.0;   // mm, square cells
constexpr double kPitch = 110.0;  // mm, cell plus gap, both ways

// What a job may not change: the entities in order, their extents and tags.
struct Kept {
  Dw_Object* entity;
  double left, bottom, right, top;
  int group, row, column;
  bool operator==(const Kept&) const = default;
};

// The burns of each head (mm) between two feeds of the material.
struct Stretch {
  double head1 = 0.0;
  double head2 = 0.0;
};

struct StreamWalk {
  std::vector<Stretch> stretches{1};  // one more than there are feeds
  std::vector<std::int64_t> feeds;    // µm
  int heads = 0;                      // 16
  int ends = 0;                       // 0
  int no_grid = 0;                    // 39
};

double MoveLength(const Instruction& i) {
  switch (i.op) {
    case 23:
    case 24:
    case 45:
      return std::hypot(i.operands[0], i.operands[1]) * 0.001;
    case 25:
    case 26:
    case 27:
    case 28:
    case 46:
    case 47:
      return std::abs(i.operands[0]) * 0.001;
    default:
      return 0.0;
  }
}

StreamWalk WalkStream(const JobStream& stream) {
  StreamWalk w;
  bool laser1 = false;
  bool laser2 = false;
  for (const Instruction& i : jobtest::ExpectDecodes(stream)) {
    switch (i.op) {
      case 0: ++w.ends; break;
      case 16: ++w.heads; break;
      case 39: ++w.no_grid; break;
      case 29: laser1 = true; break;
      case 30: laser1 = false; break;
      case 31: laser2 = true; break;
      case 32: laser2 = false; break;
      case 33:
      case 34:
        w.feeds.push_back(i.operands[0]);
        w.stretches.emplace_back();
        break;
      default: {
        const double d = MoveLength(i);
        if (laser1) w.stretches.back().head1 += d;
        if (laser2) w.stretches.back().head2 += d;
      }
    }
  }
  return w;
}

class ContinuousDualHead : public ::testing::Test {
 protected:
  ContinuousDualHead() {
    JobSettings& s = ctx.settings;
    s.continuous_cut = 1;
    s.mul_enable = 1;
    s.work_style = 1;
    s.min_dis = 200.0;
    s.table_width = s.real_width = 1000.0;
    s.table_height = 800.0;
    s.auto_break = false;
    s.seam_radius = 0.0;
    ctx.layout_grid = &f.layers;
  }

  // `rows` × 4 cells on layer 2 from (10, 10); head 1 cuts columns 0 and 1,
  // head 2 their twins 2 and 3.
  void Grid(int rows) {
    f.layers.m_iArrayRows = rows;
    f.layers.m_iArrayCols = 4;
    ArrayLayout& l = f.layers.m_ArrayLayout;
    l.dCellWidth = l.dCellHeight = kCell;
    l.dColGap = l.dEvenColGap = l.dRowGap = l.dEvenRowGap = kPitch - kCell;
    l.vTemplateId = {1};
    l.vTemplateObj.clear();
    for (int j = 0; j < rows; ++j) {
      for (int k = 0; k < 4; ++k) {
        Dw_Lines* cell = f.Polyline(jobtest::Square(10 + kPitch * k, 10 + kPitch * j, kCell), 2);
        cell->user_data()[kUserSlotArrayGroup] = 1;
        cell->user_data()[kUserSlotArrayRow] = j;
        cell->user_data()[kUserSlotArrayCol] = k;
        if (j == 0 && k == 0) l.vTemplateObj.push_back(cell);
      }
    }
  }

  static double GridHeight(int rows) { return kPitch * rows - (kPitch - kCell); }

  std::vector<Kept> State() const {
    std::vector<Kept> v;
    for (Dw_Object* o = f.drawing.get_head(); o != nullptr; o = o->next()) {
      const Gk_Rect& r = static_cast<Dw_Drawable*>(o)->rect();
      v.push_back({o, r.lt().x(), r.rb().y(), r.rb().x(), r.lt().y(),
                   o->user_value(kUserSlotArrayGroup), o->user_value(kUserSlotArrayRow),
                   o->user_value(kUserSlotArrayCol)});
    }
    return v;
  }

  std::string Said() const {
    std::string out;
    for (const JobMessage& m : ctx.messages) out += std::to_string(m.text_id) + " " + m.detail + "; ";
    return out;
  }

  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

// Sixteen rows of cells (1,750 mm) on an 800 mm table, fed either way: one
// job head and one end, the walk writing neither; every section has both
// heads burning together over their twin cells; the feeds add up to the
// drawing's length, the last of them being the final feed.
TEST_F(ContinuousDualHead, SectionsBurnWithBothHeadsBetweenFeedsThatAddUpToTheLength) {
  constexpr int kRows = 16;
  for (bool y_dir : {false, true}) {
    SCOPED_TRACE(y_dir ? "g_y_dir set" : "g_y_dir clear");
    f.drawing.kill_all();
    ctx.ordered->clear();
    ctx.stream.Clear();
    ctx.ClearMessages();
    ctx.settings.y_dir = y_dir;
    Grid(kRows);
    ASSERT_EQ(BuildJob(ctx), 1) << Said();
    const StreamWalk w = WalkStream(ctx.stream);
    EXPECT_EQ(w.heads, 1);
    EXPECT_EQ(w.ends, 1);
    EXPECT_EQ(w.no_grid, 0);
    ASSERT_GE(w.feeds.size(), 3u);  // at least two section feeds and the final one
    EXPECT_LE(w.feeds.size(), 4u);
    std::int64_t fed = 0;
    for (std::int64_t d : w.feeds) fed += std::abs(d);
    EXPECT_NEAR(fed * 0.001, GridHeight(kRows), 0.01);
    double head1 = 0.0;
    for (std::size_t i = 0; i < w.feeds.size(); ++i) {
      SCOPED_TRACE("section " + std::to_string(i));
      EXPECT_GT(w.stretches[i].head1, 100.0);
      EXPECT_NEAR(w.stretches[i].head2, w.stretches[i].head1, 0.01);
      head1 += w.stretches[i].head1;
    }
    EXPECT_EQ(w.stretches.back().head1 + w.stretches.back().head2, 0.0) << "burnt after the final feed";
    EXPECT_NEAR(head1, kRows * 2 * 4 * kCell, 0.05);
    EXPECT_EQ(ctx.info->headDistanceUm, 220000);
  }
}

struct RecordCase {
  const char* what;
  bool y_dir;
  int pen;
  double pen_off_y;
  int sort_dir;
  int start_mode;
  std::int32_t y0_um;          // the work area's lower edge
  std::int32_t start_x_um;     // start X as the preparation leaves it
  std::int32_t first_x_um;     // the first point as the record keeps it
  std::int32_t first_y_um;
};

// The record covers the frame the two-head preparation made, over the
// whole work height (less the pen's offset); the first point, taken against
// the job's origin at y = 0.1, moves with a start X of the user's own.
TEST_F(ContinuousDualHead, TheRecordCoversTheHeadsFrameOverTheWorkHeight) {
  const RecordCase cases[] = {
      // Rows fall from the top row, whose first cell's corner is placed at
      // 799.9 − 100.
      {"g_y_dir clear", false, 0, 0.0, 0, 0, 0, 10000, 0, 699800},
      // Rows rise from row 0, placed at y0 + 0.1.
      {"g_y_dir set, pen 20 mm off", true, 1, -20.0, 1, 0, 20000, 10000, 0, 20000},
      {"start X of the user's own", false, 0, 0.0, 0, 3, 0, 5000, -5000, 699800},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.drawing.kill_all();
    ctx.ordered->clear();
    ctx.ClearMessages();
    JobSettings& s = ctx.settings;
    s.y_dir = c.y_dir;
    s.pen = c.pen;
    s.pen_off_y = c.pen_off_y;
    s.sort_dir = c.sort_dir;
    *ctx.info = _WORK_INFO_V0{};
    ctx.info->startMode = c.start_mode;
    ctx.info->startXUm = 5000;
    Grid(10);
    ASSERT_EQ(BuildJob(ctx), 1) << Said();
    const _WORK_INFO_V0& r = *ctx.info;
    const std::int32_t height = 800000 - 2 * c.y0_um;
    EXPECT_EQ(r.drawingOriginXUm, 10000);
    EXPECT_EQ(r.frameOriginXUm, 10000);
    EXPECT_EQ(r.drawingWidthUm, 430000);  // four cells of 100 mm, 10 mm apart
    EXPECT_EQ(r.frameWidthUm, 430000);
    EXPECT_EQ(r.drawingOriginYUm, c.y0_um);
    EXPECT_EQ(r.frameOriginYUm, c.y0_um);
    EXPECT_EQ(r.drawingHeightUm, height);
    EXPECT_EQ(r.frameHeightUm, height);
    EXPECT_EQ(r.startXUm, c.start_x_um);
    EXPECT_EQ(r.startYUm, c.y0_um);
    EXPECT_EQ(r.firstPointOffsetXUm, c.first_x_um);
    EXPECT_EQ(r.firstPointOffsetYUm, c.first_y_um);
    EXPECT_EQ(r.continuousCut, 1);
  }
}

struct RestoreCase {
  const char* what;
  int engraved_layer;      // a used engraving layer without entities: −1 none
  bool fail_second_walk;   // the sorter refuses once the material has moved
  int text;                // 0: built
};

// After the job and after each refusal the drawing holds the user's own
// objects in their order, extents and tags, the grid record's cell (0, 0)
// vector points at them again, and no piece of the job is left anywhere.
// A free entity wider than both heads' reach is cut at the head line too.
TEST_F(ContinuousDualHead, TheDrawingComesBackAfterTheJobAndAfterEachRefusal) {
  const RestoreCase cases[] = {
      {"built", -1, false, 0},
      {"a layer the heads cannot share", 5, false, job_text::kHeadsCutOnly},
      {"a cell of the second section cannot be ordered", -1, true, job_text::kPathPlanningFailed},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.drawing.kill_all();
    ctx.ordered->clear();
    ctx.ClearMessages();
    f.layers.m_vUsedLay.clear();
    Grid(12);
    jobtest::Pts wide = jobtest::Rectangle(10, 700, 980, 10);
    f.Polyline(wide, 1);
    if (c.engraved_layer >= 0) {
      f.Layer(c.engraved_layer).mode = kLayerModeEngrave;
      f.layers.m_vUsedLay.emplace_back(c.engraved_layer, kLayerModeEngrave, true);
    }
    ctx.order_entities = nullptr;
    if (c.fail_second_walk) {
      ctx.order_entities = [this](const std::vector<Dw_Drawable*>& entities, JobOrderRequest&) {
        if (jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream)).z != 0) return false;
        ctx.ordered->insert(ctx.ordered->end(), entities.begin(), entities.end());
        return true;
      };
    }
    const std::vector<Kept> before = State();
    const std::vector<Dw_Drawable*> order = *ctx.ordered;
    const std::vector<Dw_Drawable*> cell = f.layers.m_ArrayLayout.vTemplateObj;
    const int built = BuildJob(ctx);
    EXPECT_EQ(built, c.text == 0 ? 1 : 0) << Said();
    if (c.text != 0) {
      ASSERT_FALSE(ctx.messages.empty());
      EXPECT_EQ(ctx.messages.back().text_id, c.text);
    } else {
      const StreamWalk w = WalkStream(ctx.stream);
      double burnt = 0.0;
      for (const Stretch& s : w.stretches) burnt += s.head1 + s.head2;
      EXPECT_NEAR(burnt, 12 * 4 * 4 * kCell + 2 * (980 + 10), 0.05);
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(*ctx.ordered, order);
    EXPECT_EQ(f.layers.m_ArrayLayout.vTemplateObj, cell);
    EXPECT_TRUE(ctx.two_heads.fragments.empty());
    EXPECT_TRUE(ctx.two_heads.sources.empty());
    EXPECT_TRUE(ctx.two_heads.cells.empty());
    if (c.engraved_layer >= 0) f.Layer(c.engraved_layer).mode = kLayerModeCut;
  }
  ctx.order_entities = nullptr;
}

// Free entities alone, 1,500 mm long: 39 once for the job, not once per
// section, and every contour burnt whole by the head chosen for it.
TEST_F(ContinuousDualHead, WithoutAGridTheJobSaysSoOnceAndEachHeadCutsItsOwn) {
  double perimeter = 0.0;
  for (int i = 0; i < 8; ++i) {
    const double x = i % 2 == 0 ? 20.0 : 900.0;  // 900: beyond head 1's reach
    f.Polyline(jobtest::Rectangle(x, 10 + 190.0 * i, 40, 150), 1);
    perimeter += 2 * (40 + 150);
  }
  ASSERT_EQ(BuildJob(ctx), 1) << Said();
  const StreamWalk w = WalkStream(ctx.stream);
  EXPECT_EQ(w.no_grid, 1);
  EXPECT_EQ(w.heads, 1);
  EXPECT_EQ(w.ends, 1);
  ASSERT_GE(w.feeds.size(), 2u);
  double head1 = 0.0;
  double head2 = 0.0;
  for (const Stretch& s : w.stretches) {
    head1 += s.head1;
    head2 += s.head2;
  }
  EXPECT_NEAR(head1, perimeter / 2, 0.05);
  EXPECT_NEAR(head2, perimeter / 2, 0.05);
}

// A contour longer than the table is cut at each section line with a seam
// circle at the cuts: the circles are given a head as they are made (here
// head 1's, beside the contour), or no head would ever cut them.
TEST_F(ContinuousDualHead, SeamCirclesAreCutByAHeadOfTheirOwn) {
  ctx.settings.seam_radius = 2.0;
  f.Polyline(jobtest::Rectangle(20, 10, 40, 1500), 1);
  const double perimeter = 2 * (40 + 1500);
  ASSERT_EQ(BuildJob(ctx), 1) << Said();
  const StreamWalk w = WalkStream(ctx.stream);
  ASSERT_GE(w.feeds.size(), 2u);
  double head1 = 0.0;
  double head2 = 0.0;
  for (const Stretch& s : w.stretches) {
    head1 += s.head1;
    head2 += s.head2;
  }
  EXPECT_EQ(head2, 0.0);
  EXPECT_GT(head1, perimeter + 0.9 * 2 * M_PI * 2.0) << "no seam circle was cut";
}

}  // namespace
