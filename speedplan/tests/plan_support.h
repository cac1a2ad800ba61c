// Helpers of the planner suites: polylines as kernel entities, a message
// sink that records, random paths and the checks every planned list keeps.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "geomkit/lists/point_list.h"
#include "speedplan/planner/speedplan.h"

namespace plantest {

using Pts = std::vector<dpoint2D>;

inline std::vector<Gk_Pt> ToGk(const Pts& v) {
  std::vector<Gk_Pt> out;
  for (const dpoint2D& p : v) out.emplace_back(p.x, p.y, 0.0);
  return out;
}

inline Gk_Pt_List ToList(const Pts& v) {
  Gk_Pt_List l;
  for (const dpoint2D& p : v) l.add_tail(Gk_Pt(p.x, p.y, 0.0));
  return l;
}

// A polyline entity with its extents built, and leads when given.
inline std::unique_ptr<Dw_Lines> Polyline(const Pts& contour, const Pts& lead_in = {},
                                          const Pts& lead_out = {}) {
  auto l = std::make_unique<Dw_Lines>();
  const std::vector<Gk_Pt> p = ToGk(contour);
  l->init(static_cast<int>(p.size()), p.data());
  l->build_draw();
  if (!lead_in.empty() || !lead_out.empty())
    l->SetStartAndEndEdge(ToList(lead_in), ToList(lead_out));
  return l;
}

// A path as the planner reads it, without an entity.
inline SpeedplanPath PathOf(const Pts& contour) {
  SpeedplanPath p;
  p.path = p.contour = contour;
  p.min_x = p.max_x = contour.empty() ? 0 : contour[0].x;
  p.min_y = p.max_y = contour.empty() ? 0 : contour[0].y;
  for (const dpoint2D& q : contour) {
    p.min_x = std::min(p.min_x, q.x);
    p.max_x = std::max(p.max_x, q.x);
    p.min_y = std::min(p.min_y, q.y);
    p.max_y = std::max(p.max_y, q.y);
  }
  return p;
}

inline Pts Square(double side, double x0 = 0, double y0 = 0) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}

// A closed circle of n segments (n + 1 points, the first repeated).
inline Pts Circle(double cx, double cy, double r, int n, double phase = 0) {
  Pts out;
  for (int i = 0; i <= n; ++i) {
    const double t = phase + 2 * M_PI * (i % n) / n;
    out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return out;
}

// Records the planner's messages for the lifetime of the object.
struct Messages {
  explicit Messages(CSpeedplan& planner) : planner_(planner) {
    planner.SetMessageSink([this](const std::string& t) { texts.push_back(t); });
  }
  ~Messages() { planner_.SetMessageSink(nullptr); }
  std::vector<std::string> texts;

 private:
  CSpeedplan& planner_;
};

inline MyPoint Point(double x, double y, double v, double vmax, double acc) {
  MyPoint p;
  p.x = x;
  p.y = y;
  p.dVel = v;
  p.dMaxVel = vmax;
  p.dAcc = acc;
  p.bCut = 1;
  return p;
}

inline double SegmentDistance(const MyPoint& p, const MyPoint& a, const MyPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A random polyline: straight runs, arcs of fine segments, zigzags and turns.
inline Pts RandomPolyline(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Pts pts = {{u(rng) * 100, u(rng) * 100}};
  double heading = u(rng) * 2 * M_PI;
  const int stretches = 1 + int(u(rng) * 8);
  for (int k = 0; k < stretches; ++k) {
    const double kind = u(rng);
    if (kind < 0.35) {
      const double len = kind < 0.1 ? 0.05 + u(rng) * 0.5 : 0.5 + u(rng) * 60;
      heading += (u(rng) - 0.5) * M_PI * 1.9;
      pts.push_back(
          {pts.back().x + len * std::cos(heading), pts.back().y + len * std::sin(heading)});
    } else if (kind < 0.7) {
      const double r = 0.5 + u(rng) * 40, sweep = (u(rng) - 0.5) * 4 * M_PI;
      const int n = 2 + int(u(rng) * 60);
      const double cx = pts.back().x - r * std::cos(heading - M_PI / 2);
      const double cy = pts.back().y - r * std::sin(heading - M_PI / 2);
      const double t0 = heading - M_PI / 2;
      for (int i = 1; i <= n; ++i) {
        const double t = t0 + sweep * i / n;
        pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
      }
      heading += sweep;
    } else {
      const int n = 2 + int(u(rng) * 12);
      const double step = 0.1 + u(rng) * 3, amp = u(rng) * 2;
      for (int i = 0; i < n; ++i) {
        heading += (i % 2 ? 1 : -1) * amp;
        pts.push_back(
            {pts.back().x + step * std::cos(heading), pts.back().y + step * std::sin(heading)});
      }
    }
  }
  if (u(rng) < 0.3 && pts.size() > 3) pts.push_back(pts.front());  // closed
  return pts;
}

// What every list of the trapezoidal planner keeps: all input points in
// order, inserted points on their segments, no speed above its limit and
// every speed change reachable with the segment's acceleration.
inline void ExpectPlannedList(const std::vector<MyPoint>& input,
                              const std::vector<MyPoint>& planned, double top_speed,
                              const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_FALSE(planned.empty());
  std::size_t k = 0;
  std::vector<int> source(planned.size(), -1);
  for (std::size_t i = 0; i < planned.size() && k < input.size(); ++i) {
    if (planned[i].x == input[k].x && planned[i].y == input[k].y) source[i] = int(k++);
  }
  ASSERT_EQ(k, input.size()) << "input point " << k << " missing or out of order";
  ASSERT_EQ(source.front(), 0);
  ASSERT_EQ(source.back(), int(input.size()) - 1);
  int previous = 0;
  for (std::size_t i = 0; i < planned.size(); ++i) {
    const MyPoint& p = planned[i];
    ASSERT_TRUE(std::isfinite(p.dVel)) << "point " << i;
    EXPECT_GE(p.dVel, 0.0) << "point " << i;
    EXPECT_LE(p.dVel, top_speed * (1 + 1e-12)) << "point " << i;
    if (source[i] >= 0) {
      EXPECT_LE(p.dVel, input[source[i]].dVel + 0.001 + 1e-9) << "point " << i;
      previous = source[i];
    } else {
      // An inserted point lies on the segment of the input points around it.
      const MyPoint& a = input[previous];
      const MyPoint& b = input[previous + 1];
      EXPECT_LT(SegmentDistance(p, a, b), 1e-9) << "inserted point " << i;
    }
    if (i + 1 < planned.size()) {
      const MyPoint& q = planned[i + 1];
      const double len = std::hypot(q.x - p.x, q.y - p.y);
      const double step = std::fabs(q.dVel * q.dVel - p.dVel * p.dVel);
      EXPECT_LE(step, 2 * q.dAcc * len * (1 + 1e-9) + 1e-9)
          << "segment " << i << ": " << p.dVel << " -> " << q.dVel << " over " << len;
    }
  }
  EXPECT_EQ(planned.front().bSpeedMin, 1);
  EXPECT_EQ(planned.back().bSpeedMin, 1);
}

}  // namespace plantest
