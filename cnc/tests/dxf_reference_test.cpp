// Drawings written by ezdxf, imported, against ezdxf's own flattening of
// every curve they show (tables made by data/dxf/make_dxf_references.py):
// splines with and without knots and weights, unclamped and closed ones,
// nested and multiple block references with negative scales and turns,
// colours by block, by layer and true, ellipses and arcs, planes seen from
// below, and the polylines of R12 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_support.h"

namespace {

const std::string kData = std::string(QUELMARK_TEST_DATA) + "/dxf/";

struct Shape {
  std::string kind;  // polyline, point, through
  long colour = 0;
  std::vector<Gk_Pt> points;
};

std::map<std::string, std::vector<Shape>> ReadFlattening() {
  std::map<std::string, std::vector<Shape>> out;
  std::ifstream in(kData + "flattening.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string file, colour;
    Shape s;
    int n = 0;
    row >> file >> s.kind >> colour >> n;
    s.colour = std::stol(colour, nullptr, 16);
    for (int i = 0; i < n; ++i) {
      double x = 0, y = 0;
      row >> x >> y;
      s.points.emplace_back(x, y, 0.0);
    }
    out[file].push_back(std::move(s));
  }
  return out;
}

double ToPolyline(const Gk_Pt& p, const std::vector<Gk_Pt>& line) {
  if (line.size() == 1) return std::hypot(p.x() - line[0].x(), p.y() - line[0].y());
  double best = 1e300;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Gk_Pt& a = line[i - 1];
    const Gk_Pt& b = line[i];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy)));
  }
  return best;
}

// The larger of the two one-sided distances between the runs.
double Hausdorff(const std::vector<Gk_Pt>& a, const std::vector<Gk_Pt>& b) {
  double d = 0;
  for (const Gk_Pt& p : a) d = std::max(d, ToPolyline(p, b));
  for (const Gk_Pt& p : b) d = std::max(d, ToPolyline(p, a));
  return d;
}

using DxfReferenceTest = DxfTest;

TEST_F(DxfReferenceTest, ImportedShapesFollowEzdxfsFlattening) {
  // The kernel's tessellation (and a block's scale of it) stays this close
  // to the curve; a spline's fit tessellates coarser.
  constexpr double kTolerance = 0.02;
  constexpr double kFitTolerance = 0.06;
  const auto expected = ReadFlattening();
  ASSERT_EQ(expected.size(), 5u);
  for (const auto& [file, shapes] : expected) {
    SCOPED_TRACE(file);
    module.Init_Color_list();
    std::ifstream in(kData + "fixtures/" + file, std::ios::binary);
    const std::string dxf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(dxf.empty());
    const std::vector<Dw_Drawable*> made = Import(dxf);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    ASSERT_EQ(made.size(), shapes.size());
    std::vector<bool> used(made.size(), false);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const Shape& want = shapes[i];
      double best = 1e300;
      std::size_t at = made.size();
      for (std::size_t k = 0; k < made.size(); ++k) {
        if (used[k] || made[k]->general().color() != want.colour) continue;
        std::vector<Gk_Pt> got = Points(made[k]);
        if (auto* p = dynamic_cast<Dw_Point*>(made[k])) {
          if (want.kind != "point") continue;
          got = {p->point()};
        } else if (want.kind == "point") {
          continue;
        }
        double d = 0;
        if (want.kind == "through") {  // every fit point on the curve
          for (const Gk_Pt& f : want.points) d = std::max(d, ToPolyline(f, got));
          d = std::max({d, Distance(got.front(), want.points.front()),
                        Distance(got.back(), want.points.back())});
        } else {
          d = Hausdorff(got, want.points);
        }
        if (d < best) {
          best = d;
          at = k;
        }
      }
      ASSERT_LT(at, made.size()) << "shape " << i << " of colour " << want.colour;
      EXPECT_LT(best, want.kind == "through" ? kFitTolerance : kTolerance)
          << "shape " << i << " (" << want.kind << ", " << want.points.size() << " points)";
      used[at] = true;
      EXPECT_EQ(made[at]->GetColor(), module.GetiColor(want.colour)) << "the layer of its colour";
    }
    op->clear_selectlist(false);
    op->drawing()->object_list().kill_all();
  }
}

}  // namespace
