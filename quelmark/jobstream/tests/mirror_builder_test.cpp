// The mirror-head job: what head 1 cuts alone, what is written between the
// mirror opcodes, the cut of wide entities at the band edges, the refusals,
// and the drawing and the cutting order left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "job_fixture.h"
#include "job_paths.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/twohead/mirror_builder.h"

namespace {

using jobtest::Op;
using jobtest::Ops;
using jobtest::Rectangle;
using jobtest::Square;

class MirrorHead : public ::testing::Test {
 protected:
  MirrorHead() {
    JobSettings& s = ctx.settings;
    s.mul_enable = 1;
    s.work_style = 3;
    s.min_dis = 55.0;
    s.mir_dis = 300.0;
    s.table_width = s.real_width = 1000.0;
  }

  std::vector<int> Codes() const {
    std::vector<int> v;
    for (const Op& o : Ops(ctx.stream)) v.push_back(o.op);
    return v;
  }

  // Laser openings before opcode 43 and between 43 and 44: each is the list of
  // lasers one opening switches on.
  struct Parts {
    std::vector<std::vector<int>> single, mirrored;
  };
  Parts Openings() const {
    Parts p;
    bool in_mirror = false;
    bool last_open = false;
    for (const Op& o : Ops(ctx.stream)) {
      if (o.op == 43) in_mirror = true;
      if (o.op == 44) in_mirror = false;
      const bool open = o.op == 29 || o.op == 31;
      auto& part = in_mirror ? p.mirrored : p.single;
      if (open && !last_open) part.emplace_back();
      if (open) part.back().push_back(o.op);
      last_open = open;
    }
    return p;
  }

