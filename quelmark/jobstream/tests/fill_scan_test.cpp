// Filled groups scanned line by line: start points, the power slope at the
// ends of a burn, the turn between two-way lines, and the burns of real
// fills equal to the crossings of their scan lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cadcore/entities/group.h"
#include "cadcore/entities/hatch_type.h"
#include "cnc/base/layer_info.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/output/raster_output.h"
#include "jobstream/raster/raster_scan.h"
#include "raster_pictures.h"

namespace {

using jobtest::Burn;
using jobtest::Op;
using jobtest::Ops;
using jobtest::Pts;

// Layer record that every fill here uses; the fixture sets its scan speed, acceleration, step and
// powers below.
constexpr int kFillLayer = 5;
// Length of the run from the start speed 10 up to the fill speed 100 at acceleration 1000 set in
// the fixture: (100² − 10²) / (2 × 1000) = 4.95 mm. Scan starts lie this far before a line, and
// the head stops this far past a line's end.
constexpr double kFillG = (100.0 * 100.0 - 10.0 * 10.0) / 2000.0;  // 4.95

// Scan lines made by hand, deleted with the holder.
struct Lines {
  // Each point list becomes one heap point set, appended in order, so list order is scan line
  // order.
  explicit Lines(const std::vector<Pts>& sets) {
    for (const Pts& p : sets) list.add(new Gk_Pt_Set(static_cast<int>(p.size()), p.data()));
  }
  // Deletes every set the list holds, including sets appended later through list, as the hatch
  // reference in the rectangle case does.
  ~Lines() {
    for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
      delete static_cast<Gk_Pt_Set*>(n->entity());
  }
  // Copying is removed because two holders would delete the same sets.
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  Gk_Void_List list;
};

class Fills : public ::testing::Test {
 protected:
  // The worked numbers rely on these values: start speed 10, fill speed 100 and acceleration 1000
  // (which give kFillG), a 0.3 mm power slope in five steps over the five ENERG values, and layer
  // powers 50 and 40. The slope stays off unless a case sets have_po.
  Fills() {
    ctx.settings.dk_start_vel = 10.0;
    ctx.settings.laser_delay = 12.0;
    ctx.settings.bmp_table.clear();
    ctx.settings.have_po = false;
    ctx.settings.po_len = 0.3;
    ctx.settings.po_count = 5;
    ctx.settings.po_energy = {40, 52.5, 65, 77.5, 90};
    LayerInfo& r = f.Layer(kFillLayer);
    r.BMPVEL = 100.0;
    r.BMPACC = 1000.0;
    r.STEP = 0.5;
    r.LASERBMPENERGY = 50.0;
    r.LASERBMPENERGY1 = 40.0;
  }
  LayerInfo& Record() { return f.Layer(kFillLayer); }
  // Lead compensation for speed 100 and acceleration 1000; the two-way cases shift each line by
  // half of it.
  double C() const { return ScanLeadCompensation(ctx.settings, 100.0, 1000.0); }

