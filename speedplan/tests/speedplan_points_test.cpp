// The compact list of preprocessed points.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "speedplan/path/speedplan_points.h"

namespace {

// Every field of a record, bit for bit.
std::array<std::uint64_t, 21> Fields(const MyPoint& p) {
  const auto d = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const auto i = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); };
  return {p.bReserved,    p.bSpeedMin,    p.bCut,       i(p.nRamp),    i(p.nStyle), i(p.nPos),
          i(p.nReserved), i(p.nEnd),      i(p.nRun),    i(p.nCounted), d(p.x),      d(p.y),
          d(p.dAngle),    d(p.dVel),      d(p.dMaxVel), d(p.dRadius),  d(p.dAcc),   d(p.dLen),
          d(p.dPeakAcc),  d(p.dBoundVel), d(p.dTime)};
}

// Full records of every point of a compact list.
std::vector<MyPoint> Records(const SpeedplanPoints& list) {
  std::vector<MyPoint> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
  return out;
}

testing::AssertionResult SameRecords(const std::vector<MyPoint>& want,
                                     const std::vector<MyPoint>& got) {
  if (want.size() != got.size())
    return testing::AssertionFailure() << want.size() << " records against " << got.size();
  for (std::size_t k = 0; k < want.size(); ++k) {
    const auto a = Fields(want[k]), b = Fields(got[k]);
    for (std::size_t f = 0; f < a.size(); ++f) {
      if (a[f] != b[f])
        return testing::AssertionFailure() << "record " << k << " differs in field " << f + 1;
    }
  }
  return testing::AssertionSuccess();
}

TEST(SpeedplanPoints, KeepsWhatARecordVectorKeeps) {
  // Random edits of the kinds the preprocessings make, mirrored on a vector
  // of records. Few distinct values, so that neighbours share their limits
  // and edits split and join them; 0 and −0 count as different values.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> pick(0, 99);
    const double speeds[] = {5.0, 0.0, -0.0, 100.0, 37.25};
    const auto draw = [&] {
      MyPoint p;
      p.x = pick(rng) * 0.5;
      p.y = -pick(rng) * 0.25;
      p.dVel = speeds[pick(rng) % 5];
      p.dMaxVel = pick(rng) < 80 ? 100.0 : 200.0;
      p.dAcc = pick(rng) < 80 ? 1000.0 : 2000.0;
      p.dAngle = pick(rng) < 70 ? 0.0 : speeds[pick(rng) % 5];
      p.dRadius = pick(rng) < 70 ? 0.0 : 2.6;
      p.nStyle = pick(rng) < 80 ? -1 : 4;
      p.nPos = pick(rng) % 5 - 1;
      p.nEnd = pick(rng) % 3 - 1;
      p.bCut = static_cast<std::uint8_t>(pick(rng) < 90);
      return p;
    };
    std::vector<MyPoint> want;
    SpeedplanPoints list;
    for (int step = 0; step < 400; ++step) {
      const int op = pick(rng);
      std::string what;
      if (op < 55 || want.empty()) {
        what = "push_back";
        MyPoint p = draw();
        if (!want.empty() && pick(rng) < 50) {  // the same limits as the last point
          const double x = p.x;
          p = want.back();
          p.x = x;
        }
        want.push_back(p);
        list.push_back(p);
      } else if (op < 70) {
        what = "pop_back";
        want.pop_back();
        list.pop_back();
      } else if (op < 90) {
        what = "set_back";
        MyPoint p = want.back();
        p.dVel = speeds[pick(rng) % 5];
        p.dRadius = pick(rng) < 50 ? 0.0 : 1.5;
        want.back() = p;
        list.set_back(p);
      } else if (op < 98) {
        what = "ForEachSpeed";
        const auto clamp = [](double& v, double max_vel) {
          if (v < 5.0) v = 5.0;
          if (v > max_vel) v = max_vel;
        };
        for (MyPoint& p : want) clamp(p.dVel, p.dMaxVel);
        list.ForEachSpeed(clamp);
      } else {
        what = "clear";
        want.clear();
        list.clear();
      }
      ASSERT_EQ(list.size(), want.size()) << "seed " << seed << " step " << step << " " << what;
      ASSERT_TRUE(SameRecords(want, Records(list)))
          << "seed " << seed << " step " << step << " " << what;
      if (!want.empty()) {
        ASSERT_TRUE(SameRecords({want.back()}, {list.back()})) << "seed " << seed;
      }
    }
  }
}

}  // namespace
