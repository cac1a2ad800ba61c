// Vector entities, dots and dot layers, and the rule that brings the head to
// each start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "job_decoder.h"
#include "job_fixture.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/output/entity_output.h"

namespace {

using jobtest::Op;
using jobtest::Ops;

class Output : public ::testing::Test {
 protected:
  Output() {
    // Every test here plans with these analysis and motion values on the fixture's planner; a
    // second fixture made inside a test needs the same calls.
    ctx.planner.SetAnalyParameter(ctx.settings.min_len, ctx.settings.cure, ctx.settings.error_len);
    ctx.planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 3000, 150, 40000);
  }

  int Vector(Dw_Geom* e, Dw_Drawable* next = nullptr) {
    // first and started live in the test object, so consecutive calls continue one job: the first
    // call records its first point and sets started, and later ones go on from ctx.position.
    return EmitVectorEntity(ctx, e, next, f.ctx.LayerIndexOf(*e), ctx.position, ctx.home, first,
                            started);
  }

  std::vector<int> Opcodes() { return jobtest::Opcodes(Ops(ctx.stream)); }

  jobtest::JobFixture f;
  // ctx refers into f, so f must be declared before it: members are built in declaration order.
  JobContext& ctx = f.ctx;
  Gk_Pt first;
  bool started = false;
};

TEST_F(Output, TheFirstEntityStartsWithoutATravel) {
  ctx.origin = ctx.home = Gk_Pt(1, 2, 0);
  Dw_Lines* e = f.Polyline(jobtest::Square(10.0004, 5, 10));
  ASSERT_EQ(Vector(e), 1);
  const std::vector<int> ops = Opcodes();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0], 20);  // the path's own start speed: nothing travelled first
  // The first point's offset from the origin in µm: 10.0004 − 1 = 9.0004 mm gives 9000, and 5 − 2
  // = 3 mm gives 3000.
  EXPECT_EQ(ctx.info->firstPointOffsetXUm, 9000);
  EXPECT_EQ(ctx.info->firstPointOffsetYUm, 3000);
  EXPECT_NEAR(first.x(), 10.0004, 1e-12);
  EXPECT_TRUE(started);
  // The offset's fraction stays with the remainders, like any move's.
  EXPECT_NEAR(ctx.stream.remainder_x(), 0.4, 1e-6);

  // On the origin both offsets are 0.
  jobtest::JobFixture g;
  g.ctx.origin = g.ctx.home = Gk_Pt(0, 0, 0);
  // 77 is preset to show the offset is written, not left as it was.
  g.ctx.info->firstPointOffsetXUm = 77;
  Gk_Pt f2;
  bool s2 = false;
  Dw_Lines* at_origin = g.Polyline(jobtest::Square(0, 0, 10));
  // g's planner needs its own configuration; the constructor above only configured f's.
  g.ctx.planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 3000, 150, 40000);
  ASSERT_EQ(EmitVectorEntity(g.ctx, at_origin, nullptr, 0, g.ctx.position, g.ctx.home, f2, s2), 1);
  EXPECT_EQ(g.ctx.info->firstPointOffsetXUm, 0);
  EXPECT_EQ(g.ctx.info->firstPointOffsetYUm, 0);
}

TEST_F(Output, ASmallGapIsNotTravelled) {
  Dw_Lines* a = f.Polyline({{0, 0, 0}, {10, 0, 0}});
  // b starts 0.005 mm past the end of a; c further down starts 0.5 mm past b's end.
  Dw_Lines* b = f.Polyline({{10.005, 0, 0}, {20, 0, 0}});
  ASSERT_EQ(Vector(a), 1);
  const std::size_t after_first = ctx.stream.size();
  ASSERT_EQ(Vector(b), 1);
  // Only the bytes written for b, decoded on their own.
  const std::vector<std::uint8_t> second(ctx.stream.bytes().begin() + static_cast<long>(after_first),
                                         ctx.stream.bytes().end());
  EXPECT_EQ(jobtest::Opcodes(Ops(second))[0], 20);  // no travel before it
  // The path was written from where the head stood: its end lies 0.005 short.
  EXPECT_NEAR(ctx.position.x(), 20 - 0.005, 1e-9);
  // A larger gap is travelled.
  Dw_Lines* c = f.Polyline({{20.5, 0, 0}, {30, 0, 0}});
  const std::size_t before = ctx.stream.size();
  ASSERT_EQ(Vector(c), 1);
  const std::vector<std::uint8_t> third(ctx.stream.bytes().begin() + static_cast<long>(before),
                                        ctx.stream.bytes().end());
  EXPECT_EQ(jobtest::Opcodes(Ops(third)).front(), 20);
  // The larger gap is written as a travel before the cut, so its bytes begin with 20 and then 21.
  EXPECT_EQ(jobtest::Opcodes(Ops(third))[1], 21);  // the travel's acceleration
  // After a travel the head ends exactly on the path's end, unlike the 19.995 above.
  EXPECT_NEAR(ctx.position.x(), 30, 1e-9);
}

