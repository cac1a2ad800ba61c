// The time estimate's walk over a stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "jobstream/estimate/job_estimate.h"
#include "jobstream/language/job_stream.h"
#include "motionlink/controller_records.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Sum {
  double time = 0.0;
  double on = 0.0;
  double off = 0.0;
};

Sum Walk(const Bytes& b, JobEstimateInputs in = {}) {
  Sum s;
  s.time = EstimateJob(b, in, s.on, s.off);
  return s;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 20 (start 5 mm/s), 22 (100 mm/s), 21 (1000 mm/s²)
const Bytes kSpeeds = {20, 50, 0, 22, 0xE8, 0x03, 21, 0xE8, 0x03};
// X move of 10 mm (26, 10000 µm)
const Bytes kMove10 = {26, 0x10, 0x27};
// An S-curve phase: '5' path start 5 mm/s, '9' start acceleration 150 mm/s².
const Bytes kPhase = {53, 0x88, 0x13, 0, 0, 57, 0xF0, 0x49, 0x02, 0};

TEST(JobEstimate, MoveTimeIsRampThenCruise) {
  // Ramp 5 → 100 at 1000: 0.095 s over 4.9875 mm, then 5.0125 mm at 100.
  EXPECT_NEAR(EstimateMoveTime(5, 100, 1000, 10, 0), 0.095 + 5.0125 / 100, 1e-12);
  // A move shorter than its ramp counts the shortfall as cruised.
  EXPECT_NEAR(EstimateMoveTime(5, 100, 1000, 1, 0), 0.095 + 3.9875 / 100, 1e-12);
  EXPECT_EQ(EstimateMoveTime(5, 100, 0, 10, 0), 0.0);     // no acceleration
  EXPECT_EQ(EstimateMoveTime(5, 100, 1000, 0, 0), 0.0);   // no move
  EXPECT_NEAR(EstimateMoveTime(5, 0.001, 1000, 3, 4), 4.999 / 1000, 1e-12);  // ramp only
}

TEST(JobEstimate, WalkCases) {
  const double one = 0.095 + 5.0125 / 100;
  // The second move starts at the first one's speed: no ramp.
  const double two = one + 10.0 / 100;
  struct Case {
    const char* what;
    Bytes bytes;
    JobEstimateInputs in;
    double time, on, off;
  };
  const Case cases[] = {
      {"empty", {}, {}, 0, 0, 0},
      {"empty with the planner total", {}, {0, true, 2.5}, 2.5, 0, 0},
      {"a leading 0 is walked past", Cat({{0}, kSpeeds, kMove10}), {}, one, 0, 10},
      {"an unknown opcode stops", Cat({kSpeeds, kMove10, {5}, kMove10}), {}, one, 0, 10},
      {"moves before 21 add length only", Cat({kMove10, kSpeeds, kMove10}), {}, one, 0, 20},
      {"laser 1 on", Cat({kSpeeds, {29}, kMove10, {30}, kMove10}), {}, two, 10, 10},
      {"both lasers count twice", Cat({kSpeeds, {29, 31}, kMove10}), {}, one, 20, 0},
      {"dwell", {19, 0xF4, 0x01}, {}, 0.5, 0, 0},
      {"feed clamps wait ZTIME", {65, 0, 0, 66, 0, 0}, {250, false, 0}, 0.5, 0, 0},
      {"S-curve vector moves are timed by the planner", Cat({kSpeeds, kMove10}), {0, true, 1.0},
       1.0, 0, 10},
      {"S-curve raster layer moves are timed", Cat({{17, 0, 1}, kSpeeds, kMove10}), {0, true, 1.0},
       1.0 + one, 0, 10},
      {"S-curve travels in a raster layer are the planner's",
       Cat({{17, 0, 1}, kSpeeds, kMove10, kPhase, kMove10, {22, 0xE8, 0x03}, kMove10}),
       {0, true, 1.0}, 1.0 + one + 10.0 / 100, 0, 30},
      {"the older road times its travels", Cat({{17, 0, 1}, kSpeeds, kPhase, kMove10}), {}, one, 0,
       10},
      {"an operand past the end stops", Cat({kSpeeds, {26, 0x10}}), {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sum s = Walk(c.bytes, c.in);
    EXPECT_NEAR(s.time, c.time, 1e-9);
    EXPECT_NEAR(s.on, c.on, 1e-9);
    EXPECT_NEAR(s.off, c.off, 1e-9);
  }
}

TEST(JobEstimate, AccelerationIsReadUnsigned) {
  // 21 with 0xFFFF is 65535 mm/s², not −1: the ramp 0 → 100 takes 100/65535 s.
  const Bytes b = {22, 0xE8, 0x03, 21, 0xFF, 0xFF, 26, 0x10, 0x27};
  const double ramp = 100.0 / 65535.0;
  const double cruise = std::fabs(10.0 - 100.0 * 100.0 / (2 * 65535.0)) / 100.0;
  EXPECT_NEAR(Walk(b).time, ramp + cruise, 1e-12);
}

TEST(JobEstimate, ZMovesUseTheirOwnSpeeds) {
  // 35 start 5, 36 acc 500, 37 speed 100, then a Z move of 10 mm.
  const Bytes b = {35, 50, 0, 36, 0x88, 0x13, 37, 0xE8, 0x03, 34, 0x10, 0x27};
  EXPECT_NEAR(Walk(b).time, EstimateMoveTime(5, 100, 500, 10, 0), 1e-12);
}

}  // namespace

// The whole job runs the stream once per cell of the record's machining
// array; counts below 1 are one cell.
TEST(JobEstimate, TheWholeJobCountsEveryCellOfTheArray) {
  struct Case {
    std::int32_t columns, rows;
    double cells;
  } const cases[] = {{1, 1, 1}, {0, 0, 1}, {3, 2, 6}, {-2, 4, 4}, {1000, 1000, 1e6}};
  for (const Case& c : cases) {
    _WORK_INFO_V0 record;
    record.arrayColumns = c.columns;
    record.arrayRows = c.rows;
    const JobEstimateTotals whole = WholeJobEstimate(record, {64.0, 160.0, 25.5});
    EXPECT_DOUBLE_EQ(whole.seconds, 64.0 * c.cells) << c.columns << " x " << c.rows;
    EXPECT_DOUBLE_EQ(whole.laser_on, 160.0 * c.cells) << c.columns << " x " << c.rows;
    EXPECT_DOUBLE_EQ(whole.travel, 25.5 * c.cells) << c.columns << " x " << c.rows;
  }
}
