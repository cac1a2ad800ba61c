// Fingerprints of whole planning runs: seeded random inputs through the
// planner's calls, every field of every record that comes back (and of the
// input records the calls change in place), the result codes, times and
// messages folded into one 64-bit hash per run. The stored fingerprints in
// tests/data pin the planner's results bit for bit, so that work on its
// speed or memory cannot change what it plans.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "speedplan/planner/speedplan.h"

namespace planprint {

class Hash {
 public:
  Hash& Bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) value_ = (value_ ^ b[i]) * 0x100000001b3ULL;
    return *this;
  }
  template <typename T>
  Hash& Add(T v) {
    return Bytes(&v, sizeof v);
  }
  Hash& Add(const std::string& s) { return Add(s.size()).Bytes(s.data(), s.size()); }
  Hash& Add(const MyPoint& p) {
    Add(p.bReserved).Add(p.bSpeedMin).Add(p.bCut).Add(p.nRamp).Add(p.nStyle).Add(p.nPos);
    Add(p.nReserved).Add(p.nEnd).Add(p.nRun).Add(p.nCounted).Add(p.x).Add(p.y).Add(p.dAngle);
    Add(p.dVel).Add(p.dMaxVel).Add(p.dRadius).Add(p.dAcc).Add(p.dLen).Add(p.dPeakAcc);
    return Add(p.dBoundVel).Add(p.dTime);
  }
  Hash& Add(const std::vector<MyPoint>& v) {
    Add(v.size());
    for (const MyPoint& p : v) Add(p);
    return *this;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A planner that keeps its messages for the fingerprint.
struct Planner {
  Planner() {
    planner.SetMessageSink([this](const std::string& t) { messages += t + "\n"; });
  }
  CSpeedplan planner;
  std::string messages;
};

// A long path of straight stretches, gentle arcs and sharp corners.
inline SpeedplanPath WindingPath(std::mt19937_64& rng, std::size_t segments, bool closed) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  SpeedplanPath path;
  path.path.push_back({u(rng) * 100, u(rng) * 100});
  double heading = u(rng) * 6.28;
  while (path.path.size() <= segments) {
    const double kind = u(rng);
    heading += kind < 0.6 ? (u(rng) - 0.5) * 0.2 : (u(rng) - 0.5) * 3;
    const double len = kind < 0.9 ? 0.3 + u(rng) * 2 : 5 + u(rng) * 50;
    const dpoint2D& p = path.path.back();
    path.path.push_back({p.x + len * std::cos(heading), p.y + len * std::sin(heading)});
  }
  if (closed) path.path.push_back(path.path.front());
  path.contour = path.path;
  path.min_x = path.max_x = path.path[0].x;
  path.min_y = path.max_y = path.path[0].y;
  for (const dpoint2D& q : path.path) {
    path.min_x = std::min(path.min_x, q.x);
    path.max_x = std::max(path.max_x, q.x);
    path.min_y = std::min(path.min_y, q.y);
    path.max_y = std::max(path.max_y, q.y);
  }
  return path;
}

inline MyPoint Limit(double x, double y, double v, double vmax, double acc) {
  MyPoint p;
  p.x = x;
  p.y = y;
  p.dVel = v;
  p.dMaxVel = vmax;
  p.dAcc = acc;
  p.bCut = 1;
  return p;
}

// Trapezoidal planning of a raw list: random limits, arc marks and short
// segments, so that many stretches need the backward pass.
inline std::uint64_t TrapezoidRaw(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planner p;
  std::vector<MyPoint> in;
  double x = 0, y = 0;
  const int n = 2 + static_cast<int>(u(rng) * 400);
  for (int i = 0; i < n; ++i) {
    const double vmax = 10 + u(rng) * 300;
    MyPoint q = Limit(x, y, u(rng) * vmax, vmax, 100 + u(rng) * 4000);
    if (u(rng) < 0.1) q.nStyle = 4;
    if (u(rng) < 0.1) q.nPos = 1;
    in.push_back(q);
    const double len = u(rng) < 0.3 ? u(rng) * 1.5 : u(rng) * 40;
    const double h = u(rng) * 2 * M_PI;
    x += len * std::cos(h);
    y += len * std::sin(h);
  }
  std::vector<MyPoint> out;
  std::vector<Gk_Pt> a, b;
  const long r = p.planner.GetLinesVel_1(in, out, a, b);
  return Hash().Add(r).Add(out).Add(in).Add(p.messages).value();
}

