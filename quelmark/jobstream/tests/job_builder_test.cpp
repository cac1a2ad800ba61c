// The single-head builder: job head and end, layer blocks, the look-ahead,
// the end-of-job feed and the checks at job start.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "cadcore/entities/group.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "job_replay.h"
#include "raster_pictures.h"
#include "jobstream/builder/job_builder.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::Op;
using jobtest::Ops;

class Builder : public ::testing::Test {
 protected:
  std::vector<Op> Blocks() {
    std::vector<Op> out;
    for (const Op& o : Ops(ctx.stream))
      if (o.op == 17) out.push_back(o);
    return out;
  }
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

TEST_F(Builder, EmptyJobs) {
  ASSERT_EQ(BuildJobStream(ctx), 1);
  EXPECT_EQ(ctx.stream.bytes(), (std::vector<std::uint8_t>{16, 0, 0, 0, 0, 0, 0}));
  ctx.settings.new_protocol = true;
  ASSERT_EQ(BuildJobStream(ctx), 1);
  EXPECT_EQ(Ops(ctx.stream), (std::vector<Op>{{16, {0, 0}}, {57, {150000}}, {0, {}}}));
  EXPECT_EQ(ctx.stream.size(), 12u);
}

TEST_F(Builder, LayerBlocks) {
  f.Layer(1).LASERENERGY = 30.7;
  f.Layer(1).pause = 1;
  f.Layer(4).mode = kLayerModeDot;
  f.Layer(4).dSpacLen = 2;
  f.Polyline(jobtest::Square(10, 10, 5), 1);
  f.Polyline(jobtest::Square(20, 10, 5), 1);  // same layer: no block of its own
  f.Polyline(jobtest::Square(30, 10, 5), 4);  // dot layer: a 17 for each entity
  f.Polyline(jobtest::Square(40, 10, 5), 4);
  f.Polyline(jobtest::Square(50, 10, 5), 1);  // after dots: a fresh block
  ASSERT_EQ(BuildJobStream(ctx), 1) << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
  EXPECT_EQ(Blocks(), (std::vector<Op>{{17, {1, 0}}, {17, {0, 0}}, {17, {0, 0}}, {17, {1, 0}}}));
  const std::vector<Op> ops = Ops(ctx.stream);
  // The block: 17, start speed, the layer acceleration, the process values
  // with tenths of a percent.
  ASSERT_GE(ops.size(), 5u);
  EXPECT_EQ(ops[1], (Op{17, {1, 0}}));
  EXPECT_EQ(ops[2], (Op{20, {50}}));
  EXPECT_EQ(ops[3], (Op{21, {1000}}));
  EXPECT_EQ(ops[4], (Op{18, {1000, 307, 200, 400, 100}}));
  EXPECT_EQ(ops.back(), (Op{0, {}}));

  ctx.settings.new_protocol = true;
  ASSERT_EQ(BuildJobStream(ctx), 1);
  const std::vector<Op> s = Ops(ctx.stream);
  EXPECT_EQ(s[2], (Op{17, {1, 0}}));
  EXPECT_EQ(s[3], (Op{53, {5000}}));
  EXPECT_EQ(s[4], (Op{57, {150000}}));
  EXPECT_EQ(s[5], (Op{52, {40000000}}));
}

TEST_F(Builder, ThePenTakesLayerTwo) {
  ctx.settings.pen = 1;
  f.Polyline(jobtest::Square(10, 10, 5), 2);
  f.Polyline(jobtest::Square(20, 10, 5), 2);
  f.Polyline(jobtest::Square(30, 10, 5), 3);
  ASSERT_EQ(BuildJobStream(ctx), 1);
  EXPECT_EQ(Blocks(), (std::vector<Op>{{17, {0, 2}}, {17, {0, 0}}}));
}

// With look-ahead the planned list ends at the next entity's start and no
// travel of its own is written; a laser-off delay switches look-ahead off.
TEST_F(Builder, LookAheadAcrossEntities) {
  f.Polyline({{0, 0, 0}, {10, 0, 0}}, 1);
  f.Polyline({{20, 0, 0}, {30, 0, 0}}, 1);
  const auto travels = [&] {
    const std::vector<Op> ops = Ops(ctx.stream);
    return std::count(ops.begin(), ops.end(), Op{21, {3000}});
  };
  ASSERT_EQ(BuildJobStream(ctx), 1);
  EXPECT_EQ(travels(), 1);  // inside the planned list of the first line
  f.Layer(1).CloseDelay = 0.001;
  ASSERT_EQ(BuildJobStream(ctx), 1);
  EXPECT_EQ(travels(), 1);  // a travel of its own
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_NEAR(r.runs[1].points.front().x(), 20, 0.002);
  ctx.settings.no_lookahead = true;
  f.Layer(1).CloseDelay = 0;
  ASSERT_EQ(BuildJobStream(ctx), 1);
  EXPECT_EQ(travels(), 1);
}

TEST_F(Builder, FeedByTheHeadAtTheEnd) {
  ctx.settings.feed_mode = kFeedByHead;
  ctx.settings.feed_length = 25;
  ctx.settings.y_dir = true;
  ctx.press_time = 100;
  f.Polyline(jobtest::Rectangle(0, 0, 20, 10), 1);
  ASSERT_EQ(BuildJobStream(ctx), 1);
  const std::vector<Op> ops = Ops(ctx.stream);
  const auto clamp = std::find_if(ops.begin(), ops.end(), [](const Op& o) { return o.op == 65; });
  ASSERT_NE(clamp, ops.end());
  // Between the clamps: drags of −10, −10, −5; between them returns of +10
  // (each a travel of an accelerating and a braking move).
  std::vector<std::int64_t> drags;
  std::vector<std::int64_t> returns;
  std::int64_t sum = 0;
  for (auto it = clamp; it != ops.end(); ++it) {
    if (it->op == 65 || it->op == 66) {
      if (it->op == 65 && sum != 0) returns.push_back(sum);
      if (it->op == 66) drags.push_back(sum);
      sum = 0;
    }
    if (it->op == 28 || it->op == 27 || it->op == 47) sum += it->operands[0];
  }
  EXPECT_EQ(drags, (std::vector<std::int64_t>{-10000, -10000, -5000}));
  EXPECT_EQ(returns, (std::vector<std::int64_t>{10000, 10000}));
  EXPECT_EQ(ops.back(), (Op{0, {}}));
  // The travel before the first clamp brings the head up to the job
  // origin's Y plus the drawing's height.
  const jobtest::Decoded d = jobtest::Decode(ctx.stream.bytes());
  const auto first_clamp = std::find_if(d.instructions.begin(), d.instructions.end(),
                                        [](const jobtest::Instruction& i) { return i.op == 65; });
  const std::vector<std::uint8_t> before(ctx.stream.bytes().begin(),
                                         ctx.stream.bytes().begin() + static_cast<long>(first_clamp->offset));
  const Gk_Pt start(ctx.info->firstPointOffsetXUm * 0.001, ctx.info->firstPointOffsetYUm * 0.001, 0);
  EXPECT_NEAR(jobtest::ReplayJob(before, start).end.y(), ctx.origin.y() + 10, 0.002);
}

// A drawing without height gives no stroke length: the feed is one drag of
// the whole length instead of a loop that never ends.
TEST_F(Builder, FeedOfAFlatDrawingEnds) {
  ctx.settings.feed_mode = kFeedByHead;
  ctx.settings.feed_length = 25;
  ctx.settings.y_dir = true;
  f.Polyline({{0, 0, 0}, {20, 0, 0}}, 1);
  ASSERT_EQ(BuildJobStream(ctx), 1);
  const std::vector<Op> ops = Ops(ctx.stream);
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const Op& o) { return o.op == 65; }), 1);
}