TEST_F(Output, AShortLineIsNotCut) {
  // started = true makes this not the first entity, so it gets a travel to its start.
  started = true;
  Dw_Lines* e = f.Polyline({{5, 5, 0}, {5.1, 5, 0}});
  // Against the fixture's min_len of 0.2, this 0.1 mm line writes no laser-on (29).
  ASSERT_EQ(Vector(e), 1);
  // Only the travel to its start.
  for (int op : Opcodes()) EXPECT_NE(op, 29);
  EXPECT_EQ(ctx.position.x(), 5);
}

TEST_F(Output, SmallHolesBecomeDots) {
  f.Layer(0).SmallHole = 1;
  f.Layer(0).HOLEDIA = 0.5;
  f.Layer(0).HOLETIME = 7;
  started = true;
  Dw_Lines* hole = f.Polyline(jobtest::Rectangle(10, 10, 0.4, 0.3));
  // The 0.4 × 0.3 rectangle becomes one dot at its centre (10.2, 10.15), dwelling HOLETIME's 7 ms,
  // with no cut run.
  ASSERT_EQ(Vector(hole), 1);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
  ASSERT_EQ(r.dots.size(), 1u);
  EXPECT_TRUE(r.runs.empty());
  EXPECT_NEAR(r.dots[0].at.x(), 10.2, 0.001);
  EXPECT_NEAR(r.dots[0].at.y(), 10.15, 0.001);
  EXPECT_EQ(r.dots[0].dwell_ms, 7);

  ctx.stream.Clear();
  Dw_Lines* cut = f.Polyline(jobtest::Rectangle(20, 10, 0.6, 0.3));
  // The position goes back to the origin because the replay below starts there.
  ctx.position = Gk_Pt(0, 0, 0);
  // At 0.6 wide the rectangle is cut as a run instead of dotted.
  ASSERT_EQ(Vector(cut), 1);
  const jobtest::Replay r2 = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
  EXPECT_TRUE(r2.dots.empty());
  EXPECT_EQ(r2.runs.size(), 1u);
}

// Every field of two planned points alike.
bool SamePoint(const MyPoint& a, const MyPoint& b) {
  // Exact == on every field, doubles included: the builder's planned points must match the
  // planner's own bit for bit.
  return a.bReserved == b.bReserved && a.bSpeedMin == b.bSpeedMin && a.bCut == b.bCut &&
         a.nRamp == b.nRamp && a.nStyle == b.nStyle && a.nPos == b.nPos &&
         a.nReserved == b.nReserved && a.nEnd == b.nEnd && a.nRun == b.nRun &&
         a.nCounted == b.nCounted && a.x == b.x && a.y == b.y && a.dAngle == b.dAngle &&
         a.dVel == b.dVel && a.dMaxVel == b.dMaxVel && a.dRadius == b.dRadius && a.dAcc == b.dAcc &&
         a.dLen == b.dLen && a.dPeakAcc == b.dPeakAcc && a.dBoundVel == b.dBoundVel &&
         a.dTime == b.dTime;
}