  // A group filled over the given closed outlines.
  Dw_Group* Group(const std::vector<Pts>& outlines, bool outline_flag = false) {
    return f.FillGroup(outlines, kFillLayer, outline_flag);
  }

  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

TEST_F(Fills, TheStartLiesARampBeforeTheFirstLineWalked) {
  // Two rows walked left to right and two columns walked top to bottom, each a single stretch, so
  // the start depends only on d and two_way.
  Lines rows({{{2, 1, 0}, {5, 1, 0}}, {{3, 2, 0}, {6, 2, 0}}});
  Lines columns({{{1, 5, 0}, {1, 2, 0}}, {{2, 6, 0}, {2, 3, 0}}});
  const double c = C();
  struct Case {
    bool rows;
    int d;
    int two_way;
    Gk_Pt want;
  };
  // d 0 and 2 start on the first line, d 1 and 3 on the last. Rows start kFillG left of their
  // first point, columns kFillG above it; a two-way scan adds c/2 more, the same shift PairsOf
  // gives even lines.
  const std::vector<Case> cases = {
      {true, 0, 0, {2 - kFillG, 1, 0}},          {true, 0, 1, {2 - c / 2 - kFillG, 1, 0}},
      {true, 1, 0, {3 - kFillG, 2, 0}},          {false, 2, 0, {1, 5 + kFillG, 0}},
      {false, 2, 1, {1, 5 + c / 2 + kFillG, 0}}, {false, 3, 0, {2, 6 + kFillG, 0}},
  };
  for (const Case& k : cases) {
    Gk_Pt start;
    Gk_Void_List& list = k.rows ? rows.list : columns.list;
    ASSERT_EQ(FillScanStart(ctx, list, kFillLayer, start, k.d, k.two_way), 1);
    EXPECT_NEAR(start.x(), k.want.x(), 1e-12) << k.d << k.two_way;
    EXPECT_NEAR(start.y(), k.want.y(), 1e-12) << k.d << k.two_way;
  }
  // An empty list yields no start and no two-way scan, and nothing reaches the stream.
  Gk_Void_List empty;
  Gk_Pt start;
  Gk_Pt position(7, 7, 0);
  EXPECT_EQ(FillScanStart(ctx, empty, kFillLayer, start, 0, 0), 0);
  EXPECT_EQ(EmitFillRowsTwoWay(ctx, empty, kFillLayer, position, 0), 0);
  EXPECT_TRUE(ctx.stream.empty());
}

// 18 with laser 1's stepped power in the first three fields.
Op Power(std::int64_t e) {
  return {18, {1000, e, e, e, 400}};
}

TEST_F(Fills, ThePowerSlopeStepsUpAndDownAtTheEndsOfABurn) {
  // ENERG × 50 % × 0.1: 200, 262, 325, 387, 450.
  const std::vector<std::int64_t> e = {200, 262, 325, 387, 450};
  struct Case {
    const char* what;
    double length;
    int count;
    std::vector<Op> want;
  };
  // po_len 0.3 in five steps gives 60 µm a step. A 1 mm burn takes 300 µm at each end and 400 µm
  // at power 500 between them. A 0.4 mm burn leaves each end only 200 µm, so the fourth step
  // shrinks to 20 µm.
  const std::vector<Case> cases = {
      {"0.4 mm: three steps of 0.06 and one of 0.02 at each end",
       0.4,
       5,
       {{29, {}}, Power(e[0]), {46, {60}}, Power(e[1]), {46, {60}}, Power(e[2]), {46, {60}},
        Power(e[3]), {46, {20}}, Power(e[3]), {46, {60}}, Power(e[2]), {46, {60}}, Power(e[1]),
        {46, {60}}, Power(e[0]), {46, {20}}}},
      {"a short stretch backwards: one step per end",
       -0.4,
       5,
       {{29, {}}, Power(e[0]), {26, {-200}}, Power(e[0]), {26, {-200}}}},
      {"1 mm: full ends and a middle at the layer power",
       1.0,
       5,
       {{29, {}}, Power(e[0]), {46, {60}}, Power(e[1]), {46, {60}}, Power(e[2]), {46, {60}},
        Power(e[3]), {46, {60}}, Power(e[4]), {46, {60}}, Power(500), {26, {400}}, Power(e[4]),
        {46, {60}}, Power(e[3]), {46, {60}}, Power(e[2]), {46, {60}}, Power(e[1]), {46, {60}},
        Power(e[0]), {46, {60}}}},
      {"-1 mm: negative steps",
       -1.0,
       5,
       {{29, {}}, Power(e[0]), {46, {-60}}, Power(e[1]), {46, {-60}}, Power(e[2]), {46, {-60}},
        Power(e[3]), {46, {-60}}, Power(e[4]), {46, {-60}}, Power(500), {26, {-400}}, Power(e[4]),
        {46, {-60}}, Power(e[3]), {46, {-60}}, Power(e[2]), {46, {-60}}, Power(e[1]),
        {46, {-60}}, Power(e[0]), {46, {-60}}}},
      {"no count: the whole burn at the layer power", 1.0, 0, {{29, {}}, Power(500), {26, {1000}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty stream with cleared remainders, so its op list can be
    // compared whole.
    ctx.stream.Clear();
    ctx.stream.ResetXYRemainders();
    ctx.settings.po_count = c.count;
    EmitPowerSlope(ctx, kFillLayer, c.length, 0);
    EXPECT_EQ(Ops(ctx.stream), c.want);
  }
  // A count beyond the ENERG table never reads past it.
  ctx.stream.Clear();
  ctx.settings.po_count = 9;
  // d 2 walks a column, so no x step op 46 may appear. The count of 9 is held to the five ENERG
  // values: 5 steps up, the middle and 5 steps down make 11 power ops.
  EmitPowerSlope(ctx, kFillLayer, 1.0, 2);
  int steps = 0;
  for (const Op& o : Ops(ctx.stream)) {
    if (o.op == 18) ++steps;
    EXPECT_NE(o.op, 46) << "columns move along y";
  }
  EXPECT_EQ(steps, 11);
}

TEST_F(Fills, OnlyLinesOfSeveralStretchesGetTheSlope) {
  // With the slope switched on, a line of one stretch still gets none: the list below holds no
  // power op 18.
  ctx.settings.have_po = true;
  Gk_Pt position;
  Lines two({{{0, 0, 0}, {2, 0, 0}}});
  EmitFillRowsOneWay(ctx, two.list, kFillLayer, position, 0);
  // A run-up of 4950 µm (kFillG), the 2000 µm burn, then a braking run of 4950 µm past the end,
  // which leaves position at 2 + kFillG.
  const std::vector<Op> plain = {{21, {1000}}, {22, {1000}}, {30, {}}, {26, {4950}}, {29, {}},
                                 {26, {2000}}, {22, {100}},  {30, {}}, {26, {4950}}};
  EXPECT_EQ(Ops(ctx.stream), plain);
  EXPECT_NEAR(position.x(), 2 + kFillG, 1e-12);
  ctx.stream.Clear();
  // Two stretches on one line, 0..2 and 3..5: now power ops appear beyond the plain layer ones.
  Lines four({{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 0}}});
  EmitFillRowsOneWay(ctx, four.list, kFillLayer, position, 0);
  int powers = 0;
  for (const Op& o : Ops(ctx.stream)) powers += o.op == 18;
  EXPECT_GT(powers, 2);
}

TEST_F(Fills, TwoWayLinesTurnInsideTheBrakingRunOrChangeLineApart) {
  ctx.settings.bmp_table_on = false;  // C = 0
  struct Case {
    const char* what;
    bool line_change;
    double next_y;
    bool diagonal;  // the turn runs diagonally onto the next line
  };
  // At 0.1 mm apart the turn fits inside the braking run and goes diagonally, unless
  // scan_line_change asks for braking along the line. At 5 mm the change of line is a separate
  // move along y.
  const std::vector<Case> cases = {
      {"0.1 mm apart", false, 0.1, true},
      {"0.1 mm apart, braking along the line", true, 0.1, false},
      {"5 mm apart", false, 5.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.stream.Clear();
    ctx.stream.ResetXYRemainders();
    ctx.settings.scan_line_change = c.line_change;
    // A 10 mm line, then a 6 mm one on the next row, which the two-way scan walks from 8 back to
    // 2.
    Lines lines({{{0, 0, 0}, {10, 0, 0}}, {{2, c.next_y, 0}, {8, c.next_y, 0}}});
    Gk_Pt position;
    ASSERT_EQ(EmitFillRowsTwoWay(ctx, lines.list, kFillLayer, position, 0), 1);
    // The replay begins at the scan start, kFillG before the first line's x = 0.
    const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(-kFillG, 0, 0));
    jobtest::ExpectSameBurns(jobtest::BurnsOf(r, true), {{0, 0, 10}, {c.next_y, 8, 2}});
    // The head ends its braking run kFillG past x = 2, the second line's last point, on that
    // line's y.
    EXPECT_NEAR(r.end.x(), 2 - kFillG, 0.002);
    EXPECT_NEAR(r.end.y(), c.next_y, 0.002);
    EXPECT_NEAR(position.x(), 2 - kFillG, 1e-9);
    bool diagonal = false;
    bool y_only = false;
    for (const Op& o : Ops(ctx.stream)) {
      // Ops 45, 24 and 23 with a nonzero second operand count as diagonal; ops 47, 28 and 27 count
      // as moves along y alone. Exactly one of the two kinds must appear.
      diagonal = diagonal || ((o.op == 45 || o.op == 24 || o.op == 23) && o.operands[1] != 0);
      y_only = y_only || o.op == 47 || o.op == 28 || o.op == 27;
    }
    EXPECT_EQ(diagonal, c.diagonal);
    EXPECT_EQ(y_only, !c.diagonal);
  }
}

TEST_F(Fills, ColumnsWalkedBackwardsRunFromTheLastLine) {
  ctx.settings.bmp_table_on = false;
  Lines lines({{{1, 5, 0}, {1, 2, 0}}, {{2, 6, 0}, {2, 3, 0}}});
  Gk_Pt position;
  // d 3 walks the columns from the last one, so the replay starts kFillG above (2, 6) and ends
  // kFillG below y = 2 on the column at x = 1.
  EmitFillColumnsOneWay(ctx, lines.list, kFillLayer, position, 3);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), Gk_Pt(2, 6 + kFillG, 0));
  jobtest::ExpectSameBurns(jobtest::BurnsOf(r, false), {{2, 6, 3}, {1, 5, 2}});
  EXPECT_NEAR(position.y(), 2 - kFillG, 1e-12);
}

// The burns a scan of the sets makes: the crossing pairs along each line,
// shifted against the direction and reversed on odd lines of a two-way scan.
std::vector<Burn> PairsOf(Gk_Void_List& lines, bool rows, bool two_way, double c) {
  std::vector<Burn> out;
  int k = 0;
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next(), ++k) {
    const auto& set = *static_cast<const Gk_Pt_Set*>(n->entity());
    std::vector<Burn> line;
    // Points pair up as crossings 0–1, 2–3 and so on; an odd last point is left out.
    for (int i = 0; i + 1 < set.count(); i += 2) {
      const Gk_Pt a = set[i];
      const Gk_Pt b = set[i + 1];
      // Row burns are keyed by y and run along x; column burns are keyed by x and run along y.
      line.push_back(rows ? Burn{a.y(), a.x(), b.x()} : Burn{a.x(), a.y(), b.y()});
    }
    if (two_way) {
      const bool even = k % 2 == 0;
      // For rows with c = 1, an even line's 2→5 becomes 1.5→4.5. An odd line's 3→6 becomes 3.5→6.5
      // and is then swapped to 6.5→3.5. Columns take the opposite sign.
      const double shift = (rows ? -1.0 : 1.0) * (even ? c / 2 : -c / 2);
      for (Burn& b : line) {
        b.from += shift;
        b.to += shift;
        if (!even) std::swap(b.from, b.to);
      }
      // Odd lines are walked backwards, so their burns also come in reverse order.
      if (!even) std::reverse(line.begin(), line.end());
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

TEST_F(Fills, BurnsOfARectangleAndARingEqualTheirCrossings) {
  // A plain rectangle and a ring, a rectangle with a square hole, so some scan lines hold four
  // crossings.
  const std::vector<std::vector<Pts>> shapes = {
      {jobtest::Rectangle(10, 20, 10, 5)},
      {jobtest::Rectangle(10, 20, 10, 10), jobtest::Rectangle(13, 23, 4, 4)},
  };
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    for (int d : {0, 2}) {
      for (int mode : {0, 1}) {
        SCOPED_TRACE("shape " + std::to_string(s) + ", d " + std::to_string(d) + ", mode " +
                     std::to_string(mode));
        ctx.stream.Clear();
        ctx.stream.ResetXYRemainders();
        ctx.ClearMessages();
        Record().SCANDIR = d;
        Record().SCANMODE = mode;
        Dw_Group* group = Group(shapes[s]);
        // The same fill the emitter makes, for the expected burns.
        Dw_Hatch_Type pattern;
        // A hatch at 90° for the column directions, spaced 0.5 like the layer STEP, rebuilds the
        // emitter's scan lines.
        pattern.angle(d > 1 ? 90.0 : 0.0);
        pattern.scale(0.5);
        // The holder starts empty and deletes the sets the hatch appends to its list.
        Lines reference(std::vector<Pts>{});
        Gk_Void_List unused;
        pattern.render_GeomObj_to_ptsets_list_My(group->object_list(), unused, reference.list, 0);
        ASSERT_GT(reference.list.count(), 5);
        Gk_Pt position, first;
        bool started = false;
        ASSERT_EQ(EmitFillEntity(ctx, kFillLayer, group, position, Gk_Pt(), first, started), kFillDone);
        EXPECT_TRUE(ctx.messages.empty());
        const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), first);
        EXPECT_FALSE(r.laser1);
        // Row directions (d ≤ 1) compare burns along x, column directions along y; mode 1 expects
        // the two-way shift by C().
        jobtest::ExpectSameBurns(jobtest::BurnsOf(r, d <= 1),
                                 PairsOf(reference.list, d <= 1, mode == 1, C()));
      }
    }
  }
}

TEST_F(Fills, TheLayerBlockGoesInWholePercentAndTheRampIsClosed) {
  // The op 18 block carries laser 1's 30.5 as 300, a whole percent, while op 40 keeps 307 from
  // 30.7.
  Record().LASERBMPENERGY = 30.7;
  Record().dPoLen1 = 0.05;  // too short: no ramp for laser 1
  Record().dPoLen2 = 0.2;
  Record().LASERBMPENERGY1 = 30.5;
  Record().dStLaser2 = 10.0;
  Record().SCANMODE = 0;
  Dw_Group* group = Group({jobtest::Rectangle(0, 0, 4, 2)});
  Gk_Pt position, first;
  bool started = false;
  EmitFillEntity(ctx, kFillLayer, group, position, Gk_Pt(), first, started);
  const std::vector<Op> ops = Ops(ctx.stream);
  ASSERT_GE(ops.size(), 8u);
  const std::vector<Op> head = {{17, {0, 1}},
                                {42, {100}},
                                {21, {1000}},
                                {18, {1000, 300, 300, 300, 300}},
                                {40, {307, 205}},
                                {41, {0, 10250000}}};
  EXPECT_EQ(std::vector<Op>(ops.begin(), ops.begin() + 6), head);
  // The last two ops set both ramp values back to zero, closing the ramp the head of the block
  // opened.
  EXPECT_EQ(ops[ops.size() - 2], (Op{40, {0, 0}}));
  EXPECT_EQ(ops.back(), (Op{41, {0, 0}}));
}

TEST_F(Fills, AFillWithoutScanDataIsAlwaysReported) {
  // Both scan modes must report, and each of the two calls adds its own kNoData message.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ctx.ClearMessages();
    Record().SCANMODE = mode;
    Dw_Group* group = Group({{{0, 0, 0}, {4, 0, 0}}});  // a line: nothing to fill
    Gk_Pt position, first;
    bool started = false;
    EXPECT_EQ(EmitFillEntity(ctx, kFillLayer, group, position, Gk_Pt(), first, started), kFillNoData);
    EXPECT_EQ(EmitFillGroup(ctx, kFillLayer, group, position, Gk_Pt(), first, started), kFillNoData);
    ASSERT_EQ(ctx.messages.size(), 2u);
    EXPECT_EQ(ctx.messages[0].text_id, job_text::kNoData);
    EXPECT_EQ(ctx.messages[1].text_id, job_text::kNoData);
  }
}