TEST_F(Builder, ChecksNameTheValue) {
  struct Case {
    const char* what;
    void (*change)(jobtest::JobFixture&);
    const char* detail;
  };
  const Case cases[] = {
      {"speed", [](jobtest::JobFixture& f) { f.Layer(3).WORKSPEED = 0; }, "WORKSPEED = 0 (layer 3)"},
      {"acceleration", [](jobtest::JobFixture& f) { f.Layer(3).WORKACC = -5; }, "WORKACC = -5 (layer 3)"},
      {"travel", [](jobtest::JobFixture& f) { f.ctx.settings.none_acc = 0; }, "NONE_ACC = 0"},
      {"start", [](jobtest::JobFixture& f) { f.ctx.settings.start_vel = -1; }, "START_VEL = -1"},
      {"jerk",
       [](jobtest::JobFixture& f) {
         f.ctx.settings.new_protocol = true;
         f.ctx.settings.none_jerk = 0;
       },
       "NONEJERK = 0"},
      {"Z feed",
       [](jobtest::JobFixture& f) {
         f.ctx.settings.feed_mode = 1;
         f.ctx.settings.z_acc = 0;
       },
       "Z_ACC = 0"},
      // A layer the used-layer table does not know is taken as layer 0.
      {"no record", [](jobtest::JobFixture& f) { f.layers.m_vLayInfo.clear(); }, "no layer record (layer 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobtest::JobFixture g;
    g.Polyline(jobtest::Square(10, 10, 5), 3);
    c.change(g);
    EXPECT_EQ(BuildJobStream(g.ctx), 0);
    ASSERT_EQ(g.ctx.messages.size(), 1u);
    EXPECT_EQ(g.ctx.messages[0], (JobMessage{job_text::kWrongSetting, c.detail}));
    EXPECT_TRUE(g.ctx.stream.empty());  // refused before anything was written
  }
}

TEST_F(Builder, AFillWithoutScanDataIsReportedAndTheJobGoesOn) {
  auto* line = f.Member(new Dw_Lines());
  const jobtest::Pts pts = {{10, 10, 0}, {14, 10, 0}};  // an open line: nothing to fill
  line->init(static_cast<int>(pts.size()), pts.data());
  line->build_draw();
  auto* g = new Dw_Group(line);
  g->build_draw();
  g->SetColor(5, false);
  f.Add(g, 5);
  f.Polyline(jobtest::Square(20, 10, 5), 1);
  EXPECT_EQ(BuildJobStream(ctx), 1);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kNoData);
  EXPECT_EQ(jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt()).runs.size(), 1u);  // the square
  // Their own values are checked first.
  ctx.ClearMessages();
  f.Layer(5).BMPVEL = 0;
  EXPECT_EQ(BuildJobStream(ctx), 0);
  EXPECT_EQ(ctx.messages.at(0), (JobMessage{job_text::kWrongSetting, "BMPVEL = 0 (layer 5)"}));
  ctx.ClearMessages();
  f.Layer(5).BMPVEL = 100;
  ctx.settings.po_count = 12;
  ctx.settings.po_energy.assign(10, 50.0);
  EXPECT_EQ(BuildJobStream(ctx), 0);
  EXPECT_EQ(ctx.messages.at(0), (JobMessage{job_text::kWrongSetting, "COUNT = 12 (10 ENERG values)"}));
}