  std::vector<Dw_Object*> Drawing() const {
    std::vector<Dw_Object*> v;
    for (Dw_Object* o = f.drawing.get_head(); o != nullptr; o = o->next()) v.push_back(o);
    return v;
  }

  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

// Entities left of the band are mirrored, those inside it are cut by head 1
// alone first, and what lies right of the band is head 2's mirror image.
TEST_F(MirrorHead, EntitiesGoToTheirPartByTheBand) {
  struct Case {
    const char* name;
    std::vector<jobtest::Pts> entities;
    std::size_t single, mirrored;
  };
  // With 10 … 590 the centre is 300 and the band 272.5 … 327.5.
  const std::vector<Case> cases = {
      {"left and right", {Square(10, 10, 50), Square(540, 10, 50)}, 0, 1},
      {"band only", {Square(280, 10, 40)}, 1, 0},
      {"left, band, right", {Square(10, 10, 50), Square(280, 80, 40), Square(540, 10, 50)}, 1, 1},
      {"narrow crossing", {Square(10, 10, 50), Rectangle(250, 80, 100, 10), Square(540, 10, 50)},
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jobtest::JobFixture g;
    g.ctx.settings = ctx.settings;
    for (const jobtest::Pts& e : c.entities) g.Polyline(e);
    const std::vector<Dw_Drawable*> order = *g.ctx.ordered;
    ASSERT_EQ(BuildJob(g.ctx), 1) << (g.ctx.messages.empty() ? 0 : g.ctx.messages[0].text_id);
    std::vector<int> codes;
    for (const Op& o : Ops(g.ctx.stream)) codes.push_back(o.op);
    const auto count = [&](int op) { return std::count(codes.begin(), codes.end(), op); };
    EXPECT_EQ(count(43), c.mirrored > 0 ? 1 : 0);
    EXPECT_EQ(count(44), count(43));
    EXPECT_EQ(codes.front(), 16);
    EXPECT_EQ(codes.back(), 0);
    const auto m43 = std::find(codes.begin(), codes.end(), 43);
    const auto opened = std::find(codes.begin(), codes.end(), 29);
    // Head 1's own part comes before the mirrored one, and only when there is one.
    EXPECT_EQ(c.single > 0, opened < m43);
    EXPECT_EQ(*g.ctx.ordered, order);
    EXPECT_TRUE(g.ctx.two_heads.mirror_fragments.empty());
    EXPECT_FALSE(g.ctx.both_lasers);
  }
}

// Between 43 and 44 every opening fires both lasers; outside only laser 1.
TEST_F(MirrorHead, TheMirroredPartFiresBothLasers) {
  f.Polyline(Square(10, 10, 50));
  f.Polyline(Square(280, 80, 40));
  f.Polyline(Square(540, 10, 50));
  ASSERT_EQ(BuildJob(ctx), 1);
  const Parts p = Openings();
  EXPECT_EQ(p.single, (std::vector<std::vector<int>>{{29}}));
  EXPECT_EQ(p.mirrored, (std::vector<std::vector<int>>{{29, 31}}));
  // 43 carries the drawing's width and the mirrored half less half MinDis, in µm.
  const std::vector<Op> ops = Ops(ctx.stream);
  const auto m = std::find_if(ops.begin(), ops.end(), [](const Op& o) { return o.op == 43; });
  ASSERT_NE(m, ops.end());
  EXPECT_EQ(*m, (Op{43, {580000, 262500}}));
  EXPECT_EQ(ctx.info->startXUm, 10000);
  EXPECT_EQ(ctx.info->startYUm, 10000);
}

// A 400 mm rectangle across the centre: wider than MirDis it is cut at both
// band edges (left fragment mirrored, middle fragments head 1's, right fragment
// dropped); with MirDis above its width head 1 cuts it whole.
TEST_F(MirrorHead, AWideCrossingEntityIsCutAtTheBandEdges) {
  struct Case {
    double mir_dis;
    std::size_t fragments, single, mirrored;
  };
  for (const Case& c : {Case{300.0, 4, 2, 1}, Case{500.0, 0, 1, 0}}) {
    SCOPED_TRACE(c.mir_dis);
    jobtest::JobFixture g;
    g.ctx.settings = ctx.settings;
    g.ctx.settings.mir_dis = c.mir_dis;
    Dw_Lines* rect = g.Polyline(Rectangle(100, 10, 400, 50));
    std::vector<Dw_Drawable*> single, mirrored;
    ASSERT_EQ(PartitionForMirror(g.ctx, single, mirrored), 1);
    EXPECT_DOUBLE_EQ(g.ctx.two_heads.mirror_centre, 300.0);
    EXPECT_EQ(g.ctx.two_heads.mirror_fragments.size(), c.fragments);
    ASSERT_EQ(single.size(), c.single);
    ASSERT_EQ(mirrored.size(), c.mirrored);
    if (c.fragments == 0) {
      EXPECT_EQ(single[0], rect);
      continue;
    }
    EXPECT_DOUBLE_EQ(mirrored[0]->rect().lt().x(), 100.0);
    EXPECT_NEAR(mirrored[0]->rect().rb().x(), 272.5, 1e-9);
    for (Dw_Drawable* e : single) {
      EXPECT_NEAR(e->rect().lt().x(), 272.5, 1e-9);
      EXPECT_NEAR(e->rect().rb().x(), 327.5, 1e-9);
      EXPECT_EQ(e->GetColor(), rect->GetColor());
    }
    EXPECT_EQ(g.drawing.count(), 1);  // the fragments never join the drawing
  }
}

// The fragments belong to the context alone: the next job frees the last
// one's, and the ordered vector never keeps pointing at them.
TEST_F(MirrorHead, FragmentsLiveUntilTheNextJobAndNeverStayInTheOrder) {
  Dw_Lines* rect = f.Polyline(Rectangle(100, 10, 400, 50));
  const std::vector<Dw_Object*> before = Drawing();
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(BuildJob(ctx), 1);
    EXPECT_EQ(ctx.two_heads.mirror_fragments.size(), 4u);
    EXPECT_EQ(*ctx.ordered, std::vector<Dw_Drawable*>{rect});
    EXPECT_EQ(Drawing(), before);
  }
  const Parts p = Openings();
  EXPECT_EQ(p.single.size(), 2u);
  EXPECT_EQ(p.mirrored.size(), 1u);
}

TEST_F(MirrorHead, ContinuousCutLeavesTheEndToTheSectionLoop) {
  f.Polyline(Square(10, 10, 50));
  f.Polyline(Square(540, 10, 50));
  ctx.settings.continuous_cut = 1;
  ctx.settings.feed_mode = kFeedByHead;
  ASSERT_EQ(BuildMirrorHeadJob(ctx), 1);
  const std::vector<int> codes = Codes();
  EXPECT_EQ(codes.back(), 44);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
}

TEST_F(MirrorHead, TheHeadFeedsTheMaterialInStrokesOfTheDrawingsHeight) {
  f.Polyline(Rectangle(10, 10, 50, 20));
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
  EXPECT_EQ(Codes().back(), 0);
}

// Every refusal leaves the drawing and the order as they were.
TEST_F(MirrorHead, RefusalsLeaveTheDrawingAsItWas) {
  struct Case {
    const char* name;
    int layer_mode;
    double table_width;
    double min_dis;
    int text;
  };
  const std::vector<Case> cases = {
      {"engraving layer", kLayerModeEngrave, 1000.0, 55.0, job_text::kHeadsCutOnly},
      // 580 mm fit, but head 1's band part and the mirrored half do not:
      // (300 + 580) / 2 + 300 = 740 mm.
      {"band wider than the table", kLayerModeCut, 700.0, 300.0, job_text::kBeyondMachineRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jobtest::JobFixture g;
    g.ctx.settings = ctx.settings;
    g.ctx.settings.table_width = c.table_width;
    g.ctx.settings.min_dis = c.min_dis;
    g.Layer(0).mode = c.layer_mode;
    g.Layer(1).mode = c.layer_mode;
    g.Polyline(Square(10, 10, 50));
    g.Polyline(Rectangle(100, 80, 400, 50), 1);
    g.Polyline(Square(540, 10, 50));
    std::vector<Dw_Object*> before;
    for (Dw_Object* o = g.drawing.get_head(); o != nullptr; o = o->next()) before.push_back(o);
    const std::vector<Dw_Drawable*> order = *g.ctx.ordered;
    EXPECT_EQ(BuildJob(g.ctx), 0);
    ASSERT_FALSE(g.ctx.messages.empty());
    EXPECT_EQ(g.ctx.messages.back().text_id, c.text);
    std::vector<Dw_Object*> after;
    for (Dw_Object* o = g.drawing.get_head(); o != nullptr; o = o->next()) after.push_back(o);
    EXPECT_EQ(after, before);
    EXPECT_EQ(*g.ctx.ordered, order);
    EXPECT_FALSE(g.ctx.both_lasers);
  }
}

// Whole mirror jobs replayed as the controller runs them, on both speed
// roads: from the recorded first point, head 1 burns what the stream says
// and, between 43 and 44, head 2 burns its mirror image. Every burn of
// either head lies on one drawn contour, the heads never come closer than
// MinDis, all drawn contours are burned once, and head 1 stands where 43
// expects it whether or not head 1 had a part of its own before.
class MirrorReplay : public ::testing::TestWithParam<bool> {
 protected:
  // Points along a polyline, at most `step` mm apart, its vertices included.
  static std::vector<Gk_Pt> Along(const std::vector<Gk_Pt>& line, double step) {
    std::vector<Gk_Pt> out;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const Gk_Vec d = line[i + 1] - line[i];
      const int n = std::max(1, static_cast<int>(std::ceil(d.len() / step)));
      for (int k = 0; k < n; ++k) out.push_back(line[i] + d * (static_cast<double>(k) / n));
    }
    if (!line.empty()) out.push_back(line.back());
    return out;
  }

  static double Length(const std::vector<Gk_Pt>& line) {
    double l = 0.0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) l += (line[i + 1] - line[i]).len();
    return l;
  }
};

TEST_P(MirrorReplay, EveryBurnLiesOnItsDrawnContour) {
  struct Drawing {
    const char* name;
    std::vector<jobtest::Pts> contours;
    double mir_dis;
  };
  // The drawings span 10 … 590 on a 600 mm table: centre 300, band 272.5 … 327.5.
  const std::vector<Drawing> drawings = {
      {"a mirrored pair alone", {Square(10, 10, 50), Square(540, 10, 50)}, 300.0},
      {"two mirrored pairs",
       {Square(10, 10, 50), Square(100, 100, 30), Square(540, 10, 50), Square(470, 100, 30)},
       300.0},
      {"a pair and a square in the band",
       {Square(10, 10, 50), Square(540, 10, 50), Square(280, 80, 40)}, 300.0},
      {"a pair and a crossing rectangle cut at the band",
       {Square(10, 10, 50), Square(540, 10, 50), Rectangle(100, 160, 400, 50)}, 300.0},
      {"a pair and a crossing rectangle head 1 cuts whole",
       {Square(10, 10, 50), Square(540, 10, 50), Rectangle(100, 160, 400, 50)}, 500.0},
      {"a crossing rectangle cut at the band alone", {Rectangle(100, 160, 400, 50)}, 300.0},
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    jobtest::JobFixture f;
    JobSettings& s = f.ctx.settings;
    s.new_protocol = GetParam();
    s.mul_enable = 1;
    s.work_style = 3;
    s.continuous_cut = 0;
    s.feed_mode = 0;
    s.min_dis = 55.0;
    s.mir_dis = d.mir_dis;
    s.table_width = s.real_width = 600.0;
    for (const jobtest::Pts& c : d.contours) f.Polyline(c);
    ASSERT_EQ(BuildJob(f.ctx), 1) << (f.ctx.messages.empty() ? 0 : f.ctx.messages[0].text_id);

    const _WORK_INFO_V0& info = *f.ctx.info;
    const Gk_Pt origin(info.startXUm * 0.001, info.startYUm * 0.001, 0.0);
    const Gk_Pt first =
        origin + Gk_Vec(info.firstPointOffsetXUm * 0.001, info.firstPointOffsetYUm * 0.001, 0.0);
    const jobtest::Replay r = jobtest::ReplayJob(f.ctx.stream.bytes(), first);
    ASSERT_TRUE(r.complete);
    EXPECT_TRUE(r.ends_on_0);
    EXPECT_FALSE(r.laser1 || r.laser2 || r.mirror_open);
    // 43 takes head 1 to stand the mirrored half less half MinDis right of
    // the job's origin.
    ASSERT_EQ(r.mirrors.size(), 1u);
    EXPECT_NEAR(r.mirrors[0].head1.x(), origin.x() + r.mirrors[0].offset_um * 0.001, 0.002);

    // The S-curve road rounds corners within the allowed deviation.
    const double tol = (s.new_protocol ? s.error_len : 0.0) + 0.01;
    std::vector<std::vector<Gk_Pt>> burns;
    const auto on_contour = [&](const std::vector<Gk_Pt>& burn, const char* head) {
      std::size_t nearest = 0;
      double best = std::numeric_limits<double>::max();
      for (std::size_t c = 0; c < d.contours.size(); ++c) {
        const double to = jobtest::ToPolyline(burn.front(), d.contours[c]);
        if (to < best) best = to, nearest = c;
      }
      double worst = 0.0;
      for (const Gk_Pt& p : Along(burn, 0.5))
        worst = std::max(worst, jobtest::ToPolyline(p, d.contours[nearest]));
      EXPECT_LT(worst, tol) << head << " burn from (" << burn.front().x() << ", "
                            << burn.front().y() << ")";
      burns.push_back(burn);
    };
    for (const jobtest::ReplayRun& run : r.runs) {
      EXPECT_TRUE(run.laser1);
      EXPECT_EQ(run.laser2, run.mirrored);
      on_contour(run.points, "head 1");
      if (!run.mirrored) continue;
      std::vector<Gk_Pt> head2;
      double closest = std::numeric_limits<double>::max();
      for (const Gk_Pt& p : run.points) {
        head2.push_back(run.Head2(p));
        closest = std::min(closest, head2.back().x() - p.x());
      }
      EXPECT_GT(closest, s.min_dis - tol);
      on_contour(head2, "head 2");
    }
    EXPECT_TRUE(r.dots.empty());
    double drawn = 0.0;
    double burned = 0.0;
    for (const jobtest::Pts& c : d.contours) {
      drawn += Length(c);
      double worst = 0.0;
      for (const Gk_Pt& p : Along(c, 1.0)) {
        double to = std::numeric_limits<double>::max();
        for (const std::vector<Gk_Pt>& b : burns) to = std::min(to, jobtest::ToPolyline(p, b));
        worst = std::max(worst, to);
      }
      EXPECT_LT(worst, tol) << "a contour from (" << c[0].x() << ", " << c[0].y() << ")";
    }
    for (const std::vector<Gk_Pt>& b : burns) burned += Length(b);
    EXPECT_NEAR(burned, drawn, 0.002 * drawn);  // nothing burned twice
  }
}

INSTANTIATE_TEST_SUITE_P(MirrorHead, MirrorReplay, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SCurve" : "Trapezoid"; });

}  // namespace