TEST_F(Fills, TheBuilderCutsTheOutlineAfterTheFillAndStopsWhenItCannot) {
  Record().SCANMODE = 0;
  // With outline_flag set, the outline is cut after the fill, as a second block.
  Group({jobtest::Rectangle(10, 10, 6, 3)}, true);
  ASSERT_EQ(BuildJobStream(ctx), 1);
  std::vector<Op> blocks;
  for (const Op& o : Ops(ctx.stream))
    if (o.op == 17) blocks.push_back(o);
  EXPECT_EQ(blocks, (std::vector<Op>{{17, {0, 1}}, {17, {0, 0}}}));
  // The job's first point is the origin moved by the info offsets, which are in µm.
  const Gk_Pt first(ctx.origin.x() + ctx.info->firstPointOffsetXUm * 0.001,
                    ctx.origin.y() + ctx.info->firstPointOffsetYUm * 0.001, 0.0);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), first);
  EXPECT_TRUE(r.ends_on_0);
  // Scan lines across the rectangle, then its outline from its first point.
  ASSERT_GE(r.runs.size(), 6u);
  // Every scan run spans the rectangle's width from 10 to 16. The last run is the outline,
  // starting at corner (10, 10) with at least 5 points for the closed four-sided path.
  for (std::size_t i = 0; i + 1 < r.runs.size(); ++i) {
    EXPECT_NEAR(r.runs[i].points.front().x(), 10, 0.002) << i;
    EXPECT_NEAR(r.runs[i].points.back().x(), 16, 0.002) << i;
  }
  const jobtest::ReplayRun& outline = r.runs.back();
  EXPECT_NEAR(outline.points.front().x(), 10, 0.002);
  EXPECT_NEAR(outline.points.front().y(), 10, 0.002);
  EXPECT_GE(outline.points.size(), 5u);
  // An outline the planner refuses fails the job like any refused path.
  ctx.ClearMessages();
  // vel_type 3 makes the planner refuse the outline; the build returns 0 with a single kTinyData
  // message.
  ctx.settings.vel_type = 3;
  EXPECT_EQ(BuildJobStream(ctx), 0);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kTinyData);
}