TEST_F(Builder, AnOperandThatDoesNotFitFailsTheJob) {
  f.Layer(1).WORKSPEED = 5000;  // 50000 does not fit the 16-bit speed of opcode 18
  f.Polyline(jobtest::Square(10, 10, 5), 1);
  EXPECT_EQ(BuildJobStream(ctx), 0);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kJobDataError);
  EXPECT_NE(ctx.messages[0].detail.find("opcode 18"), std::string::npos);
}

TEST_F(Builder, APathThePlannerRefusesFailsTheJob) {
  ctx.settings.vel_type = 3;  // the planner knows modes 1 and 2 only
  f.Polyline(jobtest::Square(10, 10, 5), 1);
  EXPECT_EQ(BuildJobStream(ctx), 0);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kPathPlanningFailed);
  EXPECT_EQ(ctx.messages[0].detail, "layer 1, path from (10.000, 10.000)");
}

// The planner passes over a point it cannot measure: a corner that is not a
// number would be cut as a shortcut. Such a path is refused as the planner
// refuses one, on either road, and the job with it.
TEST_F(Builder, APathWithACoordinateThatIsNotANumberFailsTheJob) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const bool s_curve : {false, true}) {
    for (const Gk_Pt corner : {Gk_Pt(nan, 10, 0), Gk_Pt(15, nan, 0), Gk_Pt(inf, 10, 0),
                               Gk_Pt(15, -inf, 0)}) {
      SCOPED_TRACE(testing::Message() << (s_curve ? "S-curve " : "trapezoid ") << corner.x()
                                      << ", " << corner.y());
      jobtest::JobFixture g;
      g.ctx.settings.new_protocol = s_curve;
      // The contour is whole; its cutting path, as a damaged lead leaves it, is not.
      jobtest::Pts path = jobtest::Square(10, 10, 5);
      path[1] = corner;
      Dw_Lines* square = g.Polyline(jobtest::Square(10, 10, 5), 1);
      square->edge_New().init(static_cast<int>(path.size()), path.data());
      EXPECT_EQ(BuildJobStream(g.ctx), 0);
      ASSERT_EQ(g.ctx.messages.size(), 1u);
      EXPECT_EQ(g.ctx.messages[0], (JobMessage{job_text::kPathPlanningFailed,
                                               "layer 1, path from (10.000, 10.000)"}));
    }
  }
}

