#pragma once
// Helpers shared by the curve library suites: reference tables, small curve
// builders, a collecting sink and a SISL wrapper.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geomkit/curves/nurbs.h"

namespace curvetest {

// Rows of numbers of a table in tests/data/curves (lines starting with '#'
// are skipped; the first word of a row may be a name).
struct Row {
  std::string name;
  std::vector<double> values;
  size_t at = 0;
  double next() { return values.at(at++); }
  int next_int() { return static_cast<int>(next()); }
  std::vector<double> take(size_t n) {
    std::vector<double> out(values.begin() + static_cast<long>(at),
                            values.begin() + static_cast<long>(at + n));
    at += n;
    return out;
  }
};

inline std::vector<Row> read_table(const std::string& file) {
  std::ifstream in(std::string(QUELMARK_TEST_DATA) + "/curves/" + file);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Row row;
    std::string w;
    while (words >> w) {
      double v = 0.0;
      const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
      if (r.ec != std::errc() && row.values.empty() && row.name.empty()) {
        row.name = w;
      } else {
        row.values.push_back(v);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A curve from full (extended) knots, control points and optional weights,
// built the way a drawing file describes it: stored knots = the first n.
inline std::unique_ptr<CNURBS> make_curve(int degree, const std::vector<double>& full_knots,
                                          const std::vector<CPoint3>& ctrl,
                                          const std::vector<double>& weights = {}) {
  const int n = static_cast<int>(ctrl.size());
  int s = 0;
  auto* knots = new CKnotVector(degree, n, s);
  for (int i = 0; i < n; ++i) knots->set_knot(i, full_knots[static_cast<size_t>(i)]);
  knots->set_knot(n, full_knots[static_cast<size_t>(n)]);
  auto* points = new CPointArray(n, 4, s);
  CRealArray* w = weights.empty() ? nullptr : new CRealArray(n, &s);
  for (int i = 0; i < n; ++i) {
    const double wi = weights.empty() ? 1.0 : weights[static_cast<size_t>(i)];
    points->data()[i] = ctrl[static_cast<size_t>(i)] * wi;
    if (w != nullptr) (*w)[i] = wi;
  }
  auto curve = std::make_unique<CNURBS>(knots, points, w, s);
  EXPECT_EQ(s, kCurveOk);
  return curve;
}

// Clamped knots 0 (p + 1 times), 1, 2, ..., n − p (p + 1 times).
inline std::vector<double> clamped_uniform(int degree, int n) {
  std::vector<double> k;
  for (int i = 0; i <= degree; ++i) k.push_back(0.0);
  for (int i = 1; i < n - degree; ++i) k.push_back(i);
  for (int i = 0; i <= degree; ++i) k.push_back(n - degree);
  return k;
}

// A sink that keeps everything it is given.
class Collect : public CPointSink {
 public:
  int has_points() const override { return points.empty() ? 0 : 1; }
  int add_point(const CPoint3& p, double t) override {
    points.push_back(p);
    params.push_back(t);
    return kCurveOk;
  }
  std::vector<CPoint3> points;
  std::vector<double> params;
};

inline void expect_point(const CPoint3& got, const CPoint3& want, double tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Quarter arcs of the circle of radius r about c from a0 to a1 (degrees,
// multiples of 90 apart from a0), as a rational quadratic.
inline std::unique_ptr<CNURBS> arc_curve(CPoint3 c, double r, double a0_deg, int quarters) {
  std::vector<CPoint3> ctrl;
  std::vector<double> w;
  std::vector<double> k = {0, 0, 0};
  const double s = std::sqrt(0.5);
  for (int q = 0; q < quarters; ++q) {
    const double a = (a0_deg + 90.0 * q) * M_PI / 180.0;
    const double b = a + M_PI / 2.0;
    const double m = (a + b) / 2.0;
    ctrl.push_back(c + CPoint3{r * std::cos(a), r * std::sin(a), 0});
    w.push_back(1.0);
    ctrl.push_back(c + CPoint3{r / s * std::cos(m), r / s * std::sin(m), 0});
    w.push_back(s);
    k.push_back(q + 1);
    k.push_back(q + 1);
  }
  const double e = (a0_deg + 90.0 * quarters) * M_PI / 180.0;
  ctrl.push_back(c + CPoint3{r * std::cos(e), r * std::sin(e), 0});
  w.push_back(1.0);
  k.back() = quarters;
  k.push_back(quarters);
  return make_curve(2, k, ctrl, w);
}

}  // namespace curvetest
