// Continuous cutting of drawings longer than the table: sections fed through
// the work area in one job, refusals, and the user's drawing given back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/object.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/language/job_opcode.h"
#include "jobstream/section/work_sections.h"
#include "platform/base/scoped_value.h"

namespace {

// What the user's drawing was: the objects in order and their boxes.
struct DrawingShot {
  std::vector<Dw_Object*> objects;
  std::vector<std::array<double, 4>> boxes;
};

DrawingShot Shoot(const Dw_Object_List& list) {
  DrawingShot s;
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    s.objects.push_back(o);
    const Gk_Rect& r = static_cast<Dw_Drawable*>(o)->rect();
    s.boxes.push_back({r.lt().x(), r.lt().y(), r.rb().x(), r.rb().y()});
  }
  return s;
}

bool operator==(const DrawingShot& a, const DrawingShot& b) {
  return a.objects == b.objects && a.boxes == b.boxes;
}

double Perimeter(const jobtest::Pts& closed) {
  double p = 0.0;
  for (std::size_t i = 1; i < closed.size(); ++i)
    p += std::hypot(closed[i].x() - closed[i - 1].x(), closed[i].y() - closed[i - 1].y());
  return p;
}

class ContinuousCut : public ::testing::Test {
 protected:
  ContinuousCut() {
    JobSettings& s = ctx.settings;
    s.continuous_cut = 1;
    s.table_width = 1000.0;
    s.table_height = 800.0;
    s.auto_break = false;
    s.seam_radius = 0.0;
  }

  // A closed rectangle on layer 1.
  Dw_Lines* Part(double x, double y, double w, double h) {
    jobtest::Pts p = jobtest::Rectangle(x, y, w, h);
    p.push_back(p.front());
    perimeter_ += Perimeter(p);
    return f.Polyline(p, 1);
  }

  // Z feeds (µm) in stream order; the burnt length (mm) between them.
  struct Walk {
    std::vector<std::int64_t> feeds;
    double burnt = 0.0;
    int heads = 0;
    int ends = 0;
  };
  Walk WalkStream() {
    Walk w;
    bool on = false;
    for (const jobtest::Op& o : jobtest::Ops(ctx.stream)) {
      if (o.op == 16) ++w.heads;
      if (o.op == 0) ++w.ends;
      if (o.op == 33 || o.op == 34) w.feeds.push_back(o.operands[0]);
      if (o.op == 29) on = true;
      if (o.op == 30) on = false;
      if (!on) continue;
      if (o.op == 23 || o.op == 24 || o.op == 45)
        w.burnt += std::hypot(o.operands[0], o.operands[1]) * 0.001;
      else if (o.op == 25 || o.op == 26 || o.op == 46 || o.op == 27 || o.op == 28 || o.op == 47)
        w.burnt += std::abs(o.operands[0]) * 0.001;
    }
    return w;
  }

  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
  double perimeter_ = 0.0;
};

// A 2,500 mm drawing on an 800 mm table, fed either way along y: one job
// head and end, several sections, every contour cut whole, and the feeds
// adding up to the drawing's length.
TEST_F(ContinuousCut, ALongDrawingIsCutInSectionsWhoseFeedsAddUpToItsLength) {
  for (bool y_dir : {false, true}) {
    SCOPED_TRACE(y_dir ? "g_y_dir set" : "g_y_dir clear");
    ctx.stream.Clear();
    ctx.settings.y_dir = y_dir;
    perimeter_ = 0.0;
    f.drawing.kill_all();
    ctx.ordered->clear();
    Part(100, 0, 300, 2500);  // crosses every section line
    for (int i = 0; i < 12; ++i) Part(500, 10 + i * 200.0, 100, 150);
    const DrawingShot before = Shoot(f.drawing);
    ASSERT_EQ(BuildContinuousCutJob(ctx), 1) << (ctx.messages.empty() ? "" : ctx.messages[0].detail);
    const Walk w = WalkStream();
    EXPECT_EQ(w.heads, 1);
    EXPECT_EQ(w.ends, 1);
    EXPECT_GE(w.feeds.size(), 4u);  // at least three section feeds and the final one
    std::int64_t fed = 0;
    for (std::int64_t d : w.feeds) fed += std::abs(d);
    EXPECT_NEAR(fed * 0.001, 2500.0, 0.01);
    EXPECT_NEAR(w.burnt, perimeter_, 0.05);
    EXPECT_TRUE(Shoot(f.drawing) == before);
    EXPECT_EQ(std::vector<Dw_Object*>(ctx.ordered->begin(), ctx.ordered->end()), before.objects);
    EXPECT_EQ(ctx.info->frameHeightUm, 800000);
    EXPECT_EQ(ctx.info->frameOriginYUm, 0);
    EXPECT_EQ(ctx.info->drawingOriginXUm, 100000);
    EXPECT_EQ(ctx.info->drawingWidthUm, 500000);
    EXPECT_EQ(ctx.info->continuousCut, 1);
  }
}