TEST_F(Builder, EveryHeadModeReachesItsBuilder) {
  const platform::ScopedValue<int> slots(m_iUserCount, 13);  // continuous cut marks sections
  f.Polyline(jobtest::Square(10, 10, 5), 1);
  ctx.settings.continuous_cut = 1;  // continuous cut with two heads on one beam
  ctx.settings.mul_enable = 1;
  ctx.settings.work_style = 1;
  ASSERT_EQ(BuildJob(ctx), 1) << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
  // The two-head walk inside the continuous job: its head distance and,
  // without a grid, 39; the job head and end are the continuous job's.
  std::vector<int> codes = jobtest::Opcodes(Ops(ctx.stream));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 16), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 70), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 39), 1);
  EXPECT_EQ(codes.back(), 0);
  ctx.settings.continuous_cut = 0;
  ctx.settings.work_style = 3;  // the mirror mode has its own builder
  EXPECT_EQ(BuildJob(ctx), 1);
  ctx.settings.work_style = 2;  // the manual pair uses this builder
  EXPECT_EQ(BuildJob(ctx), 1);
  EXPECT_TRUE(ctx.messages.empty());
}

}  // namespace

namespace {

// The table check sees what the head follows, not what the entities
// show: a circle's leads, a lead-out moved past an overcut, and the copies
// the controller repeats the drawing in. 1000 x 800 mm table.
TEST(TableCheck, CoversLeadsOvercutsAndArrayCopies) {
  struct Case {
    const char* what;
    std::function<void(jobtest::JobFixture&)> make;
    bool on_table;
  };
  const auto circle_lead = [](double from_x) {
    return [from_x](jobtest::JobFixture& g) {
      Dw_Circle* c = g.Circle(30, 30, 10, 1);
      c->SetStartAndEndEdge(jobtest::ListOf({{from_x, 30, 0}, {20, 30, 0}}), Gk_Pt_List());
    };
  };
  // A square at (10, 10) whose cut path, after its lead-in, runs past its
  // corner and leaves by a lead-out that ends at `end`.
  const auto overcut_to = [](Gk_Pt end) {
    return [end](jobtest::JobFixture& g) {
      Dw_Lines* l = g.Polyline(jobtest::Square(10, 10, 20), 1, {{15, 15, 0}, {10, 15, 0}},
                               {{10, 20, 0}, {15, 20, 0}});
      const jobtest::Pts path = {{15, 15, 0}, {10, 15, 0}, {10, 10, 0}, {30, 10, 0}, {30, 30, 0},
                                 {10, 30, 0}, {10, 10, 0}, {10, 20, 0}, end};
      l->edge_New().init(static_cast<int>(path.size()), path.data());
    };
  };
  // A part 120 mm wide from x = 240 repeated in `columns` columns 5 mm
  // apart, the array starting at `corner`.
  const auto array_of = [](int columns, int corner) {
    return [columns, corner](jobtest::JobFixture& g) {
      g.Polyline(jobtest::Rectangle(240, 100, 120, 50), 1);
      g.ctx.settings.array_cols = columns;
      g.ctx.settings.array_col_spacing = 5;
      g.ctx.start_corner = corner;
    };
  };
  const Case cases[] = {
      {"a circle whose lead-in starts on the table", circle_lead(0.0), true},
      {"a circle whose lead-in starts off the table", circle_lead(-5.0), false},
      {"an overcut whose lead-out ends on the table", overcut_to({5, 20, 0}), true},
      {"an overcut whose lead-out ends off the table", overcut_to({-3, 20, 0}), false},
      {"two copies to the right, 240 to 485 mm", array_of(2, 0), true},
      {"three copies to the right, 240 to 610 mm", array_of(3, 0), false},
      {"three copies to the left, -10 to 360 mm", array_of(3, 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobtest::JobFixture g;
    g.ctx.settings.table_width = 600;
    c.make(g);
    double on = 0.0;
    double off = 0.0;
    int seconds = 0;
    const int built = BuildAndEstimateJob(g.ctx, on, off, seconds);
    if (c.on_table) {
      EXPECT_EQ(built, 1) << (g.ctx.messages.empty() ? "" : g.ctx.messages[0].detail);
      EXPECT_TRUE(g.ctx.messages.empty());
    } else {
      EXPECT_EQ(built, 0);
      EXPECT_EQ(g.ctx.messages, (std::vector<JobMessage>{{job_text::kBeyondMachineRange, ""}}));
      EXPECT_TRUE(g.ctx.stream.empty());
    }
  }
}

TEST_F(Builder, BuildAndEstimateForAFile) {
  f.Layer(1).CloseDelay = 250;  // a quarter second per path, surely counted
  f.Polyline(jobtest::Square(10, 10, 50), 1);
  f.Polyline(jobtest::Square(100, 10, 50), 1);
  int ordered = 0;
  ctx.ensure_order = [&] { return ++ordered > 0; };
  double on = 0.0;
  double off = 0.0;
  int seconds = -1;
  ASSERT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 1);
  EXPECT_EQ(ordered, 1);
  EXPECT_NEAR(on, 400, 0.01);
  EXPECT_NEAR(off, 90, 0.01);  // from the end of the first square to the second
  EXPECT_GE(seconds, 2);
  EXPECT_EQ(ctx.info->estimatedSeconds, seconds);
  EXPECT_FALSE(ctx.stream.empty());

  // A refused order builds nothing.
  ctx.ensure_order = [] { return false; };
  EXPECT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 0);
  EXPECT_EQ(seconds, 0);
  ctx.ensure_order = nullptr;
  // A failed build leaves no stream behind.
  f.Layer(1).WORKSPEED = 0;
  EXPECT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 0);
  EXPECT_TRUE(ctx.stream.empty());
  // A drawing off the table is refused first.
  f.Layer(1).WORKSPEED = 100;
  ctx.ClearMessages();
  f.Polyline(jobtest::Square(990, 10, 50), 1);
  EXPECT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 0);
  EXPECT_EQ(ctx.messages.at(0).text_id, job_text::kBeyondMachineRange);
  // Nothing to output.
  ctx.ClearMessages();
  ctx.ordered->clear();
  f.drawing.kill_all();
  EXPECT_EQ(BuildAndEstimateJob(ctx, on, off, seconds), 0);
  EXPECT_EQ(ctx.messages.at(0).text_id, job_text::kNoData);
}