// Trapezoidal preprocessing and planning of a long winding path, planned
// twice into the same output.
inline std::uint64_t TrapezoidPath(std::uint64_t seed, std::size_t segments) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planner p;
  p.planner.SetAnalyParameter(0.2, 15, 0.1);
  p.planner.SetMotionParameter(5, 100, 50 + u(rng) * 200, 5, 5, 300 + u(rng) * 3000, 200, 2000, 150,
                               40000);
  SpeedplanPath path = WindingPath(rng, segments, u(rng) < 0.5);
  std::vector<MyPoint> in, out;
  std::vector<Gk_Pt> a, b;
  Hash h;
  h.Add(p.planner.GetPreLinesVel_one_p(path, nullptr, in, {}, 1));
  const std::vector<MyPoint> limits = in;
  h.Add(p.planner.GetLinesVel_1(in, out, a, b)).Add(out).Add(in);
  in = limits;
  h.Add(p.planner.GetLinesVel_1(in, out, a, b)).Add(out);
  return h.Add(p.messages).value();
}

// S-curve preprocessing (fillets, overcut) and planning of a winding path of
// the given number of segments, or of 50 to 2050.
inline std::uint64_t SCurvePath(std::uint64_t seed, std::size_t segments) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planner p;
  p.planner.SetAnalyParameter(0.2, 5 + u(rng) * 30, 0.03 + u(rng) * 0.3);
  p.planner.SetMotionParameter(5, 100, 50 + u(rng) * 200, 5, 5, 1000 + u(rng) * 3000, 300, 5000,
                               150, 40000);
  SpeedplanPath path = WindingPath(
      rng, segments > 0 ? segments : 50 + static_cast<std::size_t>(u(rng) * 2000), u(rng) < 0.5);
  const dpoint2D next{u(rng) * 100, u(rng) * 100};
  std::vector<MyPoint> in, out;
  Hash h;
  h.Add(p.planner.GetPreLinesVel_newone_p_s(path, u(rng) < 0.5 ? &next : nullptr, in,
                                            u(rng) < 0.5 ? 0.0 : 2.0, {}, u(rng) < 0.5 ? 1 : 2));
  h.Add(in);
  double time = 0;
  h.Add(p.planner.GetLinesnewVel_S(in, out, time)).Add(out).Add(time);
  return h.Add(p.messages).value();
}

// S-curve travel moves, each planned twice through the same list.
inline std::uint64_t SCurveTravel(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planner p;
  p.planner.SetMotionParameter(5, 100, 100, 5, 5, 3000, 300, 5000, 50 + u(rng) * 500,
                               5000 + u(rng) * 80000);
  Lines_List list;
  Hash h;
  for (int move = 0; move < 20; ++move) {
    const double vs = u(rng) * 20, travel = 50 + u(rng) * 500;
    MyPoint from = Limit(u(rng) * 300, u(rng) * 300, vs, travel, 100);
    MyPoint to = Limit(u(rng) * 300, u(rng) * 300, vs, travel, 500 + u(rng) * 8000);
    for (int again = 0; again < 2; ++again) {
      list.in = {from, to};
      h.Add(p.planner.GetNoneJianSuDian_S(list)).Add(list.out).Add(list.dLength).Add(list.dTime);
    }
  }
  return h.Add(p.messages).value();
}

struct Family {
  const char* name;
  std::uint64_t (*run)(std::uint64_t seed);
  int runs;
};

inline const std::vector<Family>& Families() {
  // The two large families run the roads at the sizes of the largest jobs,
  // where the work lists and reservations count: a million trapezoid
  // segments, and about a million S-curve points with their fillets.
  static const std::vector<Family> families = {
      {"trapezoid_raw", TrapezoidRaw, 300},
      {"trapezoid_path", [](std::uint64_t seed) { return TrapezoidPath(seed, 3000); }, 20},
      {"scurve_path", [](std::uint64_t seed) { return SCurvePath(seed, 0); }, 40},
      {"scurve_travel", SCurveTravel, 20},
      {"trapezoid_large", [](std::uint64_t seed) { return TrapezoidPath(seed, 1'000'000); }, 1},
      {"scurve_large", [](std::uint64_t seed) { return SCurvePath(seed, 50'000); }, 1}};
  return families;
}

}  // namespace planprint
