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
  std::string kind;  // polyline, point, through; text, mtext
  long colour = 0;
  std::vector<Gk_Pt> points;
  // A text's insertion point, the vectors of one text height along and
  // across its base line, and whether it runs backwards.
  Gk_Pt origin;
  Gk_Vec along, up;
  bool backwards = false;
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
    row >> file >> s.kind >> colour;
    s.colour = std::stol(colour, nullptr, 16);
    if (s.kind == "text" || s.kind == "mtext") {
      double v[7];
      for (double& x : v) row >> x;
      s.origin = Gk_Pt(v[0], v[1], 0);
      s.along = Gk_Vec(v[2], v[3], 0);
      s.up = Gk_Vec(v[4], v[5], 0);
      s.backwards = v[6] != 0;
      out[file].push_back(std::move(s));
      continue;
    }
    row >> n;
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

// Not "Fixture": the test sources are compiled in batches, and a Fixture
// taking a string here would be chosen over the readers' Fixture(path) by
// whichever file shares this one's batch.
std::string ReferenceFile(const std::string& file) {
  std::ifstream in(kData + "fixtures/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DxfReferenceTest, ImportedShapesFollowEzdxfsFlattening) {
  // The kernel's tessellation (and a block's scale of it) stays this close
  // to the curve; a spline's fit tessellates coarser.
  constexpr double kTolerance = 0.02;
  constexpr double kFitTolerance = 0.06;
  const auto expected = ReadFlattening();
  ASSERT_EQ(expected.size(), 6u);
  for (const auto& [file, shapes] : expected) {
    if (file == "texts.dxf") continue;
    SCOPED_TRACE(file);
    module.Init_Color_list();
    const std::string dxf = ReferenceFile(file);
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
    ClearDrawing();
  }
}

// Glyphs are the fonts' own, but each text's strokes must stand on its base
// line, one text height tall, from its insertion point on (or back from it
// when it runs backwards), turned, scaled and mirrored with the block
// references it sits in; a multi-line text hangs from its top-left corner.
TEST_F(DxfReferenceTest, TextsStandWhereEzdxfPlacesThem) {
  const auto expected = ReadFlattening().at("texts.dxf");
  ASSERT_EQ(expected.size(), 5u);
  const auto none = Import(ReferenceFile("texts.dxf"));
  EXPECT_TRUE(none.empty()) << "without texts nothing";
  const auto made = Import(ReferenceFile("texts.dxf"), true, true);
  for (const Shape& text : expected) {
    SCOPED_TRACE(testing::Message() << text.kind << " of colour " << text.colour);
    // Each glyph point in text heights along and across the base line.
    const double det = text.along.x() * text.up.y() - text.along.y() * text.up.x();
    double u_min = 1e9, u_max = -1e9, v_min = 1e9, v_max = -1e9;
    int runs = 0;
    for (Dw_Drawable* e : made) {
      if (e->general().color() != text.colour) continue;
      ++runs;
      for (const Gk_Pt& p : Points(e)) {
        const double dx = p.x() - text.origin.x(), dy = p.y() - text.origin.y();
        const double u = (dx * text.up.y() - dy * text.up.x()) / det;
        const double v = (text.along.x() * dy - text.along.y() * dx) / det;
        u_min = std::min(u_min, u), u_max = std::max(u_max, u);
        v_min = std::min(v_min, v), v_max = std::max(v_max, v);
      }
    }
    ASSERT_GT(runs, 4) << "the strokes of two letters";
    if (text.kind == "mtext") {
      EXPECT_NEAR(u_min, 0.0, 0.25);
      EXPECT_NEAR(v_max, 0.0, 0.25);
      EXPECT_LT(v_min, -1.5) << "two lines";
      continue;
    }
    EXPECT_NEAR(v_min, 0.0, 0.15);
    EXPECT_NEAR(v_max, 1.0, 0.15);
    if (text.backwards) {
      EXPECT_NEAR(u_max, 0.0, 0.25);
      EXPECT_LT(u_min, -0.8);
    } else {
      EXPECT_NEAR(u_min, 0.0, 0.25);
      EXPECT_GT(u_max, 0.8);
      EXPECT_LT(u_max, 3.0);
    }
  }
}

}  // namespace
