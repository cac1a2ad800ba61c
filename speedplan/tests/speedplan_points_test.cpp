// The compact list of preprocessed points, and the road the job builders
// take through it: every path it carries must plan exactly as the exported
// calls on full records plan it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plan_support.h"
#include "speedplan/path/speedplan_points.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Polyline;
using plantest::Pts;

// Every field of a record, bit for bit.
std::array<std::uint64_t, 21> Fields(const MyPoint& p) {
  // Doubles are compared as bits, so 0 and −0 differ. Ints go through uint32, so −1 keeps one
  // fixed pattern. That is 3 + 7 + 11 = 21 fields.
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
  // Each compact entry is expanded into a full record through operator[].
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i]);
  return out;
}

// Reports the first differing record and its field, counted from 1 in Fields' order.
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
    // 0 and −0 both appear, so the list must keep the sign of zero.
    const double speeds[] = {5.0, 0.0, -0.0, 100.0, 37.25};
    // About 80% of draws share the default limits, so neighbours often match.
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
      // When the vector is empty a push is forced, since the other edits need a last point.
      if (op < 55 || want.empty()) {
        what = "push_back";
        MyPoint p = draw();
        // Copies every field of the last point but x, so the new point shares its limits.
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
        // Raises speeds below 5, 0 and −0 included, and cuts them to each point's own limit.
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
      // After every edit the size, every record and back() must agree with the vector.
      ASSERT_EQ(list.size(), want.size()) << "seed " << seed << " step " << step << " " << what;
      ASSERT_TRUE(SameRecords(want, Records(list)))
          << "seed " << seed << " step " << step << " " << what;
      if (!want.empty()) {
        ASSERT_TRUE(SameRecords({want.back()}, {list.back()})) << "seed " << seed;
      }
    }
  }
}

// One road through preprocessing and planning, as a job builder runs it.
struct RoadRun {
  // −1 marks a step that never ran.
  long prepared = -1;
  long planned = -1;
  std::vector<MyPoint> list;  // the preprocessed list, in full
  std::vector<MyPoint> plan;
  double time = 0.0;
  std::vector<std::string> messages;
};

struct RoadSetup {
  bool scurve = false;
  int mode = 1;
  double start = 5;  // at or above the cruise speed for a one-speed list
  double overcut = 0;
  std::vector<CirclePara> table;
};

// Both roads must see identical limits; only the start speed varies, taken from the setup.
CSpeedplan& Configure(CSpeedplan& planner, const RoadSetup& s) {
  planner.SetAnalyParameter(0.2, 15, 0.05);
  planner.SetMotionParameter(s.start, 120, 120, 5, 5, 2500, 300, 5000, 150, 40000);
  return planner;
}

// The exported calls on full records.
RoadRun RecordRoad(const RoadSetup& s, Dw_Drawable* entity, Dw_Drawable* next) {
  CSpeedplan planner;
  RoadRun run;
  plantest::Messages messages(Configure(planner, s));
  if (s.scurve) {
    run.prepared =
        planner.GetPreLinesVel_newone_p_s(entity, next, run.list, s.overcut, s.table, s.mode);
  } else {
    run.prepared = planner.GetPreLinesVel_one_p(entity, next, run.list, s.table, s.mode);
  }
  // Planning works on a copy, so run.list keeps the preprocessed list as it came out.
  std::vector<MyPoint> in = run.list;
  // Planning runs only after a result of 1 or 2.
  if (run.prepared == 1 || run.prepared == 2) {
    // The extra point lists of the trapezoid call are discarded; the compact road's call has none.
    std::vector<Gk_Pt> a, b;
    run.planned = s.scurve ? planner.GetLinesnewVel_S(in, run.plan, run.time)
                           : planner.GetLinesVel_1(in, run.plan, a, b);
  }
  run.messages = messages.texts;
  return run;
}

// The job builders' road through the compact list.
RoadRun CompactRoad(const RoadSetup& s, Dw_Drawable* entity, Dw_Drawable* next) {
  CSpeedplan planner;
  RoadRun run;
  plantest::Messages messages(Configure(planner, s));
  SpeedplanPoints list;
  if (s.scurve) {
    run.prepared =
        planner.GetPreLinesVel_newone_p_s(entity, next, list, s.overcut, s.table, s.mode);
  } else {
    run.prepared = planner.GetPreLinesVel_one_p(entity, next, list, s.table, s.mode);
  }
  // The records are read before planning, for comparison with the record road's list.
  run.list = Records(list);
  if (run.prepared == 1 || run.prepared == 2) {
    run.planned = s.scurve ? planner.GetLinesnewVel_S(list, run.plan, run.time)
                           : planner.GetLinesVel_1(list, run.plan);
  }
  run.messages = messages.texts;
  return run;
}

using EntityMaker = std::function<std::unique_ptr<Dw_Lines>()>;

