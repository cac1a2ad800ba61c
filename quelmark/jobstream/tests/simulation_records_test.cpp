// What a job records for its simulation beyond the single-head path: the
// mirror builder's entity records with head 2 as head 1's mirror image, and
// the continuous cut's path laid back onto the drawing as the user placed
// it, every section where it lies there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "job_fixture.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/twohead/mirror_builder.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::Pts;
using jobtest::Rectangle;
using jobtest::Square;

std::vector<Dw_Object*> ObjectsOf(const Dw_Object_List& list) {
  std::vector<Dw_Object*> v;
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) v.push_back(o);
  return v;
}

double MinX(const TwoHeadSimRecord& r) {
  double x = r.path.front().x();
  for (const Gk_Pt& p : r.path) x = std::min(x, p.x());
  return x;
}

double MaxX(const TwoHeadSimRecord& r) {
  double x = r.path.front().x();
  for (const Gk_Pt& p : r.path) x = std::max(x, p.x());
  return x;
}

class MirrorRecords : public ::testing::Test {
 protected:
  MirrorRecords() {
    JobSettings& s = ctx.settings;
    s.mul_enable = 1;
    s.work_style = 3;
    s.min_dis = 55.0;
    s.mir_dis = 300.0;
    s.table_width = s.real_width = 1000.0;
  }
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

// With 10 … 590 the mirror axis is x = 300 and the band 272.5 … 327.5: the
// band square is head 1's alone (head 2 keeps MinDis to its right), the left
// square is cut by both heads, head 2 over the right square.
TEST_F(MirrorRecords, HeadOneAloneFirstThenTheMirroredPart) {
  f.Polyline(Square(10, 10, 50));
  f.Polyline(Square(280, 80, 40));
  f.Polyline(Square(540, 10, 50));
  const std::vector<Dw_Object*> before = ObjectsOf(f.drawing);
  const std::vector<Dw_Drawable*> order = *ctx.ordered;

  ASSERT_EQ(BuildJob(ctx), 1);
  EXPECT_TRUE(ctx.two_head_records.empty()) << "recorded without a simulation";

  ctx.simulating = true;
  ASSERT_EQ(BuildJob(ctx), 1);
  const std::vector<TwoHeadSimRecord>& r = ctx.two_head_records;
  ASSERT_EQ(r.size(), 2u);
  struct Want {
    bool head2;
    double min_x, max_x;
  };
  const Want want[] = {{false, 280, 320}, {true, 10, 60}};
  for (std::size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(r[i].head1);
    EXPECT_EQ(r[i].head2, want[i].head2);
    EXPECT_FALSE(r[i].head2_own);
    EXPECT_TRUE(r[i].mirrored);
    EXPECT_DOUBLE_EQ(r[i].mirror_axis, 300.0);
    EXPECT_DOUBLE_EQ(r[i].offset, 55.0);
    EXPECT_EQ(r[i].path.size(), 5u);
    EXPECT_DOUBLE_EQ(MinX(r[i]), want[i].min_x);
    EXPECT_DOUBLE_EQ(MaxX(r[i]), want[i].max_x);
  }
  EXPECT_EQ(ObjectsOf(f.drawing), before);
  EXPECT_EQ(*ctx.ordered, order);
}

// A 400 mm rectangle across the axis is cut at the band edges: the records
// keep the fragments' points, which stay sound after the next job frees the
// fragments, and the left fragment mirrored is the dropped right one.
TEST_F(MirrorRecords, FragmentsAreRecordedByTheirPoints) {
  f.Polyline(Rectangle(100, 10, 400, 50));
  ctx.simulating = true;
  ASSERT_EQ(BuildJob(ctx), 1);
  std::vector<TwoHeadSimRecord> records = ctx.two_head_records;
  ctx.two_head_records.clear();
  ctx.simulating = false;
  ASSERT_EQ(BuildJob(ctx), 1);  // frees the first job's fragments
  ASSERT_EQ(records.size(), 3u);
  int mirrored = 0;
  for (const TwoHeadSimRecord& r : records) {
    if (!r.head2) {
      EXPECT_NEAR(MinX(r), 272.5, 1e-9);
      EXPECT_NEAR(MaxX(r), 327.5, 1e-9);
      continue;
    }
    ++mirrored;
    EXPECT_DOUBLE_EQ(MinX(r), 100.0);
    EXPECT_NEAR(MaxX(r), 272.5, 1e-9);
    EXPECT_NEAR(2 * r.mirror_axis - MinX(r), 500.0, 1e-9);
    EXPECT_NEAR(2 * r.mirror_axis - MaxX(r), 327.5, 1e-9);
  }
  EXPECT_EQ(mirrored, 1);
  EXPECT_TRUE(records.back().head2) << "the mirrored part comes last";
}

// Paths on one layer are planned with a look-ahead into the next one's
// start: that travel is recorded without the laser, so the recorded burns
// are the job's, run for run.
TEST(SimulationRecords, TheLookAheadTravelIsNotRecordedAsABurn) {
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
  f.Polyline(Square(10, 10, 5));
  f.Polyline(Rectangle(30, 10, 8, 4));
  f.Polyline(Square(30, 40, 6));
  ctx.simulating = true;
  ASSERT_EQ(BuildJobStream(ctx), 1);
  const Gk_Pt first(ctx.origin.x() + ctx.info->firstPointOffsetXUm * 0.001,
                    ctx.origin.y() + ctx.info->firstPointOffsetYUm * 0.001, 0.0);
  const jobtest::Replay replay = jobtest::ReplayJob(ctx.stream.bytes(), first);
  ASSERT_EQ(replay.runs.size(), 3u);
  // The recorded stretches: from a record that burns to the first after it
  // that does not.
  std::vector<std::pair<Gk_Pt, Gk_Pt>> burns;
  const std::vector<JobSimPoint>& path = ctx.sim_points;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i].laser == 0) continue;
    const Gk_Pt from = path[i].point;
    while (i + 1 < path.size() && path[i].laser != 0) ++i;
    burns.emplace_back(from, path[i].point);
  }
  ASSERT_EQ(burns.size(), replay.runs.size());
  for (std::size_t i = 0; i < burns.size(); ++i) {
    SCOPED_TRACE(i);
    const Gk_Pt& a = replay.runs[i].points.front();
    const Gk_Pt& b = replay.runs[i].points.back();
    EXPECT_NEAR((burns[i].first - a).len(), 0.0, 0.002);
    EXPECT_NEAR((burns[i].second - b).len(), 0.0, 0.002);
  }
}