TEST_F(Output, PathsArePlannedAsThePlannersOwnCallsPlanThem) {
  // The builder hands the preprocessed path on in compact form; what it
  // plans and writes is what the planner's calls on full records give, on
  // both roads, with the next entity looked ahead and at one speed.
  const jobtest::Pts shapes[] = {
      jobtest::Square(10, 10, 20),
      {{0, 0, 0}, {3, 1, 0}, {6, 0, 0}, {9, 1.5, 0}, {9.5, 8, 0}, {30, 8, 0}},
  };
  // Two roads by two start speeds by two shapes: eight runs, each with a fresh fixture so no
  // planner state carries over.
  for (bool scurve : {false, true}) {
    for (double start : {5.0, 150.0}) {
      for (const jobtest::Pts& shape : shapes) {
        jobtest::JobFixture g;
        JobSettings& s = g.ctx.settings;
        s.new_protocol = scurve;
        g.Layer(0).LEN = 2.0;
        const auto configure = [&](CSpeedplan& p) {
          p.SetAnalyParameter(s.min_len, s.cure, s.error_len);
          p.SetMotionParameter(start, 100, 100, 5, 5, 1000, 300, 3000, 150, 40000);
        };
        configure(g.ctx.planner);
        Dw_Lines* e = g.Polyline(shape);
        Dw_Lines* next = g.Polyline({{60, 60, 0}, {70, 60, 0}});

        // A separate planner given the same values; its messages are discarded.
        CSpeedplan own;
        own.SetMessageSink([](const std::string&) {});
        configure(own);
        std::vector<MyPoint> in, want;
        std::vector<Gk_Pt> a, b;
        double time = 0.0;
        long prepared = 0;
        if (scurve) {
          // The S-curve road passes LEN's 2.0 to the preparation and gets a planned time back; the
          // other road fills two point lists this test does not check.
          prepared = own.GetPreLinesVel_newone_p_s(e, next, in, 2.0, s.arc_table(), s.vel_type);
          own.GetLinesnewVel_S(in, want, time);
        } else {
          prepared = own.GetPreLinesVel_one_p(e, next, in, s.arc_table(), s.vel_type);
          own.GetLinesVel_1(in, want, a, b);
        }

        Gk_Pt first_point;
        bool began = false;
        ASSERT_EQ(
            EmitVectorEntity(g.ctx, e, next, 0, g.ctx.position, g.ctx.home, first_point, began), 1);
        SCOPED_TRACE(std::string(scurve ? "S-curve" : "trapezoid") + ", start speed " +
                     std::to_string(start) + ", " + std::to_string(shape.size()) + " points");
        ASSERT_EQ(g.ctx.planned.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k)
          EXPECT_TRUE(SamePoint(g.ctx.planned[k], want[k])) << "point " << k;
        // one_speed must be set exactly when the preparation returned 2.
        EXPECT_EQ(g.ctx.one_speed, prepared == 2);
        // Exact equality again: the planner time must be the same double.
        EXPECT_EQ(g.ctx.planner_time, time);
      }
    }
  }
}

TEST_F(Output, TheSecondLaserCutsLayerTwoFromItsOffset) {
  // Layer 2 with the second laser on; its cut is shifted back by the pen offset (30, 5).
  ctx.settings.red_laser2 = true;
  ctx.settings.pen_off_x = 30;
  ctx.settings.pen_off_y = 5;
  started = true;
  ctx.position = Gk_Pt(0, 0, 0);
  Dw_Lines* e = f.Polyline(jobtest::Square(50, 50, 10), 2);
  ASSERT_EQ(Vector(e), 1);
  const std::vector<int> ops = Opcodes();
  // 31 is the second laser's on, and 29, the first laser's, must not appear.
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 31), 1);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 29), 0);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
  ASSERT_EQ(r.runs.size(), 1u);
  // The square's start (50, 50) minus the offset gives (20, 45).
  EXPECT_NEAR(r.runs[0].points[0].x(), 20, 0.002);
  EXPECT_NEAR(r.runs[0].points[0].y(), 45, 0.002);
}

TEST_F(Output, SinglePointsAreDots) {
  started = true;
  // A time of 0 on a one-point polyline.
  f.Layer(0).HOLETIME = 0;
  Dw_Lines* p = f.Polyline({{3, 4, 0}});
  ASSERT_EQ(Vector(p), 1);
  // HOLETIME 0: on and off without a dwell.
  const std::vector<int> ops = Opcodes();
  const auto on = std::find(ops.begin(), ops.end(), 29);
  ASSERT_NE(on, ops.end());
  // 30 follows 29 directly, unlike the dot layer, where a time of 0 still writes a dwell.
  EXPECT_EQ(*(on + 1), 30);
}

class DotLayer : public Output {
 protected:
  DotLayer() {
    // Layer 4 in dot mode: a dot every 3 mm, no burn length, 2.7 ms per dot.
    LayerInfo& l = f.Layer(4);
    l.mode = kLayerModeDot;
    l.dSpacLen = 3;
    l.dHolelen = 0;
    l.dHoleTime = 2.7;
    started = true;
  }
  int Dots(Dw_Geom* e) {
    // Shares position, home, first and started with Vector.
    return EmitDotLayerPath(ctx, e, 4, ctx.position, ctx.home, first, started);
  }
};

