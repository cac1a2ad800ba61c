// The path a simulation replays is recorded while the job is built: its
// burns must be the burns the controller makes from the job's bytes.
#include <gtest/gtest.h>

#include "cadcore/entities/group.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "job_replay.h"
#include "jobstream/builder/job_builder.h"
#include "raster_pictures.h"

namespace {

// The laser-on stretches of a recorded path: a record that switches the
// laser on starts one, the first record after it with the laser off ends it.
std::vector<std::pair<Gk_Pt, Gk_Pt>> RecordedBurns(const std::vector<JobSimPoint>& path) {
  std::vector<std::pair<Gk_Pt, Gk_Pt>> out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i].laser == 0) continue;
    const Gk_Pt from = path[i].point;
    while (i + 1 < path.size() && path[i].laser != 0) ++i;
    out.emplace_back(from, path[i].point);
  }
  return out;
}

TEST(JobRecording, TheRecordedBurnsAreTheBurnsOfTheJob) {
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
  for (int layer : {0, 1, 2}) {
    LayerInfo& r = f.Layer(layer);
    r.SCANMODE = layer == 2 ? 1 : 0;
    r.STEP = 0.5;
  }
  f.layers.m_vBmpLayInfo[3].SCANMODE = 1;
  f.layers.m_vBmpLayInfo[3].STEP = 0.5;
  ctx.settings.have_po = true;
  ctx.settings.po_len = 0.3;
  f.Polyline(jobtest::Square(10, 10, 5), 0);
  // On another layer: a path planned with a look-ahead also records the
  // look-ahead point, which these burns are not about.
  f.Polyline(jobtest::Rectangle(30, 10, 8, 4), 1);
  jobtest::AddPicture(f, {"#..##", ".##.#", "##..."}, 1.0, Gk_Pt(50, 10, 0), 3);
  auto* outer = f.Member(new Dw_Lines());
  const jobtest::Pts ring = jobtest::Rectangle(70, 10, 10, 6);
  outer->init(static_cast<int>(ring.size()), ring.data());
  outer->build_draw();
  auto* hole = f.Member(new Dw_Lines());
  const jobtest::Pts inner = jobtest::Rectangle(73, 12, 4, 2);
  hole->init(static_cast<int>(inner.size()), inner.data());
  hole->build_draw();
  auto* group = new Dw_Group(outer);
  group->object_list().add(hole);
  group->build_draw();
  group->SetColor(2, false);
  f.Add(group, 2);
  ctx.simulating = true;
  ASSERT_EQ(BuildJobStream(ctx), 1);
  const Gk_Pt first(ctx.origin.x() + ctx.info->firstPointOffsetXUm * 0.001,
                    ctx.origin.y() + ctx.info->firstPointOffsetYUm * 0.001, 0.0);
  const jobtest::Replay r = jobtest::ReplayJob(ctx.stream.bytes(), first);
  const auto recorded = RecordedBurns(ctx.sim_points);
  ASSERT_EQ(recorded.size(), r.runs.size());
  ASSERT_GT(recorded.size(), 10u);
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    const Gk_Pt& a = r.runs[i].points.front();
    const Gk_Pt& b = r.runs[i].points.back();
    EXPECT_NEAR(recorded[i].first.x(), a.x(), 0.002) << i;
    EXPECT_NEAR(recorded[i].first.y(), a.y(), 0.002) << i;
    EXPECT_NEAR(recorded[i].second.x(), b.x(), 0.002) << i;
    EXPECT_NEAR(recorded[i].second.y(), b.y(), 0.002) << i;
  }
}

}  // namespace
