// Whole jobs on both planning roads, replayed as the controller would run
// them: the laser-on runs follow the planner's paths and the drawing, the
// travels join them, the dots sit where they belong, the stream ends with
// the lasers off, and the estimate matches the time the replay recomputes
// from the speed instructions, for cuts, fills and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "job_decoder.h"
#include "job_fixture.h"
#include "job_paths.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/estimate/job_estimate.h"
#include "raster_pictures.h"

namespace {

using jobtest::Pts;
using jobtest::ToPolyline;

constexpr int kCutLayer = 1;
constexpr int kHoleLayer = 3;
constexpr int kDotLayer = 4;

// The estimate is the time the replay recomputes, and the job both cuts
// and travels.
void ExpectTheEstimateIsTheReplayedTime(const JobContext& ctx, const jobtest::Replay& r) {
  double on = 0.0;
  double off = 0.0;
  const double estimate = EstimateJob(ctx, on, off);
  EXPECT_NEAR(estimate, r.time, 0.01 * r.time);
  EXPECT_GT(on, 0.0);
  EXPECT_GT(off, 0.0);
}

struct Expected {
  Dw_Geom* entity = nullptr;
  bool dots = false;  // dots instead of a run
  std::vector<Gk_Pt> dot_points;
};

class Roads : public ::testing::TestWithParam<bool> {
 protected:
  Roads() {
    JobSettings& s = ctx.settings;
    s.new_protocol = GetParam();
    s.circle_table_on = true;
    s.circle_table = {{1, 10}, {3, 20}, {5, 30}};
    f.Layer(kCutLayer).WORKSPEED = 120;
    f.Layer(kCutLayer).WORKACC = 1500;
    f.Layer(kCutLayer).LEN = 1.0;  // overcut of closed contours on the S-curve road
    f.Layer(kCutLayer).dLsOutDelay = 2;
    f.Layer(kCutLayer).CloseDelay = -1;
    f.Layer(kHoleLayer).SmallHole = 1;
    f.Layer(kHoleLayer).HOLEDIA = 1.0;
    f.Layer(kHoleLayer).HOLETIME = 15;
    LayerInfo& dots = f.Layer(kDotLayer);
    dots.mode = kLayerModeDot;
    dots.dSpacLen = 4;
    dots.dHoleTime = 3;

    Expect(f.Polyline(jobtest::Square(10, 10, 20), kCutLayer));
    Expect(f.Polyline(jobtest::Square(40, 10, 20), kCutLayer, {{50, 5, 0}, {50, 10, 0}},
                      {{50, 10, 0}, {54, 6, 0}}));
    Expect(f.Circle(90, 20, 10, kCutLayer));
    Expect(f.Circle(120, 20, 1.2, kCutLayer));
    Expect(f.Polyline({{10, 50, 0}, {30, 55, 0}, {35, 70, 0}, {60, 72, 0}, {61, 90, 0}}, kCutLayer));
    Hole(f.Polyline(jobtest::Rectangle(80, 50, 0.6, 0.5), kHoleLayer), {80.3, 50.25, 0});
    Hole(f.Circle(90, 60, 0.3, kHoleLayer), {90, 60, 0});
    Hole(f.Polyline(jobtest::Rectangle(100, 50, 0.8, 0.4), kHoleLayer), {100.4, 50.2, 0});
    Dw_Lines* row = f.Polyline({{10, 100, 0}, {30, 100, 0}, {30, 110, 0}}, kDotLayer);
    Expected e{row, true, {{10, 100, 0}, {14, 100, 0}, {18, 100, 0}, {22, 100, 0}, {26, 100, 0},
                           {30, 100, 0}, {30, 104, 0}, {30, 108, 0}}};
    expected.push_back(e);
    Expect(f.Polyline(jobtest::Square(150, 100, 30), kCutLayer));
  }

  void Expect(Dw_Geom* e) { expected.push_back({e, false, {}}); }
  void Hole(Dw_Geom* e, Gk_Pt at) { expected.push_back({e, true, {at}}); }

  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
  std::vector<Expected> expected;
};

TEST_P(Roads, ReplayFollowsTheDrawing) {
  ASSERT_EQ(BuildJob(ctx), 1) << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
  const Gk_Pt start(ctx.origin.x() + ctx.info->firstPointOffsetXUm * 0.001,
                    ctx.origin.y() + ctx.info->firstPointOffsetYUm * 0.001, 0);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), start, ctx.press_time);
  ASSERT_TRUE(r.complete);
  EXPECT_TRUE(r.ends_on_0);
  EXPECT_FALSE(r.laser1 || r.laser2);

  std::size_t run = 0;
  std::size_t dot = 0;
  const double along = ctx.settings.new_protocol ? ctx.settings.error_len : 0.001;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    if (e.dots) {
      for (const Gk_Pt& p : e.dot_points) {
        ASSERT_LT(dot, r.dots.size());
        EXPECT_LT((r.dots[dot++].at - p).len(), 0.01);
      }
      continue;
    }
    ASSERT_LT(run, r.runs.size());
    const std::vector<Gk_Pt>& got = r.runs[run++].points;
    const Gk_Pt_Set& path = e.entity->edge_New();
    // The run starts where the entity does; the travel before it joined it.
    EXPECT_LT((got.front() - path[0]).len(), 0.01);
    // Seen from its own start, every vertex lies on the cutting path (the
    // S-curve road rounds corners within the allowed deviation).
    const Gk_Vec shift = path[0] - got.front();
    for (const Gk_Pt& q : got) EXPECT_LT(ToPolyline(q + shift, path), along + 1e-6);
    // Every point the planner cut passes under the head within a micrometre
    // in each axis (the job's resolution).
    const std::vector<MyPoint> pre = jobtest::PlannerPath(ctx, e.entity);
    ASSERT_FALSE(pre.empty());
    EXPECT_LT(jobtest::WorstPlannedPointMiss(pre, got), 0.001 + 1e-9);
  }
  EXPECT_EQ(run, r.runs.size());
  EXPECT_EQ(dot, r.dots.size());
  ExpectTheEstimateIsTheReplayedTime(ctx, r);
}

