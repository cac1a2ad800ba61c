// A drawing put in cutting order by the view's own ordering road, built into
// a job on both planning roads and replayed as a controller would run it:
// holes come before the part around them, every laser-on run follows the
// planner's path and the cutting path (leads and overcut included), each
// travel ends where the next cut starts, dots land on their layer's paths,
// the job ends with the lasers off, and the estimate matches the time the
// replay recomputes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "job_decoder.h"
#include "job_paths.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/estimate/job_estimate.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/dialogs/message_box.h"
#include "view_test_support.h"

namespace {

constexpr int kCutLayer = 1;
constexpr int kHoleLayer = 3;
constexpr int kDotLayer = 4;

class OrderedJobReplay : public view_test::ViewTest, public ::testing::WithParamInterface<bool> {
 protected:
  LayerInfo& Layer(int i) { return document_->m_fileModule.m_vLayInfo[static_cast<size_t>(i)]; }

  void SetUp() override {
    ViewTest::SetUp();
    state_.m_bOrderValid = false;
    state_.m_dWidth = state_.m_dWidthReal = 400;
    state_.m_dHeight = state_.m_dHeightReal = 400;
    state_.m_iLianXu = 0;
  }

  // The layers' settings, as a person sets them in the layer list once the
  // drawing's layers are in use.
  void SetLayers() {
    LayerInfo& cut = Layer(kCutLayer);
    cut.mode = kLayerModeCut;
    cut.output = 1;
    cut.WORKSPEED = 120;
    cut.WORKACC = 1500;
    cut.LEN = 0;
    LayerInfo& holes = Layer(kHoleLayer);
    holes.mode = kLayerModeCut;
    holes.output = 1;
    holes.SmallHole = 1;
    holes.HOLEDIA = 1.0;
    holes.HOLETIME = 15;
    LayerInfo& dots = Layer(kDotLayer);
    dots.mode = kLayerModeDot;
    dots.output = 1;
    dots.dSpacLen = 4;
    dots.dHoleTime = 3;
    dots.dHolelen = 0;  // dots one by one, not a dotted cut
    dots.bHoleCeter = 0;

    for (UsedLayer& u : document_->m_fileModule.m_vUsedLay)
      if (u.layer == kDotLayer) u.mode = kLayerModeDot;
  }

  // Squares with and without leads and overcut, a hole inside a part,
  // circles, an open polyline, small holes and a dot layer.
  void Draw() {
    outer_ = AddRect(100, 100, 160, 150, kCutLayer);
    inner_ = AddRect(120, 115, 135, 130, kCutLayer);
    AddRect(10, 10, 30, 30, kCutLayer);
    Dw_Lines* leaded = AddRect(40, 10, 60, 30, kCutLayer);
    Dw_Lines* overcut = AddRect(70, 10, 90, 30, kCutLayer);
    AddCircle(200, 40, 10, kCutLayer);
    AddCircle(230, 40, 1.2, kCutLayer);
    const Gk_Pt open[] = {{10, 200, 0}, {30, 205, 0}, {35, 220, 0}, {60, 222, 0}, {61, 240, 0}};
    auto* l = new Dw_Lines(5);
    l->init(5, open);
    l->SetColor(kCutLayer, false);
    l->build_draw();
    Drawing().add_object(l);
    AddRect(250, 100, 250.6, 100.5, kHoleLayer);
    AddCircle(260, 100, 0.3, kHoleLayer);
    Dw_Lines* row = AddRect(300, 300, 320, 310, kDotLayer);
    (void)row;

    LeadSettings saved = g_leadSettings;
    g_leadSettings.side = 1;  // outside
    g_leadSettings.inType = 1;
    g_leadSettings.outType = 2;
    g_leadSettings.endMode = 0;
    AddContourLead(leaded, Gk_Pt(50, 10, 0), 0);
    g_leadSettings.endMode = 1;  // overcut
    g_leadSettings.endLength = 3;
    g_leadSettings.outType = 0;
    AddContourLead(overcut, Gk_Pt(80, 10, 0), 0);
    g_leadSettings = saved;
    EXPECT_GT(leaded->edge_New().count(), 5);
    EXPECT_GT(overcut->edge_New().count(), 5);
  }

  Dw_Circle* AddCircle(double cx, double cy, double r, int layer) {
    auto* c = new Dw_Circle(Gk_Pt(cx, cy, 0), r);
    c->SetColor(layer, false);
    c->build_draw();
    Drawing().add_object(c);
    return c;
  }

