// The dot-matrix job without a window: where the dots go, the bytes of the
// stream, the checks, the job record and the thumbnail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"
#include "machine/dotmatrix/dot_job.h"

namespace {

// Each int is cut to its low byte.
std::vector<std::uint8_t> Hex(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Head, layer select and the four powers of 30 %.
const std::vector<std::uint8_t> kHead = Hex({0x10, 0x00, 0, 0, 0, 0, 0x11, 0x00, 0x00, 0x12, 0x00,
                                             0x00, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01, 0x2C, 0x01});
const std::vector<std::uint8_t> kDot = Hex({0x1D, 0x13, 0x64, 0x00});  // 100 ms
const std::vector<std::uint8_t> kEnd = Hex({0x1E, 0x00});
// Start speed 10 mm/s, the travel head with the acceleration 1000 mm/s².
const std::vector<std::uint8_t> kTravelHead =
    Hex({0x14, 0x64, 0x00, 0x1E, 0x14, 0x64, 0x00, 0x15, 0xE8, 0x03});

// Counts every occurrence of part, overlapping ones included, since the search resumes one byte
// past each hit.
std::size_t CountOf(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& part) {
  std::size_t n = 0;
  for (auto it = bytes.begin();
       (it = std::search(it, bytes.end(), part.begin(), part.end())) != bytes.end(); ++it)
    ++n;
  return n;
}

// Three rows of four dots, 30 mm apart and listed row by row. Arrangement 1 reverses row 1. A
// positive row_offset shifts odd rows right and a negative one shifts even rows right, and either
// way the width grows from 90 to 100.
TEST(DotJob, DotsFollowTheArrangementAndTheOffsets) {
  struct Case {
    int arrangement;
    double row_offset;
    std::vector<double> row1_x;  // x of row 1, in firing order
    double row0_x0;
    double width;
  };
  const Case cases[] = {
      {0, 0.0, {0, 30, 60, 90}, 0, 90},
      {1, 0.0, {90, 60, 30, 0}, 0, 90},
      {0, 10.0, {10, 40, 70, 100}, 0, 100},
      {0, -10.0, {0, 30, 60, 90}, 10, 100},
  };
  for (const Case& c : cases) {
    DotGrid g;
    g.rows = 3;
    g.columns = 4;
    g.arrangement = c.arrangement;
    g.row_offset = c.row_offset;
    // Dots come in firing order, so indices 4 to 7 are row 1, which lies at y = 30.
    const std::vector<Gk_Pt> dots = DotPositions(g);
    ASSERT_EQ(dots.size(), 12u);
    for (int j = 0; j < 4; ++j) {
      EXPECT_DOUBLE_EQ(dots[4 + j].x(), c.row1_x[j]) << c.arrangement << " " << c.row_offset;
      EXPECT_DOUBLE_EQ(dots[4 + j].y(), 30.0);
    }
    EXPECT_DOUBLE_EQ(dots[0].x(), c.row0_x0);
    EXPECT_DOUBLE_EQ(g.Width(), c.width);
  }
  DotGrid staggered;
  staggered.rows = 2;
  staggered.columns = 2;
  staggered.column_offset = -5.0;
  const std::vector<Gk_Pt> dots = DotPositions(staggered);
  EXPECT_DOUBLE_EQ(dots[0].y(), 5.0) << "even columns move up";
  EXPECT_DOUBLE_EQ(dots[1].y(), 0.0);
  // One row spacing of 30 plus the 5 mm stagger gives 35.
  EXPECT_DOUBLE_EQ(staggered.Height(), 35.0);
}

TEST(DotJob, StreamBytesOfSmallGrids) {
  JobContext ctx;
  ctx.settings.start_vel = 10.0;
  DotGrid g;
  g.rows = 1;
  g.columns = 2;
  g.speed = 100.0;  // reached after 4.95 mm, braking 4.95 mm before the next dot
  // Two dots 30 mm apart with start speed 10, travel speed 100 and acceleration 1000 mm/s²: (100²
  // − 10²) / (2 × 1000) = 4.95 mm to speed up, as much to brake, and 20.1 mm at full speed.
  ASSERT_TRUE(BuildDotStream(ctx, g));
  // A single travel, opened by the travel head, sits between the two dots. The job ends after the
  // second dot.
  EXPECT_EQ(ctx.stream.bytes(),
            Cat({kHead, kDot, kTravelHead,
                 Hex({0x16, 0xE8, 0x03, 0x1A, 0xDA, 0x61, 0x16, 0x64, 0x00, 0x1A, 0x56, 0x13}),
                 kDot, kEnd}));

  // A travel speed that is the start speed leaves the planner nothing to
  // shape: each travel is one move at the start speed.
  g.rows = 2;
  g.speed = 10.0;
  // The same ctx is reused, and the expected bytes begin with the head again, so BuildDotStream
  // starts its stream afresh.
  ASSERT_TRUE(BuildDotStream(ctx, g));
  const auto across = Hex({0x16, 0x64, 0x00, 0x1A, 0x30, 0x75});
  const auto back = Hex({0x16, 0x64, 0x00, 0x18, 0xD0, 0x8A, 0x30, 0x75});
  // Four dots give three travels. The two along a row are the same bytes, and the one to the next
  // row differs.
  EXPECT_EQ(ctx.stream.bytes(), Cat({kHead, kDot, kTravelHead, across, kDot, kTravelHead, back,
                                     kDot, kTravelHead, across, kDot, kEnd}));
}

// The stream walks the dots in the order DotPositions gives them, with the
// travel before every dot but the first, and leaves the head on the last.
TEST(DotJob, StreamVisitsTheDotsInFiringOrder) {
  struct Case {
    const char* what;
    int arrangement, rows, columns;
    double row_offset, column_offset;
  };
  const Case cases[] = {
      {"S-shape, odd rows pushed right, even columns up", 1, 3, 4, 10.0, -5.0},
      {"left to right, even rows pushed right, odd columns down", 0, 4, 3, -10.0, 7.0},
      {"one row", 1, 1, 5, 0.0, 0.0},
      {"one dot", 0, 1, 1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    DotGrid g;
    g.arrangement = c.arrangement;
    g.rows = c.rows;
    g.columns = c.columns;
    g.row_offset = c.row_offset;
    g.column_offset = c.column_offset;
    JobContext ctx;
    ctx.settings.start_vel = 10.0;
    ASSERT_TRUE(BuildDotStream(ctx, g)) << c.what;

    // The reference job is written step by step with the same writers and EmitDotTravel, so it
    // must match BuildDotStream byte for byte.
    JobContext by_hand;
    by_hand.settings.start_vel = 10.0;
    JobStream& out = by_hand.stream;
    out.WriteJobHead();
    out.WriteLayerSelect(0, 0);
    out.WriteLayerValues(0.0, g.power, g.power, g.power, g.power);
    const std::vector<Gk_Pt> dots = DotPositions(g);
    for (std::size_t k = 0; k < dots.size(); ++k) {
      // No travel before the first dot. Each later travel is preceded by the start speed of 10.
      if (k > 0) {
        out.Write(JobOpcode::kStartSpeed, {10.0});
        EmitDotTravel(by_hand, dots[k - 1], dots[k], g);
      }
      out.WriteLaser(1, true);
      out.WriteDwell(static_cast<double>(g.laser_time));
    }
    // Laser off and the end come only after the last dwell.
    out.WriteLaser(1, false);
    out.WriteEnd();
    EXPECT_EQ(ctx.stream.bytes(), out.bytes()) << c.what;
    // The context's position ends on the last dot.
    EXPECT_DOUBLE_EQ(ctx.position.x(), dots.back().x()) << c.what;
    EXPECT_DOUBLE_EQ(ctx.position.y(), dots.back().y()) << c.what;
  }
}

TEST(DotJob, DefaultGridGivesTwentyFiveDotsAndTheRecord) {
  JobContext ctx;
  ctx.settings.start_vel = 10.0;
  // r is the context's own record, so the leftovers set here are the ones that BuildDotStream and
  // FillDotJobInfo meet.
  _WORK_INFO_V0& r = *ctx.info;
  // What a drawing job left behind must not reach the dot job.
  r.continuousCut = 1;
  r.countStyle = 2;
  r.feedMode = 255;
  r.feedLengthUm = 5000;
  r.redLaser = 1;
  // Expected to stay 77: FillDotJobInfo leaves this reserved field as it is.
  r.reserved196[0] = 77;
  DotGrid g;
  ASSERT_TRUE(BuildDotStream(ctx, g));
  // The default 5 × 5 grid has 25 dots, with a travel before every dot but the first.
  EXPECT_EQ(CountOf(ctx.stream.bytes(), kDot), 25u);
  EXPECT_EQ(CountOf(ctx.stream.bytes(), kTravelHead), 24u);
  // 12.9 s is stored as 12, with the fraction dropped, and 35000 becomes headDistanceUm. The 120
  // mm sides give 120000 µm.
  FillDotJobInfo(r, g, 12.9, 35000);
  const std::int32_t expected[][2] = {
      {r.startMode, 0},        {r.speedRatio, 100},      {r.maxPowerX10, 300},
      {r.minPowerX10, 100},    {r.totalCount, 1},        {r.estimatedSeconds, 12},
      {r.drawingWidthUm, 120000}, {r.drawingHeightUm, 120000}, {r.frameWidthUm, 120000},
      {r.frameHeightUm, 120000},  {r.travelSpeedX10, 3000},    {r.travelAccX10, 10000},
      {r.arrayColumns, 1},     {r.arrayRows, 1},         {r.stopMode, 0},
      {r.zAccX10, 10},         {r.headDistanceUm, 35000}, {r.headMode, 0},
      {r.entityCount, 1},      {r.continuousCut, 0},     {r.countStyle, 0},
      {r.feedMode, 0},         {r.feedLengthUm, 0},      {r.redLaser, 0},
      {r.reserved196[0], 77},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(expected[i][0], expected[i][1]) << "row " << i;
}

TEST(DotJob, ChecksRefuseWhatTheTableOrTheStreamCannotTake) {
  struct Case {
    const char* what;
    void (*change)(DotGrid&);
    int text;
  };
  // The checks below use a 1000 × 800 table. Five default columns have four gaps, so 250 × 4 =
  // 1000 fits exactly while 250.0025 × 4 = 1000.01 does not, and 200.01 × 4 = 800.04 exceeds the
  // height.
  const Case cases[] = {
      {"defaults", [](DotGrid&) {}, 0},
      {"exactly the table width", [](DotGrid& g) { g.column_spacing = 250.0; }, 0},
      {"0.01 mm past the table", [](DotGrid& g) { g.column_spacing = 250.0025; },
       dot_text::kOutsideTable},
      {"past the table height", [](DotGrid& g) { g.row_spacing = 200.01; },
       dot_text::kOutsideTable},
      {"no rows", [](DotGrid& g) { g.rows = 0; }, dot_text::kOutsideTable},
      {"negative spacing", [](DotGrid& g) { g.column_spacing = -1.0; }, dot_text::kOutsideTable},
      {"negative speed", [](DotGrid& g) { g.speed = -1.0; }, dot_text::kBadInput},
      {"laser time 70000", [](DotGrid& g) { g.laser_time = 70000; }, dot_text::kBadInput},
      {"acceleration past 16 bits", [](DotGrid& g) { g.acceleration = 65536.0; },
       dot_text::kBadInput},
      {"offset past 32 bits", [](DotGrid& g) { g.row_offset = 3e6; }, dot_text::kBadInput},
      {"stream past 32 bits", [](DotGrid& g) { g.rows = g.columns = 20000; g.row_spacing = g.column_spacing = 0; },
       dot_text::kBadInput},
  };
  for (const Case& c : cases) {
    DotGrid g;
    c.change(g);
    // A laser time of 70000 and an acceleration of 65536 exceed 65535. 20000 × 20000 dots at zero
    // spacing stay on the table, so they are refused only for the stream's size.
    EXPECT_EQ(CheckDotGrid(g, 1000.0, 800.0, 10.0), c.text) << c.what;
  }
}

bool Bit(const JobThumbnail& t, int x, int y) {
  // One bit per pixel, rows packed without padding, most significant bit first: for example, pixel
  // (9, 0) is bit 6 of byte 1.
  const int n = y * t.width + x;
  return (t.bits[static_cast<std::size_t>(n / 8)] >> (7 - n % 8)) & 1;
}

TEST(DotJob, ThumbnailFitsTheGridAndDrawsOneDotInTheCentre) {
  JobThumbnail t;
  _WORK_INFO_V0 r;
  DotGrid one;
  one.rows = one.columns = 1;
  FillDotJobInfo(r, one, 0.0, 0);
  // A panel class the sizes do not know gets the middle size.
  ASSERT_TRUE(MakeDotThumbnail(one, r, 7, t));
  ASSERT_EQ(t.width, 288);
  ASSERT_EQ(t.height, 216);
  int set = 0;
  int sx = 0;
  int sy = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (Bit(t, x, y)) ++set, sx += x, sy += y;
  ASSERT_GT(set, 0);
  // The set pixels of the lone dot must average to within 3 px of the centre (144, 108).
  EXPECT_NEAR(static_cast<double>(sx) / set, 144.0, 3.0);
  EXPECT_NEAR(static_cast<double>(sy) / set, 108.0, 3.0);

  DotGrid grid;  // 5 × 5 over 120 mm: dots reach the picture's edges
  FillDotJobInfo(r, grid, 0.0, 0);
  ASSERT_TRUE(MakeDotThumbnail(grid, r, 0, t));
  // Panel class 0 gives a width of 184 pixels.
  ASSERT_EQ(t.width, 184);
  int left = t.width;
  int right = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (Bit(t, x, y)) left = std::min(left, x), right = std::max(right, x);
  // The outermost dots reach within 16 px of each side: 184 − 1 − 167 = 16.
  EXPECT_LE(left, 16);
  EXPECT_GE(right, 167);
}

}  // namespace
