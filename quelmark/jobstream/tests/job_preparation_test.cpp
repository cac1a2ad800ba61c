// The job frame, the table checks, the home point and the job information
// record.
#include <gtest/gtest.h>

#include <cstring>

#include "cadcore/entities/group.h"
#include "job_fixture.h"
#include "jobstream/preparation/job_preparation.h"

namespace {

std::int32_t Word(const _WORK_INFO_V0& info, int offset) {
  const auto bytes = info.ToBytes();
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);  // little-endian host
  return v;
}

class Preparation : public ::testing::Test {
 protected:
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

TEST_F(Preparation, RecordOfOneDrawing) {
  JobSettings& s = ctx.settings;
  s.feed_mode = 1;
  s.feed_length = 12.5;
  s.z_acc = 500;
  s.min_dis = 300;
  ctx.info->stopMode = 1;
  ctx.info->parkXUm = 5;
  ctx.info->objStartCorner = 4;  // the path-sort pane's, kept
  f.Polyline(jobtest::Rectangle(30, 40, 20, 10), 1);
  f.Polyline(jobtest::Rectangle(32, 42, 5, 5), 1);
  ASSERT_EQ(PrepareJob(ctx), 1);
  const struct {
    int offset;
    std::int32_t value;
  } want[] = {
      {4, 30000},  {8, 40000},   {12, 100},   {16, 0},      {20, 300},   {24, 100},
      {32, 0},     {40, 0},      {44, 30000}, {48, 40000},  {52, 20000}, {56, 10000},
      {60, 30000}, {64, 40000},  {68, 20000}, {72, 10000},  {76, 3000},  {80, 30000},
      {84, 1},     {88, 1},      {92, 20000}, {96, 10000},  {112, 0},    {116, 0},
      {120, 1},    {124, 12500}, {128, 5000}, {132, 300000}, {140, 0},   {144, 0},
      {148, 0},    {160, 4},     {164, 2},    {168, 0},     {172, 0},    {176, 0},
      {192, 0},
  };
  for (const auto& w : want) EXPECT_EQ(Word(*ctx.info, w.offset), w.value) << "offset " << w.offset;
  EXPECT_EQ(ctx.home.x(), 30);
  EXPECT_EQ(ctx.origin.y(), 40);
}

TEST_F(Preparation, ArrayOfCopies) {
  JobSettings& s = ctx.settings;
  s.array_cols = 3;
  s.array_rows = 2;
  s.array_col_spacing = 2;
  s.array_row_spacing = 2;
  ctx.preview_corner = 3;
  s.origin_corner = 3;  // start corner 3
  f.Polyline(jobtest::Rectangle(100, 100, 10, 5), 1);
  ASSERT_EQ(PrepareJob(ctx), 1);
  const _WORK_INFO_V0& i = *ctx.info;
  EXPECT_EQ(i.columnPitchUm, 12000);
  EXPECT_EQ(i.rowPitchUm, 7000);
  EXPECT_EQ(i.drawingWidthUm, 34000);
  EXPECT_EQ(i.drawingHeightUm, 12000);
  EXPECT_EQ(i.arrayColumns, 3);
  EXPECT_EQ(i.arrayRows, 2);
  EXPECT_EQ(i.startCorner, 3);
  // Corner 3: the array grows to the left and down from the drawing.
  EXPECT_NEAR(ctx.home.x(), 100 - 34 + 10, 1e-9);
  EXPECT_NEAR(ctx.home.y(), 100 - 12 + 5, 1e-9);
  EXPECT_EQ(i.drawingOriginXUm, 76000);
}

TEST_F(Preparation, StartCornerFromTheTableOriginAndThePreviewCorner) {
  const int want[4][4] = {{3, 1, 2, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}, {0, 2, 1, 3}};
  ctx.settings.array_cols = 2;
  f.Polyline(jobtest::Rectangle(500, 400, 10, 5), 1);
  for (int pos = 0; pos < 4; ++pos) {
    for (int r = 0; r < 4; ++r) {
      ctx.settings.origin_corner = pos;
      ctx.preview_corner = r;
      ASSERT_EQ(PrepareJob(ctx), 1);
      EXPECT_EQ(ctx.info->startCorner, want[pos][r]) << pos << " " << r;
    }
  }
}

// Before the array dialog ever set a preview corner, the array starts from
// the stored start corner by the same corner formulas, not from the
// previous job's home point.
TEST_F(Preparation, ArrayWithoutAPreviewCorner) {
  ctx.settings.array_cols = 2;
  ctx.settings.array_col_spacing = 1;
  ctx.preview_corner = -1;
  ctx.start_corner = 2;
  ctx.home = Gk_Pt(999, 999, 0);
  f.Polyline(jobtest::Rectangle(50, 60, 10, 5), 1);
  ASSERT_EQ(PrepareJob(ctx), 1);
  EXPECT_NEAR(ctx.home.x(), 50 - 21 + 10, 1e-9);
  EXPECT_NEAR(ctx.home.y(), 60, 1e-9);
  EXPECT_EQ(ctx.info->startCorner, 2);
}

TEST_F(Preparation, ArrayCornerLeavingTheTable) {
  ctx.settings.array_cols = 3;
  ctx.preview_corner = 0;  // POS 0: corner 3, to the left of the drawing
  f.Polyline(jobtest::Rectangle(5, 50, 10, 5), 1);
  EXPECT_EQ(PrepareJob(ctx), 0);
  EXPECT_EQ(ctx.messages.at(0).text_id, job_text::kBeyondWorkArea);
}

TEST_F(Preparation, TableEdges) {
  struct Case {
    double left, width;
    int start_mode;
    int message;  // 0: ready
  };
  const Case cases[] = {
      {-0.005, 10, 0, 0},
      {-0.02, 10, 0, job_text::kBeyondWorkArea},
      {990, 10.005, 0, 0},
      {990, 10.02, 0, job_text::kBeyondWorkArea},
      {40, 950, 2, 0},
  };
  ctx.settings.table_width = 1000;
  for (const Case& c : cases) {
    jobtest::JobFixture g;
    g.ctx.settings.table_width = 1000;
    g.ctx.info->startMode = c.start_mode;
    g.Polyline(jobtest::Rectangle(c.left, 10, c.width, 10), 1);
    const int ready = PrepareJob(g.ctx);
    SCOPED_TRACE(c.left);
    if (c.message == 0) {
      EXPECT_EQ(ready, 1);
      EXPECT_TRUE(g.ctx.messages.empty());
    } else {
      EXPECT_EQ(ready, 0);
      ASSERT_EQ(g.ctx.messages.size(), 1u);
      EXPECT_EQ(g.ctx.messages[0].text_id, c.message);
    }
  }
  // An array frame of 950 mm from 100 mm fits a 1000 mm table, unless the
  // job starts where the software puts it (start mode 2 counts the origin).
  for (int start_mode : {0, 2}) {
    jobtest::JobFixture g;
    g.ctx.settings.table_width = 1000;
    g.ctx.settings.array_cols = 2;
    g.ctx.settings.array_col_spacing = 10;
    g.ctx.preview_corner = 3;  // POS 0: corner 0, the array grows to the right
    g.ctx.info->startMode = start_mode;
    g.Polyline(jobtest::Rectangle(100, 10, 470, 10), 1);
    EXPECT_EQ(PrepareJob(g.ctx), start_mode == 0 ? 1 : 0);
    EXPECT_EQ(g.ctx.info->frameWidthUm, 950000);
    if (start_mode == 2) {
      EXPECT_EQ(g.ctx.messages.at(0).text_id, job_text::kBeyondMachineRange);
    }
  }
  // Too high for the table.
  jobtest::JobFixture g;
  g.ctx.settings.table_height = 800;
  g.Polyline(jobtest::Rectangle(0, 0, 10, 800.02), 1);
  EXPECT_EQ(PrepareJob(g.ctx), 0);
  EXPECT_EQ(g.ctx.messages.at(0).text_id, job_text::kBeyondMachineRange);
}

TEST_F(Preparation, RasterOverscan) {
  ctx.settings.dk_start_vel = 10;
  LayerInfo& l = f.Layer(6);
  l.BMPVEL = 100;
  l.BMPACC = 1000;
  l.SCANMODE = 0;
  l.SCANDIR = 0;
  auto* member = f.Member(new Dw_Lines());
  const jobtest::Pts pts = jobtest::Rectangle(100, 100, 20, 10);
  member->init(static_cast<int>(pts.size()), pts.data());
  member->build_draw();
  auto* group = new Dw_Group(member);
  group->build_draw();
  group->SetColor(6, false);
  f.Add(group, 6);
  std::vector<Dw_Drawable*> v = {group};
  Gk_Rect r;
  ASSERT_TRUE(ExtentsWithOverscanVector(ctx, v, r));
  // (100² − 10²) / (2 · 1000) = 4.95 mm on both sides of each row.
  EXPECT_NEAR(r.lt().x(), 100 - 4.95, 1e-9);
  EXPECT_NEAR(r.rb().x(), 120 + 4.95, 1e-9);
  EXPECT_NEAR(r.heigh(), 10, 1e-9);
  EXPECT_FALSE(ctx.has_raster);
  // Columns widen top and bottom.
  l.SCANDIR = 2;
  ASSERT_TRUE(ExtentsWithOverscanVector(ctx, v, r));
  EXPECT_NEAR(r.heigh(), 10 + 9.9, 1e-9);
  EXPECT_NEAR(r.width(), 20, 1e-9);
  // A job with raster content counts "all" entities and notes it.
  ASSERT_EQ(PrepareJob(ctx), 1);
  EXPECT_TRUE(ctx.has_raster);
  EXPECT_EQ(ctx.info->entityCount, 2147483647);
  EXPECT_NEAR(ctx.info->frameHeightUm, 19900, 1);
  ctx.keep_count = true;
  ASSERT_EQ(PrepareJob(ctx), 1);
  EXPECT_FALSE(ctx.keep_count);
  // Nothing to scan: the record shows one entity at least.
  jobtest::JobFixture empty;
  ASSERT_EQ(PrepareJob(empty.ctx), 1);
  EXPECT_EQ(empty.ctx.info->entityCount, 1);
}

TEST_F(Preparation, ScanDirections) {
  LayerInfo l;
  JobSettings s;
  struct Case {
    int scandir, sort_dir;
    bool x_dir, y_dir;
    int code;
  };
  const Case cases[] = {{2, 0, false, false, 3}, {2, 0, true, false, 2}, {0, 0, true, true, 1},
                        {4, 1, false, true, 0},  {4, 0, true, false, 1}, {4, 3, false, false, 3}};
  for (const Case& c : cases) {
    l.SCANDIR = c.scandir;
    s.sort_dir = c.sort_dir;
    s.x_dir = c.x_dir;
    s.y_dir = c.y_dir;
    EXPECT_EQ(ScanDirectionCode(l, s), c.code) << c.scandir << " " << c.sort_dir;
  }
}

TEST_F(Preparation, PenFrameCoversBothTools) {
  JobSettings& s = ctx.settings;
  s.pen = 1;
  s.pen_off_x = 30;
  s.pen_off_y = 10;
  f.Polyline(jobtest::Rectangle(100, 100, 10, 10), 1);
  f.Polyline(jobtest::Rectangle(200, 100, 10, 10), 2);
  bool cleared = false;
  ctx.clear_selection = [&] { cleared = true; };
  ASSERT_EQ(PrepareJob(ctx), 1);
  EXPECT_TRUE(cleared);
  // Layer 2 and its shift by −offset; the rest and its shift by +offset.
  EXPECT_NEAR(ctx.home.x(), 100, 1e-9);
  EXPECT_NEAR(ctx.home.y(), 90, 1e-9);
  EXPECT_EQ(ctx.info->frameWidthUm, 110000);
  EXPECT_EQ(ctx.info->frameHeightUm, 30000);
  EXPECT_EQ(ctx.info->redLaser, 0);
  s.pen = 0;
  s.red_laser2 = true;
  ASSERT_EQ(PrepareJob(ctx), 1);
  EXPECT_EQ(ctx.info->redLaser, 1);
  // A shifted tool that would leave the table is refused.
  s.pen_off_y = 150;  // layer 2's tool would stand below the table
  EXPECT_EQ(PrepareJob(ctx), 0);
  EXPECT_EQ(ctx.messages.at(0).text_id, job_text::kBeyondMachineRange);
}

}  // namespace