  Dw_Lines* outer_ = nullptr;
  Dw_Lines* inner_ = nullptr;
  platform::ScriptedMessageBoxes boxes_;
};

TEST_P(OrderedJobReplay, TheOrderedJobReplaysAlongTheDrawing) {
  CQuelmarkView& view = MakeView(true);
  Draw();
  view.RebuildUsedLayers(0);
  SetLayers();
  view.StartJob();
  JobContext& ctx = view.m_job;
  ctx.settings.new_protocol = GetParam();
  double on_length = 0.0;
  double off_length = 0.0;
  int seconds = 0;
  ASSERT_EQ(BuildAndEstimateJob(ctx, on_length, off_length, seconds), 1)
      << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
  EXPECT_TRUE(boxes_.Texts().empty());

  // The view's ordering road made the order the job walked.
  EXPECT_TRUE(state_.m_bOrderValid);
  const std::vector<Dw_Drawable*> order = state_.m_orderedEntities;
  std::set<Dw_Drawable*> drawn;
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    drawn.insert(static_cast<Dw_Drawable*>(o));
  EXPECT_EQ(std::set<Dw_Drawable*>(order.begin(), order.end()), drawn);
  const auto at = [&](Dw_Drawable* e) { return std::find(order.begin(), order.end(), e) - order.begin(); };
  EXPECT_LT(at(inner_), at(outer_));

  const Gk_Pt start(ctx.origin.x() + ctx.info->firstPointOffsetXUm * 0.001,
                    ctx.origin.y() + ctx.info->firstPointOffsetYUm * 0.001, 0);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), start, ctx.press_time);
  ASSERT_TRUE(r.complete);
  EXPECT_TRUE(r.ends_on_0);
  EXPECT_FALSE(r.laser1 || r.laser2);

  const double along = ctx.settings.new_protocol ? ctx.settings.error_len : 0.001;
  std::size_t run = 0;
  std::size_t dot = 0;
  for (Dw_Drawable* d : order) {
    auto* e = dynamic_cast<Dw_Geom*>(d);
    ASSERT_NE(e, nullptr);
    SCOPED_TRACE(at(d));
    const Gk_Pt_Set& path = e->edge_New();
    if (e->GetColor() == kDotLayer) {
      // Dots every 4 mm round the 60 mm outline, each on it.
      const std::size_t first = dot;
      while (dot < r.dots.size() && jobtest::ToPolyline(r.dots[dot].at, path) < 0.01) ++dot;
      EXPECT_GE(dot - first, 15u);
      continue;
    }
    if (e->GetColor() == kHoleLayer) {
      ASSERT_LT(dot, r.dots.size());
      const Gk_Pt centre = e->rect().center();
      EXPECT_LT((r.dots[dot++].at - centre).len(), 0.01);
      continue;
    }
    ASSERT_LT(run, r.runs.size());
    const std::vector<Gk_Pt>& got = r.runs[run++].points;
    // The travel before the run ended where the cutting path (its lead
    // included) starts, and the run ends where the path does.
    EXPECT_LT((got.front() - path[0]).len(), 0.01);
    EXPECT_LT((got.back() - path[path.count() - 1]).len(), 0.01);
    // Seen from its own start, every vertex lies on the cutting path (the
    // S-curve road rounds corners within the allowed deviation).
    const Gk_Vec shift = path[0] - got.front();
    for (const Gk_Pt& q : got) EXPECT_LT(jobtest::ToPolyline(q + shift, path), along + 1e-6);
    EXPECT_LT(jobtest::WorstPlannedPointMiss(jobtest::PlannerPath(ctx, e), got), 0.001 + 1e-9);
  }
  EXPECT_EQ(run, r.runs.size());
  EXPECT_EQ(dot, r.dots.size());

  double on = 0.0;
  double off = 0.0;
  const double estimate = EstimateJob(ctx, on, off);
  EXPECT_NEAR(estimate, r.time, 0.01 * r.time);
  EXPECT_NEAR(seconds, estimate, 1.0);

  // A move or laser opcode turned into its neighbour breaks the structure
  // or sends the head elsewhere.
  const std::vector<std::uint8_t> good = ctx.stream.bytes();
  const jobtest::Decoded decoded = jobtest::Decode(good);
  int flipped = 0;
  for (std::size_t k = 0; k < decoded.instructions.size(); k += 5) {
    const int op = decoded.instructions[k].op;
    if (!((op >= 23 && op <= 32) || (op >= 45 && op <= 47))) continue;
    std::vector<std::uint8_t> bad = good;
    bad[decoded.instructions[k].offset] ^= 1;
    const jobtest::Replay b = jobtest::ReplayJob(bad, start);
    const bool same = b.complete && b.runs.size() == r.runs.size() &&
                      b.dots.size() == r.dots.size() && (b.end - r.end).len() < 1e-9 &&
                      !b.laser1 && !b.laser2;
    EXPECT_FALSE(same) << "opcode " << op << " at " << decoded.instructions[k].offset;
    ++flipped;
  }
  EXPECT_GT(flipped, 20);
}

INSTANTIATE_TEST_SUITE_P(BothRoads, OrderedJobReplay, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SCurve" : "Trapezoid"; });

}  // namespace