// Both roads on fresh copies of the entities (the preprocessing writes the
// entity's closed flag).
void ExpectSameRoads(const RoadSetup& s, const EntityMaker& make, const EntityMaker& make_next,
                     const std::string& where) {
  SCOPED_TRACE(where);
  // Each road gets its own fresh entities, and the entity's closed flag is read after the road has
  // run.
  const auto run = [&](RoadRun (*road)(const RoadSetup&, Dw_Drawable*, Dw_Drawable*), int& closed) {
    auto entity = make();
    auto next = make_next ? make_next() : nullptr;
    RoadRun r = road(s, entity.get(), next.get());
    closed = entity->IsClosed() ? 1 : 0;
    return r;
  };
  int closed_records = -1, closed_compact = -1;
  const RoadRun want = run(RecordRoad, closed_records);
  const RoadRun got = run(CompactRoad, closed_compact);
  EXPECT_EQ(got.prepared, want.prepared);
  EXPECT_TRUE(SameRecords(want.list, got.list)) << "preprocessed";
  EXPECT_EQ(got.planned, want.planned);
  EXPECT_TRUE(SameRecords(want.plan, got.plan)) << "planned";
  // Compared as bits, so even a last-digit difference in time fails.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.time), std::bit_cast<std::uint64_t>(want.time));
  EXPECT_EQ(got.messages, want.messages);
  EXPECT_EQ(closed_compact, closed_records);
}

Pts QuarterLeadIn() {
  Pts lead;
  for (int i = 0; i <= 6; ++i) {
    // Quarter circle of radius 5 about (0,5), from (−5,5) at t = π down to (0,0) at t = 3π/2.
    const double t = M_PI + M_PI / 2 * i / 6;
    lead.push_back({5 * std::cos(t), 5 + 5 * std::sin(t)});
  }
  // The last point is set to exactly (0,0) so the lead meets the square's start despite rounding.
  lead.back() = {0, 0};
  return lead;
}

TEST(CompactRoad, PlansEveryKindOfPathAsTheRecordRoad) {
  const std::vector<CirclePara> shipped = {{1, 10}, {3, 20}, {5, 30}};
  const struct {
    const char* name;
    EntityMaker make;
  } paths[] = {
      {"closed square", [] { return Polyline(plantest::Square(10)); }},
      {"square with leads",
       [] {
         return Polyline(plantest::Square(20), QuarterLeadIn(), {{0, 0}, {-3, -3}, {-6, -6}});
       }},
      {"whole circle", [] { return Polyline(plantest::Circle(50, 50, 20, 72)); }},
      {"small circle", [] { return Polyline(plantest::Circle(0, 0, 1.2, 36)); }},
      {"short line",
       [] {
         return Polyline({{0, 0}, {0.1, 0}});
       }},
      {"long line",
       [] {
         return Polyline({{0, 0}, {300, 0}});
       }},
      {"zigzag",
       [] {
         return Polyline({{0, 0}, {2, 1}, {4, 0}, {6, 1}, {8, 0}, {8.2, 5}});
       }},
  };
  const EntityMaker next = [] { return Polyline({{40, 40}, {60, 40}}); };
  // 2 planners × 2 modes × 7 paths × with or without next × 2 start speeds gives 112 comparisons.
  for (bool scurve : {false, true}) {
    for (int mode : {1, 2}) {
      RoadSetup s;
      s.scurve = scurve;
      s.mode = mode;
      // Mode 2 also gets an overcut and the table; mode 1 gets neither.
      s.overcut = mode == 2 ? 2.0 : 0.0;
      s.table = mode == 2 ? shipped : std::vector<CirclePara>{};
      for (const auto& path : paths) {
        for (bool with_next : {false, true}) {
          std::ostringstream where;
          where << path.name << (scurve ? ", S-curve" : ", trapezoid") << ", mode " << mode
                << (with_next ? ", next entity" : "");
          ExpectSameRoads(s, path.make, with_next ? next : EntityMaker{}, where.str());
          RoadSetup one_speed = s;
          // 200 is above the cruise of 120, which turns the list into a one-speed list.
          one_speed.start = 200;
          ExpectSameRoads(one_speed, path.make, with_next ? next : EntityMaker{},
                          where.str() + ", one speed");
        }
      }
    }
  }
}

TEST(CompactRoad, PlansRandomPathsAsTheRecordRoad) {
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const Pts contour = plantest::RandomPolyline(rng);
    const Pts other = {{u(rng) * 100, u(rng) * 100}, {u(rng) * 100, 0}};
    RoadSetup s;
    // Even seeds take the S-curve road and odd seeds the trapezoid road.
    s.scurve = seed % 2 == 0;
    s.mode = u(rng) < 0.5 ? 1 : 2;
    s.overcut = u(rng) < 0.5 ? 0.0 : 3.0;
    ExpectSameRoads(
        s, [&] { return Polyline(contour); },
        u(rng) < 0.5 ? EntityMaker{} : EntityMaker([&] { return Polyline(other); }),
        "seed " + std::to_string(seed));
  }
}

}  // namespace
