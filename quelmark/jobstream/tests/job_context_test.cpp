// The context's layer look-up, its messages and the continuous-cut check of
// groups.
#include <gtest/gtest.h>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "job_fixture.h"
#include "jobstream/preparation/job_preparation.h"

namespace {

TEST(JobContext, LayerOfAnEntityThroughTheUsedLayers) {
  jobtest::JobFixture f;
  Dw_Lines* a = f.Polyline(jobtest::Square(0, 0, 1), 7);
  EXPECT_EQ(f.ctx.LayerIndexOf(*a), 7);
  // A layer the used-layer table does not list is taken as layer 0.
  f.layers.m_vUsedLay.clear();
  EXPECT_EQ(f.ctx.LayerIndexOf(*a), 0);
  EXPECT_EQ(f.ctx.VectorLayer(46), nullptr);
  EXPECT_EQ(f.ctx.BitmapLayer(-1), nullptr);
}

TEST(JobContext, MessagesGoToTheOwner) {
  JobContext ctx;
  std::vector<JobMessage> shown;
  ctx.on_message = [&](const JobMessage& m) { shown.push_back(m); };
  EXPECT_EQ(ctx.Show(job_text::kWrongSetting, "WORKSPEED = 0 (layer 3)"), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], ctx.messages[0]);
  EXPECT_EQ(ComposeJobMessage("Wrong setting:", shown[0]), "Wrong setting: WORKSPEED = 0 (layer 3)");
  EXPECT_EQ(ComposeJobMessage("参数错误：", shown[0]), "参数错误：WORKSPEED = 0 (layer 3)");
  EXPECT_EQ(ComposeJobMessage("超出幅面!", JobMessage{33063, {}}), "超出幅面!");
}

TEST(JobContext, GroupsWithRasterContentSwitchContinuousCutOff) {
  JobContext ctx;
  Dw_Lines line;
  Dw_Lines inner_line;
  Dw_Group inner(&inner_line);
  Dw_BlockNew block;
  Dw_Group plain(&line);
  ctx.info->continuousCut = 1;
  ctx.info->countStyle = 2;
  EXPECT_FALSE(CheckGroupForContinuousCut(ctx, plain));
  EXPECT_EQ(ctx.info->continuousCut, 1);
  // A group inside a block inside the group: scanned, so no continuous cut.
  block.object_list().add(&inner);
  plain.object_list().add(&block);
  EXPECT_FALSE(CheckGroupForContinuousCut(ctx, plain));
  EXPECT_EQ(ctx.info->continuousCut, 0);
  EXPECT_EQ(ctx.info->countStyle, 0);
  for (Dw_Container* c : std::initializer_list<Dw_Container*>{&plain, &block, &inner})
    c->object_list().clear();
}

}  // namespace