// Every way a job marks the material makes it a job, built for the
// controller or simulated: the empty-job refusal is for jobs that mark
// nothing at all.
TEST(JobsThatMark, AreNeverRefusedAsEmpty) {
  using Setup = std::function<void(jobtest::JobFixture&)>;
  const auto dot_layer = [](jobtest::JobFixture& f) -> LayerInfo& {
    LayerInfo& l = f.Layer(4);
    l.mode = kLayerModeDot;
    l.dSpacLen = 3;
    l.dHoleTime = 2;
    return l;
  };
  const struct Case {
    const char* what;
    Setup setup;
  } cases[] = {
      {"a cut", [](jobtest::JobFixture& f) { f.Polyline(jobtest::Square(10, 10, 5), 1); }},
      {"a single point", [](jobtest::JobFixture& f) { f.Polyline({{30, 40, 0}}, 1); }},
      {"a small hole drilled",
       [](jobtest::JobFixture& f) {
         f.Layer(1).SmallHole = 1;
         f.Layer(1).HOLEDIA = 5;
         f.Polyline(jobtest::Square(10, 10, 2), 1);
       }},
      {"dots along a path",
       [&](jobtest::JobFixture& f) {
         dot_layer(f);
         f.Polyline({{10, 10, 0}, {20, 10, 0}}, 4);
       }},
      {"one dot at the centre",
       [&](jobtest::JobFixture& f) {
         dot_layer(f).bHoleCeter = 1;
         f.Polyline(jobtest::Square(10, 10, 4), 4);
       }},
      {"the controller's dotted cutting",
       [&](jobtest::JobFixture& f) {
         dot_layer(f).dHolelen = 0.5;
         f.Polyline({{10, 10, 0}, {20, 10, 0}}, 4);
       }},
      {"a fill", [](jobtest::JobFixture& f) { f.FillGroup({jobtest::Square(10, 10, 5)}, 5); }},
      {"a fill with its outline",
       [](jobtest::JobFixture& f) { f.FillGroup({jobtest::Square(10, 10, 5)}, 5, true); }},
      {"a picture",
       [](jobtest::JobFixture& f) {
         f.layers.m_vBmpLayInfo[3].STEP = 0.25;
         jobtest::AddPicture(f, {"##..", "..##"}, 0.5, Gk_Pt(20, 30, 0), 3);
       }},
      {"layer 2 by the second laser",
       [](jobtest::JobFixture& f) {
         f.ctx.settings.red_laser2 = true;
         f.ctx.settings.pen_off_x = 5;
         f.Polyline(jobtest::Square(50, 50, 5), 2);
       }},
      {"two mirrored heads",
       [](jobtest::JobFixture& f) {
         JobSettings& s = f.ctx.settings;
         s.mul_enable = 1;
         s.work_style = 3;
         s.min_dis = 55;
         s.mir_dis = 300;
         f.Polyline(jobtest::Square(100, 10, 5), 1);
         f.Polyline(jobtest::Square(600, 10, 5), 1);
       }},
  };
  for (const Case& c : cases) {
    for (const bool simulating : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (simulating ? ", simulated" : ""));
      jobtest::JobFixture f;
      f.ctx.settings.table_width = f.ctx.settings.real_width = 1000;
      f.ctx.settings.table_height = 800;
      c.setup(f);
      f.ctx.simulating = simulating;
      double on = 0.0, off = 0.0;
      int seconds = 0;
      EXPECT_EQ(BuildAndEstimateJob(f.ctx, on, off, seconds), 1);
      for (const JobMessage& m : f.ctx.messages) EXPECT_NE(m.text_id, job_text::kNoData);
      EXPECT_FALSE(f.ctx.stream.empty());
    }
  }
}

}  // namespace