// Any opcode byte of a move or a laser switch turned into its neighbour
// breaks the job: it no longer decodes, or the head goes elsewhere.
TEST_P(Roads, AFlippedOpcodeIsNoticed) {
  ASSERT_EQ(BuildJob(ctx), 1);
  const std::vector<std::uint8_t> good = ctx.stream.bytes();
  const jobtest::Replay base = jobtest::ReplayJob(good, Gk_Pt(0, 0, 0));
  const jobtest::Decoded d = jobtest::Decode(good);
  int flipped = 0;
  for (std::size_t k = 0; k < d.instructions.size(); k += 7) {
    const int op = d.instructions[k].op;
    const bool move = (op >= 23 && op <= 28) || (op >= 45 && op <= 47);
    const bool laser = op >= 29 && op <= 32;
    if (!move && !laser) continue;
    std::vector<std::uint8_t> bad = good;
    bad[d.instructions[k].offset] ^= 1;
    const jobtest::Replay r = jobtest::ReplayJob(bad, Gk_Pt(0, 0, 0));
    const bool same_runs = r.runs.size() == base.runs.size() && r.dots.size() == base.dots.size();
    const bool same_end = (r.end - base.end).len() < 1e-9;
    EXPECT_TRUE(!r.complete || !same_runs || !same_end || r.laser1 || r.laser2)
        << "opcode " << op << " at " << d.instructions[k].offset;
    ++flipped;
  }
  EXPECT_GT(flipped, 20);
}

INSTANTIATE_TEST_SUITE_P(JobReplay, Roads, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SCurve" : "Trapezoid"; });

// Fills and pictures, one way and two ways, on both roads. Between scan
// lines and onto each part the head travels; on the S-curve road those
// travels run on planned phases inside the raster layer, so the planner's
// total holds their time and the walk must not count them again.
class RasterRoads : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kOneWayFill = 5;
  static constexpr int kTwoWayFill = 6;
  static constexpr int kOneWayPicture = 3;
  static constexpr int kTwoWayPicture = 4;

  RasterRoads() {
    JobSettings& s = ctx.settings;
    s.new_protocol = GetParam();
    // Lines start from the speed a travel ends at, so the walk's ramp onto
    // a line and the replay's are the same.
    s.dk_start_vel = s.start_vel;
    s.bmp_table.clear();
    s.bmp_mode = 0;
    s.have_po = false;
    for (int layer : {kOneWayFill, kTwoWayFill}) {
      LayerInfo& r = f.Layer(layer);
      r.STEP = 0.5;
      r.SCANMODE = layer == kOneWayFill ? 0 : 1;
      r.SCANDIR = layer == kOneWayFill ? 0 : 2;
    }
    for (int layer : {kOneWayPicture, kTwoWayPicture}) {
      LayerInfo& r = f.layers.m_vBmpLayInfo[static_cast<std::size_t>(layer)];
      r.STEP = 0.25;
      r.SCANMODE = layer == kOneWayPicture ? 0 : 1;
      r.SCANDIR = layer == kOneWayPicture ? 0 : 2;
    }
  }

  // The job built, replayed, and its estimate against the replay's time.
  void BuildAndReplay() {
    ASSERT_EQ(BuildJob(ctx), 1) << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
    const Gk_Pt start(ctx.origin.x() + ctx.info->firstPointOffsetXUm * 0.001,
                      ctx.origin.y() + ctx.info->firstPointOffsetYUm * 0.001, 0);
    const jobtest::Replay r =
        jobtest::ReplayJob(ctx.stream.bytes(), start, ctx.press_time, ctx.settings.none_jerk);
    ASSERT_TRUE(r.complete);
    ASSERT_GT(r.runs.size(), 20u);
    ExpectTheEstimateIsTheReplayedTime(ctx, r);
  }

  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

TEST_P(RasterRoads, TheEstimateOfAFillJobIsItsMotion) {
  for (int i = 0; i < 4; ++i)
    f.FillGroup({jobtest::Rectangle(10 + 25 * i, 10, 12, 4)}, kOneWayFill, i % 2 == 1);
  f.FillGroup({jobtest::Rectangle(10, 40, 14, 14), jobtest::Rectangle(14, 44, 6, 6)}, kTwoWayFill);
  f.FillGroup({jobtest::Rectangle(60, 40, 3, 20)}, kTwoWayFill, true);
  BuildAndReplay();
}

TEST_P(RasterRoads, TheEstimateOfAPictureJobIsItsMotion) {
  const jobtest::PictureText ring = {"..####..", ".#....#.", "#..##..#", "#.#..#.#",
                                     "#.#..#.#", "#..##..#", ".#....#.", "..####.."};
  for (int i = 0; i < 3; ++i)
    jobtest::AddPicture(f, ring, 0.5, Gk_Pt(10 + 20 * i, 10, 0), kOneWayPicture);
  jobtest::AddPicture(f, ring, 0.5, Gk_Pt(10, 40, 0), kTwoWayPicture);
  jobtest::AddPicture(f, ring, 0.5, Gk_Pt(40, 40, 0), kTwoWayPicture);
  BuildAndReplay();
}

INSTANTIATE_TEST_SUITE_P(JobReplay, RasterRoads, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SCurve" : "Trapezoid"; });

}  // namespace