TEST_F(Fills, TheSimulationSkipsFillsTooLargeToReplay) {
  Record().SCANMODE = 0;
  // Rows across a 5 mm height at 0.001 mm give 5,000 lines and 10,000 points.
  Record().STEP = 0.001;  // 5,000 lines of 2 points: far below the limit
  Dw_Group* group = Group({jobtest::Rectangle(0, 0, 1, 5)});
  ctx.simulating = true;
  Gk_Pt position, first;
  bool started = false;
  EXPECT_EQ(EmitFillEntity(ctx, kFillLayer, group, position, Gk_Pt(), first, started), kFillDone);
  EXPECT_TRUE(ctx.messages.empty());
  // About 700,000 lines of two crossings: more than 1,200,000 points.
  ctx.stream.Clear();
  Dw_Group* big = Group({jobtest::Rectangle(0, 0, 10, 700)});
  // The oversized fill still returns kFillDone, but in simulation it adds kSimulationTooLarge
  // instead of writing burn op 29.
  EXPECT_EQ(EmitFillEntity(ctx, kFillLayer, big, position, Gk_Pt(), first, started), kFillDone);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kSimulationTooLarge);
  // Nothing of the fill's lines was written.
  for (const Op& o : Ops(ctx.stream)) EXPECT_NE(o.op, 29);
}

}  // namespace