// A drawing of groups only is cut in one pass: the only feed is the final
// one, the drawing's whole height.
TEST_F(ContinuousCut, GroupsOnlyAreCutInOnePassAndTheGroupComesBack) {
  auto* group = new Dw_BlockNew();
  jobtest::Pts a = jobtest::Rectangle(10, 10, 50, 40);
  a.push_back(a.front());
  jobtest::Pts b = jobtest::Rectangle(100, 10, 30, 30);
  b.push_back(b.front());
  for (const jobtest::Pts& p : {a, b}) {
    auto* l = f.Member(new Dw_Lines());
    l->init(static_cast<int>(p.size()), p.data());
    l->SetColor(1, false);
    l->build_draw();
    group->object_list().add(l);
    perimeter_ += Perimeter(p);
  }
  f.drawing.add_tail(group);
  group->build_draw();
  f.layers.m_vUsedLay.emplace_back(1, kLayerModeCut, true);
  ctx.ordered->push_back(group);
  const DrawingShot before = Shoot(f.drawing);
  ASSERT_EQ(BuildContinuousCutJob(ctx), 1);
  const Walk w = WalkStream();
  ASSERT_EQ(w.feeds.size(), 1u);
  EXPECT_NEAR(std::abs(w.feeds[0]) * 0.001, 40.0, 0.01);
  EXPECT_NEAR(w.burnt, perimeter_, 0.05);
  EXPECT_TRUE(Shoot(f.drawing) == before);
  EXPECT_EQ(group->object_list().count(), 2);
}

struct RefusalCase {
  const char* what;
  int layer_mode;   // of layer 1
  double x;         // left edge of the part
  int text;         // 0: accepted
};

// Dot layers are accepted; engraving layers and a drawing wider than the
// table refuse; the drawing is the user's own after each.
TEST_F(ContinuousCut, WhatMayBeCutAndTheDrawingAfterEachRefusal) {
  const RefusalCase cases[] = {
      {"cut layer", kLayerModeCut, 100, 0},
      {"dot layer", kLayerModeDot, 100, 0},
      {"engraving layer", kLayerModeBitmap, 100, job_text::kNotContinuous},
      {"cut after engraving", kLayerModeCutAfterEngrave, 100, job_text::kNotContinuous},
      {"wider than the table", kLayerModeCut, 950, job_text::kOrderBeyondWorkArea},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.drawing.kill_all();
    ctx.ordered->clear();
    f.layers.m_vUsedLay.clear();
    ctx.ClearMessages();
    f.Layer(1).mode = c.layer_mode;
    f.Layer(1).HOLEDIA = 1.0;
    f.Layer(1).dSpacLen = 2.0;
    Part(c.x, 0, 100, 1500);
    const DrawingShot before = Shoot(f.drawing);
    const int built = BuildContinuousCutJob(ctx);
    EXPECT_EQ(built, c.text == 0 ? 1 : 0);
    if (c.text != 0) {
      ASSERT_EQ(ctx.messages.size(), 1u);
      EXPECT_EQ(ctx.messages[0].text_id, c.text);
    } else {
      EXPECT_TRUE(ctx.messages.empty()) << ctx.messages[0].text_id << " " << ctx.messages[0].detail;
    }
    EXPECT_TRUE(Shoot(f.drawing) == before);
    EXPECT_EQ(std::vector<Dw_Object*>(ctx.ordered->begin(), ctx.ordered->end()), before.objects);
  }
}

TEST_F(ContinuousCut, APictureRefusesTheJob) {
  Part(10, 10, 20, 20);
  auto* picture = new Dw_Image();
  f.drawing.add_tail(picture);
  EXPECT_EQ(BuildContinuousCutJob(ctx), 0);
  ASSERT_EQ(ctx.messages.size(), 1u);
  EXPECT_EQ(ctx.messages[0].text_id, job_text::kNotContinuous);
  EXPECT_EQ(f.drawing.count(), 2);
}

// The job-end feed by the head goes in strokes of at most the work height:
// a 40 mm group with Z_LEN 1,600 is fed 800 + 800 + 40.
TEST_F(ContinuousCut, TheHeadFeedsTheRestInStrokesOfTheWorkHeight) {
  struct StrokeCase {
    double z_len;
    int strokes;
  };
  const StrokeCase cases[] = {{0.0, 1}, {760.0, 1}, {761.0, 2}, {1600.0, 3}};
  ctx.settings.feed_mode = kFeedByHead;
  ctx.settings.z_speed = 100.0;
  ctx.settings.z_acc = 1000.0;
  auto* group = new Dw_BlockNew();
  jobtest::Pts a = jobtest::Rectangle(10, 10, 50, 40);
  a.push_back(a.front());
  auto* l = f.Member(new Dw_Lines());
  l->init(static_cast<int>(a.size()), a.data());
  l->SetColor(1, false);
  l->build_draw();
  group->object_list().add(l);
  f.drawing.add_tail(group);
  group->build_draw();
  f.layers.m_vUsedLay.emplace_back(1, kLayerModeCut, true);
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.z_len);
    ctx.settings.z_len = c.z_len;
    ASSERT_EQ(BuildContinuousCutJob(ctx), 1);
    int clamps = 0;
    for (const jobtest::Op& o : jobtest::Ops(ctx.stream))
      if (o.op == static_cast<int>(JobOpcode::kClampDown)) ++clamps;
    EXPECT_EQ(clamps, c.strokes);
  }
}

}  // namespace