// Distance from p to the outline of the axis-parallel rectangle.
double ToOutline(const Gk_Pt& p, double x0, double y0, double x1, double y1) {
  const double dx = std::max({x0 - p.x(), 0.0, p.x() - x1});
  const double dy = std::max({y0 - p.y(), 0.0, p.y() - y1});
  if (dx > 0.0 || dy > 0.0) return std::hypot(dx, dy);
  return std::min({p.x() - x0, x1 - p.x(), p.y() - y0, y1 - p.y()});
}

class ContinuousRecords : public ::testing::Test {
 protected:
  ContinuousRecords() {
    JobSettings& s = ctx.settings;
    s.continuous_cut = 1;
    s.table_width = 1000.0;
    s.table_height = 800.0;
    s.auto_break = false;
    s.seam_radius = 0.0;
  }
  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

// A drawing longer than the work area, fed along y either way and along x:
// the sections are cut in the work area, yet every burn of the recorded path
// lies on the outline of a part where the user drew it, and together the
// burns are the outlines' length.
TEST_F(ContinuousRecords, TheRecordedPathLiesOnTheDrawingAsTheUserPlacedIt) {
  struct Case {
    const char* name;
    bool horizontal;
    bool y_dir;
  };
  const Case cases[] = {
      {"along y, g_y_dir clear", false, false},
      {"along y, g_y_dir set", false, true},
      {"along x", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.drawing.kill_all();
    ctx.ordered->clear();
    ctx.sim_points.clear();
    ctx.settings.y_dir = c.y_dir;
    ctx.horizontal_feed = c.horizontal;
    // Parts of a 2,500 mm strip starting 1,000 mm off the table, one of them
    // crossing every section line.
    struct Box {
      double x0, y0, x1, y1;
    };
    std::vector<Box> parts = {{100, 1000, 400, 3500}};
    for (int i = 0; i < 10; ++i) parts.push_back({500, 1010 + i * 240.0, 600, 1160 + i * 240.0});
    double outline = 0.0;
    for (Box& b : parts) {
      if (c.horizontal) b = {b.y0, b.x0, b.y1, b.x1};  // the strip along x
      f.Polyline(Rectangle(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0), 1);
      outline += 2 * (b.x1 - b.x0 + b.y1 - b.y0);
    }
    const std::vector<Dw_Object*> before = ObjectsOf(f.drawing);

    ctx.simulating = true;
    ASSERT_EQ(BuildContinuousCutJob(ctx), 1)
        << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
    ctx.simulating = false;
    EXPECT_EQ(ObjectsOf(f.drawing), before);

    const std::vector<JobSimPoint>& path = ctx.sim_points;
    ASSERT_GT(path.size(), 2u);
    double burnt = 0.0;
    int off_outline = 0;
    const auto on_a_part = [&](const Gk_Pt& p) {
      return std::any_of(parts.begin(), parts.end(), [&](const Box& b) {
        return ToOutline(p, b.x0, b.y0, b.x1, b.y1) < 0.01;
      });
    };
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      if (path[i].laser == 0) continue;
      const Gk_Pt& a = path[i].point;
      const Gk_Pt& b = path[i + 1].point;
      burnt += (b - a).len();
      const Gk_Pt mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0);
      for (const Gk_Pt& p : {a, mid, b}) off_outline += on_a_part(p) ? 0 : 1;
    }
    EXPECT_EQ(off_outline, 0);
    EXPECT_NEAR(burnt, outline, 0.05);
  }
}

}  // namespace
