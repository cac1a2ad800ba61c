// Move encoding: forms, sign boundaries, carried remainders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "job_decoder.h"
#include "jobstream/language/job_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct MoveCase {
  const char* name;
  std::vector<std::pair<double, double>> moves;  // mm, from zero remainders
  // The whole stream after every move of the case in order; empty when no move writes bytes.
  Bytes expected;
};

Bytes Le32(std::uint8_t op, std::int32_t a) {
  // Opcode, then the value little-endian; casting to unsigned keeps the two's-complement bits, so
  // −1 gives FF FF FF FF.
  const auto u = static_cast<std::uint32_t>(a);
  return {op, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

Bytes Le16(std::uint8_t op, std::int16_t a) {
  // Le32's two-byte form: −126 becomes 0xFF82, written 82 FF.
  const auto u = static_cast<std::uint16_t>(a);
  return {op, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)};
}

TEST(JobMoveXY, FormsAndBoundaries) {
  // The both-axes 32-bit form is built by hand: opcode 23 with X = 100 µm, then Y's four bytes
  // with Le32's opcode byte skipped.
  Bytes xy32 = Le32(23, 100);
  const Bytes y40000 = Le32(0, 40000);
  xy32.insert(xy32.end(), y40000.begin() + 1, y40000.end());
  // Sizes in µm: the 8-bit forms hold ±125, the 16-bit forms ±32766 and the 32-bit forms the whole
  // int32 range, each limit placed next to the first value that needs the wider form; by form, 46,
  // 47 and 45 serve X, Y and both in 8 bits, 26, 28 and 24 in 16 bits, and 25, 27 and 23 in 32
  // bits.
  const MoveCase cases[] = {
      {"three sub-unit steps", {{0.0004, 0}, {0.0004, 0}, {0.0004, 0}}, {46, 1}},
      {"three negative sub-unit steps", {{-0.0004, 0}, {-0.0004, 0}, {-0.0004, 0}}, {46, 0xFF}},
      {"8-bit X limit", {{0.125, 0}}, {46, 125}},
      {"16-bit X above it", {{0.126, 0}}, {26, 0x7E, 0x00}},
      {"negative 8-bit limit", {{-0.125, 0}}, {46, 0x83}},
      {"negative 16-bit above it", {{-0.126, 0}}, Le16(26, -126)},
      {"16-bit X limit", {{32.766, 0}}, Le16(26, 32766)},
      {"32-bit X above it", {{32.767, 0}}, Le32(25, 32767)},
      {"negative 16-bit limit", {{-32.766, 0}}, Le16(26, -32766)},
      {"negative 32-bit above it", {{-32.767, 0}}, Le32(25, -32767)},
      {"Y only, 8-bit", {{0, 0.05}}, {47, 50}},
      {"Y only, 16-bit", {{0, -0.126}}, Le16(28, -126)},
      {"Y only, 32-bit", {{0, -40}}, Le32(27, -40000)},
      {"both axes share the 8-bit form", {{0.125, -0.125}}, {45, 125, 0x83}},
      {"one wide axis widens both", {{0.126, 0.001}}, {24, 126, 0, 1, 0}},
      {"40 mm makes both 32-bit", {{0.1, 40}}, xy32},
      {"largest 32-bit move", {{2147483.647, 0}}, Le32(25, 2147483647)},
      {"smallest 32-bit move", {{-2147483.648, 0}}, Le32(25, std::numeric_limits<int>::min())},
      {"a null move emits nothing", {{0, 0}, {0.0001, -0.0001}}, {}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stream per case, so each starts from zero remainders; ix and iy are reset before
    // every move.
    JobStream s;
    for (auto [dx, dy] : c.moves) {
      int ix = 0, iy = 0;
      ASSERT_TRUE(s.EmitMoveXY(dx, dy, ix, iy, true)) << s.error();
    }
    EXPECT_EQ(s.bytes(), c.expected);
    jobtest::ExpectDecodes(s);
  }
}

TEST(JobMoveXY, RemaindersCarrySubUnitSteps) {
  JobStream s;
  // The −7 shows the outputs are overwritten with this call's steps, not added to.
  int ix = -7, iy = -7;
  ASSERT_TRUE(s.EmitMoveXY(0.0004, -0.0004, ix, iy, true));
  EXPECT_EQ(ix, 0);
  EXPECT_EQ(iy, 0);
  // 0.4 + 0.4 = 0.8 µm is still under the threshold, so nothing is written.
  ASSERT_TRUE(s.EmitMoveXY(0.0004, -0.0004, ix, iy, true));
  EXPECT_TRUE(s.empty());
  // The third step makes 1.2 µm: one unit goes out on each axis and 0.2 stays behind, as the
  // remainder checks below show.
  ASSERT_TRUE(s.EmitMoveXY(0.0004, -0.0004, ix, iy, true));
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(iy, -1);
  EXPECT_EQ(s.bytes(), (Bytes{45, 1, 0xFF}));
  EXPECT_NEAR(s.remainder_x(), 0.2, 1e-9);
  EXPECT_NEAR(s.remainder_y(), -0.2, 1e-9);

  // The thresholds are ±0.999, not ±1: 0.9995 µm already counts as one.
  JobStream t;
  // X reaches 0.9995 and is emitted; Y at 0.9985 stays under 0.999 and is carried.
  ASSERT_TRUE(t.EmitMoveXY(0.0009995, 0.0009985, ix, iy, true));
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(iy, 0);
  EXPECT_EQ(t.bytes(), (Bytes{46, 1}));

  t.ResetXYRemainders();
  EXPECT_EQ(t.remainder_x(), 0.0);
  EXPECT_EQ(t.remainder_y(), 0.0);
}

TEST(JobMoveXY, MovesThatCannotBeEncodedFailTheStream) {
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and the infinities fail, and so do values past int32 in µm: 2147483.648 mm is one above
  // INT32_MAX and −2147483.649 one below INT32_MIN.
  const std::pair<double, double> bad[] = {{std::nan(""), 0}, {0, inf},          {-inf, 1},
                                           {2147483.648, 0},  {0, -2147483.649}, {1e300, 0}};
  for (auto [dx, dy] : bad) {
    SCOPED_TRACE(testing::Message() << dx << ", " << dy);
    JobStream s;
    int ix = 0, iy = 0;
    // 0.3 and 0.6 µm stay as remainders, so the checks below see that a failing move leaves
    // nonzero remainders untouched.
    ASSERT_TRUE(s.EmitMoveXY(0.0003, 0.0006, ix, iy, true));
    const double rx = s.remainder_x(), ry = s.remainder_y();
    // 42 marks the outputs, to show a failing call does not write them.
    ix = iy = 42;
    EXPECT_FALSE(s.EmitMoveXY(dx, dy, ix, iy, true));
    EXPECT_TRUE(s.failed());
    EXPECT_NE(s.error().find("XY move"), std::string::npos) << s.error();
    // Nothing changed: no bytes, remainders and outputs as before.
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.remainder_x(), rx);
    EXPECT_EQ(s.remainder_y(), ry);
    EXPECT_EQ(ix, 42);
    // The failure sticks until the stream is cleared.
    EXPECT_FALSE(s.EmitMoveXY(1, 1, ix, iy, true));
    EXPECT_TRUE(s.empty());
    // Clear is what lifts the failure; the same move then succeeds.
    s.Clear();
    EXPECT_TRUE(s.EmitMoveXY(1, 1, ix, iy, true));
  }
}

TEST(JobMoveZ, FormsAndSingleCorrection) {
  JobStream s;
  int iz = 0;
  ASSERT_TRUE(s.EmitMoveZ(0.0005, iz, true));
  EXPECT_EQ(iz, 0);
  EXPECT_TRUE(s.empty());
  ASSERT_TRUE(s.EmitMoveZ(0.0005, iz, true));  // the remainder reaches 1.0
  EXPECT_EQ(iz, 1);
  EXPECT_EQ(s.bytes(), Le16(34, 1));
  EXPECT_NEAR(s.remainder_z(), 0.0, 1e-12);

  // Downwards the threshold is strict: −1.0 stays a remainder.
  JobStream down;
  ASSERT_TRUE(down.EmitMoveZ(-0.0005, iz, true));
  ASSERT_TRUE(down.EmitMoveZ(-0.0005, iz, true));
  EXPECT_EQ(iz, 0);
  EXPECT_TRUE(down.empty());
  EXPECT_NEAR(down.remainder_z(), -1.0, 1e-12);
  // −0.5 − 0.5 = −1.0 is not past −1, so it is kept; this third step makes −1.5, one unit out and
  // −0.5 kept.
  ASSERT_TRUE(down.EmitMoveZ(-0.0005, iz, true));
  EXPECT_EQ(iz, -1);
  EXPECT_EQ(down.bytes(), Le16(34, -1));

  // Z has no 8-bit form: 0.05 mm comes out as opcode 34 with 16 bits; 32766 is the 16-bit limit as
  // on X and Y, and −32767 already takes 33's 32-bit form.
  const std::pair<double, Bytes> forms[] = {
      {40.0, Le32(33, 40000)},     {-40.0, Le32(33, -40000)}, {32.766, Le16(34, 32766)},
      {-32.767, Le32(33, -32767)}, {0.05, Le16(34, 50)},      {0.0, {}},
  };
  for (const auto& [dz, bytes] : forms) {
    SCOPED_TRACE(dz);
    JobStream z;
    ASSERT_TRUE(z.EmitMoveZ(dz, iz, true));
    EXPECT_EQ(z.bytes(), bytes);
    jobtest::ExpectDecodes(z);
  }

  JobStream bad;
  // The NaN fails the stream; the 3e6 mm move after it, with output off, returns false as well,
  // and the Z remainder stays 0.
  EXPECT_FALSE(bad.EmitMoveZ(std::nan(""), iz, true));
  EXPECT_FALSE(bad.EmitMoveZ(3e6, iz, false));
  EXPECT_TRUE(bad.failed());
  EXPECT_NE(bad.error().find("Z move"), std::string::npos);
  EXPECT_EQ(bad.remainder_z(), 0.0);
}

TEST(JobMoveRemainders, SettersTakeFractionsOnly) {
  JobStream s;
  // Values such as 0.5, −0.999 and −1.0 are taken; 1.5, NaN and −1e9 are refused, each leaving the
  // value set before it, as the checks after show.
  EXPECT_TRUE(s.SetRemainderX(0.5));
  EXPECT_TRUE(s.SetRemainderY(-0.999));
  EXPECT_TRUE(s.SetRemainderZ(-1.0));
  EXPECT_FALSE(s.SetRemainderX(1.5));
  EXPECT_FALSE(s.SetRemainderY(std::nan("")));
  EXPECT_FALSE(s.SetRemainderZ(-1e9));
  EXPECT_EQ(s.remainder_x(), 0.5);
  EXPECT_EQ(s.remainder_y(), -0.999);
  EXPECT_EQ(s.remainder_z(), -1.0);
  // Clear keeps the remainders: Z is carried from job to job.
  s.Clear();
  EXPECT_EQ(s.remainder_z(), -1.0);
}

// A step of a random walk: mostly short moves, some below a micrometre, some
// long enough for the 32-bit form, on one axis or both.
double RandomStep(std::mt19937_64& rng) {
  // The ten kinds are equally likely: 10% zero, 20% within ±0.002 mm (often under a micrometre),
  // 30% within ±0.2 mm, 20% within ±30 mm (still 16-bit), 10% within ±40 mm (past 32.766 needs 32
  // bits) and 10% within ±3000 mm.
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  switch (kind(rng)) {
    case 0:
      return 0.0;
    case 1:
    case 2:
      return unit(rng) * 0.002;
    case 3:
    case 4:
    case 5:
      return unit(rng) * 0.2;
    case 6:
    case 7:
      return unit(rng) * 30.0;
    case 8:
      return unit(rng) * 40.0;
    default:
      return unit(rng) * 3000.0;
  }
}

TEST(JobMoveRandomWalk, EmittedSumsFollowTheTrueSums) {
  // A fixed seed makes every run the same walk, and the seed is printed with any failing step.
  constexpr std::uint64_t kSeed = 20240611;
  std::mt19937_64 rng(kSeed);
  JobStream s;
  s.Reserve(1 << 20);
  // long double keeps the true sums accurate enough to compare to the micrometre at every step.
  long double true_x = 0, true_y = 0, true_z = 0;
  std::int64_t sum_x = 0, sum_y = 0, sum_z = 0;
  for (int step = 0; step < 100000; ++step) {
    const double dx = RandomStep(rng), dy = RandomStep(rng);
    int ix = 0, iy = 0;
    ASSERT_TRUE(s.EmitMoveXY(dx, dy, ix, iy, true)) << s.error();
    true_x += dx, true_y += dy;
    sum_x += ix, sum_y += iy;
    // A Z move comes every tenth step, a tenth the size of an XY step.
    if (step % 10 == 0) {
      const double dz = RandomStep(rng) / 10;
      int iz = 0;
      ASSERT_TRUE(s.EmitMoveZ(dz, iz, true)) << s.error();
      true_z += dz;
      sum_z += iz;
    }
    const auto off = [](std::int64_t emitted, long double truth) {
      // llround(truth × 1000) is the true position in µm; staying within 1 of it at every step
      // shows the carried remainders keep the rounding error from growing.
      return std::llabs(emitted - std::llround(truth * 1000.0L));
    };
    ASSERT_LE(off(sum_x, true_x), 1) << "seed " << kSeed << " step " << step;
    ASSERT_LE(off(sum_y, true_y), 1) << "seed " << kSeed << " step " << step;
    ASSERT_LE(off(sum_z, true_z), 1) << "seed " << kSeed << " step " << step;
  }
  // What was emitted is what the encoder returned.
  const jobtest::MoveTotals totals = jobtest::SumMoves(jobtest::ExpectDecodes(s));
  EXPECT_EQ(totals.x, sum_x);
  EXPECT_EQ(totals.y, sum_y);
  EXPECT_EQ(totals.z, sum_z);
}

TEST(JobMoveRandomWalk, ConvertingWithoutOutputChangesRemaindersAlike) {
  std::mt19937_64 rng(77);
  // The same seeded steps go through two streams, one writing and one not.
  JobStream on, off;
  for (int step = 0; step < 20000; ++step) {
    const double dx = RandomStep(rng), dy = RandomStep(rng), dz = RandomStep(rng) / 100;
    // The non-writing side's outputs start at 1, so equal values show they are set even without
    // output.
    int ax = 0, ay = 0, az = 0, bx = 1, by = 1, bz = 1;
    ASSERT_TRUE(on.EmitMoveXY(dx, dy, ax, ay, true));
    ASSERT_TRUE(off.EmitMoveXY(dx, dy, bx, by, false));
    ASSERT_TRUE(on.EmitMoveZ(dz, az, true));
    ASSERT_TRUE(off.EmitMoveZ(dz, bz, false));
    ASSERT_EQ(ax, bx) << "step " << step;
    ASSERT_EQ(ay, by) << "step " << step;
    ASSERT_EQ(az, bz) << "step " << step;
    ASSERT_EQ(on.remainder_x(), off.remainder_x()) << "step " << step;
    ASSERT_EQ(on.remainder_y(), off.remainder_y()) << "step " << step;
    ASSERT_EQ(on.remainder_z(), off.remainder_z()) << "step " << step;
  }
  // With output off nothing is written, yet its steps and remainders matched the writing stream
  // throughout.
  EXPECT_TRUE(off.empty());
  EXPECT_FALSE(on.empty());
  jobtest::ExpectDecodes(on);
}

}  // namespace