TEST_F(DotLayer, DotsEverySpacingAlongThePath) {
  Dw_Lines* e = f.Polyline({{0, 0, 0}, {10, 0, 0}}, 4);
  ASSERT_EQ(Dots(e), 1);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
  // A 10 mm path with spacing 3 has dots at 0, 3, 6 and 9; the next, at 12, is past the end.
  ASSERT_EQ(r.dots.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.dots[static_cast<std::size_t>(i)].at.x(), 3.0 * i, 0.001);
    // 2.7 ms arrives as 2, the fraction dropped.
    EXPECT_EQ(r.dots[static_cast<std::size_t>(i)].dwell_ms, 2);
  }
  EXPECT_TRUE(r.runs.empty());
  // The head ends on the last dot, 1 mm short of the path end.
  EXPECT_NEAR(ctx.position.x(), 9, 1e-9);
  // Speed and powers of the dot layer, powers in whole percent.
  f.Layer(4).LASERENERGY = 30.7;
  ctx.stream.Clear();
  ASSERT_EQ(Dots(e), 1);
  const std::vector<Op> ops = Ops(ctx.stream);
  const auto values = std::find_if(ops.begin(), ops.end(), [](const Op& o) { return o.op == 18; });
  ASSERT_NE(values, ops.end());
  // Opcode 18 carries the layer's values: 30.7 enters as 300, and each laser's power appears
  // twice, the layer's minimum powers 20 and 10 not used.
  EXPECT_EQ(values->operands, (std::vector<std::int64_t>{1000, 300, 300, 400, 400}));
}

TEST_F(DotLayer, ADotTimeOfZeroStillDwells) {
  f.Layer(4).dHoleTime = 0;
  Dw_Lines* e = f.Polyline({{0, 0, 0}, {1, 0, 0}}, 4);
  ASSERT_EQ(Dots(e), 1);
  const std::vector<Op> ops = Ops(ctx.stream);
  const auto on = std::find_if(ops.begin(), ops.end(), [](const Op& o) { return o.op == 29; });
  ASSERT_NE(on, ops.end());
  // A 19 with operand 0 sits between the 29 and the 30.
  EXPECT_EQ(*(on + 1), (Op{19, {0}}));
  EXPECT_EQ((on + 2)->op, 30);
}

TEST_F(DotLayer, TheControllerDotsAlongThePathWhenABurnLengthIsSet) {
  f.Layer(4).dHolelen = 0.5;
  f.Layer(4).CloseDelay = 5;  // no delays inside dotted cutting
  Dw_Lines* e = f.Polyline({{0, 0, 0}, {10, 0, 0}}, 4);
  ASSERT_EQ(Dots(e), 1);
  const std::vector<Op> ops = Ops(ctx.stream);
  const auto begin = std::find_if(ops.begin(), ops.end(), [](const Op& o) { return o.op == 67; });
  ASSERT_NE(begin, ops.end());
  // Opcode 67 takes the burn length 0.5 mm and the spacing 3 mm as 500 and 3000 µm, and 68 closes
  // the stream.
  EXPECT_EQ(begin->operands, (std::vector<std::int64_t>{500, 3000}));
  EXPECT_EQ(ops.back(), (Op{68, {}}));
  // The dwell check covers every op from 67 to the end.
  for (auto it = begin; it != ops.end(); ++it) EXPECT_NE(it->op, 19);
  // Here the head runs to the path end, 10, not to the last spacing mark.
  EXPECT_NEAR(ctx.position.x(), 10, 1e-9);
}

TEST_F(DotLayer, OneDotAtTheCentre) {
  f.Layer(4).bHoleCeter = 1;
  Dw_Lines* e = f.Polyline(jobtest::Square(10, 20, 4), 4);
  ASSERT_EQ(Dots(e), 1);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(0, 0, 0));
  ASSERT_EQ(r.dots.size(), 1u);
  // One dot at the centre of the 4 mm square: (10 + 2, 20 + 2).
  EXPECT_NEAR(r.dots[0].at.x(), 12, 0.001);
  EXPECT_NEAR(r.dots[0].at.y(), 22, 0.001);
}

// Dots placed every dSpacLen cannot move on without a spacing: the layer is
// refused, the loop never runs.
TEST_F(DotLayer, NoSpacingRefusesTheLayer) {
  for (double spacing : {0.0, -1.0}) {
    // Messages are cleared each round, so the one message counted belongs to this spacing.
    ctx.ClearMessages();
    f.Layer(4).dSpacLen = spacing;
    // A fresh polyline each round; each stays on layer 4 in the drawing.
    Dw_Lines* e = f.Polyline({{0, 0, 0}, {10, 0, 0}}, 4);
    EXPECT_EQ(Dots(e), 0);
    ASSERT_EQ(ctx.messages.size(), 1u);
    EXPECT_EQ(ctx.messages[0].text_id, job_text::kWrongSetting);
    EXPECT_NE(ctx.messages[0].detail.find("dSpacLen"), std::string::npos);
    EXPECT_NE(ctx.messages[0].detail.find("layer 4"), std::string::npos);
  }
  // The job-start check refuses it before anything is written.
  ctx.ClearMessages();
  // Layer 4 still holds the −1 spacing from the last round, so the job-level check refuses it too.
  EXPECT_EQ(CheckJobValues(ctx), 0);
  EXPECT_EQ(ctx.messages.at(0).text_id, job_text::kWrongSetting);
}

}  // namespace
