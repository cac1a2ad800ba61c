// A finely sampled contour is drawn with the points its size on screen
// needs, and the paint stays within a pixel of the paint with every point.
// One of more points than the canvas is given at a time paints exactly
// what one polyline through them would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/lines.h"
#include "curve_support.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"

namespace {

constexpr int kSide = 240;

Gk_Tran view(double scale, Gk_Pt const& centre) {
  return translate_transf(Gk_Vec(-centre.x(), -centre.y(), 0.0)) * scale_transf(scale) *
         translate_transf(Gk_Vec(kSide / 2.0, kSide / 2.0, 0.0));
}

POINT device(Gk_Pt const& p, Gk_Tran const& t) {
  Gk_Pt const q = p * t;
  return {static_cast<LONG>(q.x()), static_cast<LONG>(q.y())};
}

// Which pixels of a fresh black canvas `paint` sets.
std::vector<bool> painted(std::function<void(Gk_Qdc&)> const& paint) {
  Gk_Qdc qdc;
  EXPECT_NE(qdc.CreateCompatibleDC(nullptr, kSide, kSide, 32), nullptr);
  RECT const all{0, 0, kSide, kSide};
  qdc.SetColor(0x000000, false);
  qdc.FillRect(&all);
  qdc.SetColor(0x00FF00, true);
  paint(qdc);
  std::vector<bool> on(static_cast<size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) on[static_cast<size_t>(y) * kSide + x] = GetPixel(qdc.GetDC(), x, y) != 0;
  return on;
}

// The contour as the canvas drew it with every point: the first and the last
// point, and each point between that leaves the pixel of the one before.
std::vector<bool> every_point(Gk_Pt_Set const& s, Gk_Tran const& t) {
  return painted([&](Gk_Qdc& qdc) {
    std::vector<POINT> taken{device(s[0], t)};
    POINT last{-1, -1};
    for (int i = 1; i + 1 < s.count(); ++i) {
      POINT const p = device(s[i], t);
      if (p.x == last.x && p.y == last.y) continue;
      taken.push_back(p);
      last = p;
    }
    taken.push_back(device(s[s.count() - 1], t));
    qdc.Polyline(taken.data(), static_cast<int>(taken.size()));
  });
}

std::vector<bool> drawn(Dw_Geom& curve, Gk_Tran t) {
  return painted([&](Gk_Qdc& qdc) { curve.draw(nullptr, qdc, t); });
}

bool near_one(std::vector<bool> const& on, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int const u = x + dx, v = y + dy;
      if (u >= 0 && v >= 0 && u < kSide && v < kSide && on[static_cast<size_t>(v) * kSide + u])
        return true;
    }
  return false;
}

// Every pixel one paint sets and the other does not lies next to a pixel the
// other sets; answers how many differ, or -1 at the first that strays. The
// canvas's two outer rows and columns are left out: there a curve that runs
// just outside may leave its neighbouring pixels off the canvas, and
// truncation towards zero gathers the points from -1 to 1 into row and
// column 0.
int differing_within_a_pixel(std::vector<bool> const& a, std::vector<bool> const& b,
                             std::string& where) {
  int differing = 0;
  for (int y = 2; y + 2 < kSide; ++y) {
    for (int x = 2; x + 2 < kSide; ++x) {
      bool const in_a = a[static_cast<size_t>(y) * kSide + x];
      bool const in_b = b[static_cast<size_t>(y) * kSide + x];
      if (in_a == in_b) continue;
      ++differing;
      if (!near_one(in_a ? b : a, x, y)) {
        where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return -1;
      }
    }
  }
  return differing;
}

// Curves of every kind that keeps a fine contour, built as the drawing
// builds them.
std::vector<std::unique_ptr<Dw_Geom>> curves(std::mt19937& random) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<std::unique_ptr<Dw_Geom>> out;
  Gk_Pt const c(u(random) * 50, u(random) * 50, 0.0);
  double const r = 0.5 + u(random) * 40, a0 = u(random) * 6.28;
  out.push_back(std::make_unique<Dw_Arc>(c, r, a0, a0 + 0.2 + u(random) * 5.8));
  out.push_back(std::make_unique<Dw_Circle>(c, r));
  out.push_back(std::make_unique<Dw_Ellipse>(c, r, r * (0.05 + u(random) * 0.9), u(random) * 3));
  double const turn = u(random) * 3;
  out.push_back(std::make_unique<Dw_Ellipse_Arc>(
      c, Gk_Pt(r * std::cos(turn), r * std::sin(turn), 0.0), 0.05 + u(random) * 0.9, a0,
      a0 + 0.5 + u(random) * 5));
  // A polyline of fine steps along a wave, with a few sharp corners.
  std::vector<Gk_Pt> wave;
  double const step = 0.05 + u(random) * 0.5, amplitude = u(random) * 10;
  for (int i = 0; i < 400; ++i) {
    double const x = i * step;
    double const corner = (i % 97 == 50) ? 3.0 : 0.0;
    wave.emplace_back(c.x() + x, c.y() + amplitude * std::sin(x / (1 + 5 * u(random))) + corner, 0.0);
  }
  auto lines = std::make_unique<Dw_Lines>();
  lines->init(static_cast<int>(wave.size()), wave.data());
  out.push_back(std::move(lines));
  for (auto& curve : out) curve->build_draw();
  return out;
}

TEST(CurvePointsOnScreen, PaintStaysWithinAPixelOfThePaintWithEveryPoint) {
  constexpr unsigned kSeed = 4242;
  std::mt19937 random(kSeed);
  int compared = 0;
  for (int run = 0; run < 10; ++run) {
    for (auto& curve : curves(random)) {
      Gk_Rect const& box = curve->rect();
      Gk_Pt const centre = box.lt() + (box.rb() - box.lt()) / 2.0;
      for (double scale : {0.2, 1.0, 2.5, 6.0, 30.0}) {
        Gk_Tran const t = view(scale, centre);
        std::vector<bool> const all = every_point(curve->segment_set(), t);
        if (std::count(all.begin(), all.end(), true) == 0) continue;  // zoomed past the curve
        ++compared;
        std::string where;
        EXPECT_GE(differing_within_a_pixel(all, drawn(*curve, t), where), 0)
            << "seed " << kSeed << " run " << run << " object " << curve->object_id() << " scale "
            << scale << ": a pixel strays at " << where;
      }
    }
  }
  EXPECT_GT(compared, 200);
}

// The points of the contour's one Polyline call on a device context.
std::vector<long> polyline_points(Dw_Geom& curve, Gk_Tran t) {
  platform::RecordingDC dc;
  Gk_Qdc unused;
  curve.draw(dc.hdc(), unused, t);
  for (platform::GdiCall const& call : dc.Calls())
    if (call.name == "Polyline") return call.args;
  return {};
}

TEST(CurvePointsOnScreen, AnArcTakesThePointsItsSizeOnScreenNeeds) {
  double const r = 10.0, sweep = 4.0;
  Dw_Arc arc(Gk_Pt(0, 0, 0), r, 0.0, sweep);
  arc.build_draw();
  int const stored = arc.segment_set().count();
  ASSERT_EQ(stored, 200);
  for (double scale : {0.5, 1.0, 10.0, 100.0, 400.0}) {
    Gk_Tran const t = view(scale, Gk_Pt(0, 0, 0));
    std::vector<long> const args = polyline_points(arc, t);
    int const n = static_cast<int>(args.size() / 2);
    // Chords within a quarter pixel need at least this many points; the
    // draw takes no more than twice as many, and never more than it has.
    double const widest = 2.0 * std::acos(1.0 - 0.25 / (r * scale));
    int const needed = static_cast<int>(std::ceil(sweep / widest)) + 1;
    EXPECT_GE(n, std::min(needed, stored)) << "scale " << scale;
    EXPECT_LE(n, std::min(2 * needed + 2, stored)) << "scale " << scale;
    // Each drawn point is a contour point, in order, from the first to the last.
    std::vector<POINT> all;
    for (int i = 0; i < stored; ++i) all.push_back(device(arc.segment_set()[i], t));
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
      while (next < all.size() && (all[next].x != args[2 * i] || all[next].y != args[2 * i + 1])) ++next;
      ASSERT_LT(next, all.size()) << "scale " << scale << ": drawn point " << i << " is no contour point";
    }
    EXPECT_EQ(args[0], all.front().x);
    EXPECT_EQ(args[1], all.front().y);
    EXPECT_EQ(args[2 * n - 2], all.back().x);
    EXPECT_EQ(args[2 * n - 1], all.back().y);
  }
}

// A contour that winds through the canvas row by row in steps of a pixel,
// each point a pixel off the chord of its neighbours, so that every point
// is drawn and every segment sets a pixel no other sets: of many times the
// points the canvas is given at a time, selected or not, it paints exactly
// what one polyline through its points paints. Where one run of points
// ends and the next begins no segment is lost or added.
TEST(CurvePointsOnScreen, AContourOfManyPointsPaintsAsOnePolyline) {
  std::vector<Gk_Pt> winding;
  for (int row = 0; row < 75; ++row)
    for (int i = 0; i < 230; ++i) {
      int const x = row % 2 == 0 ? 5 + i : 234 - i;
      winding.emplace_back(x + 0.5, 5 + 3 * row + x % 2 + 0.5, 0.0);
    }
  Dw_Lines contour;
  contour.init_contour(std::move(winding));
  contour.build_draw();
  Gk_Tran t = view(1.0, Gk_Pt(kSide / 2.0, kSide / 2.0, 0.0));
  for (int dashed : {0, 1}) {
    auto paint = [&](std::function<void(Gk_Qdc&)> const& draw) {
      return painted([&](Gk_Qdc& qdc) {
        qdc.SetLineStyleDashed(dashed);
        draw(qdc);
      });
    };
    std::vector<bool> const one_polyline =
        paint([&](Gk_Qdc& qdc) { contour.segment_set().draw(qdc, t); });
    ASSERT_GT(std::count(one_polyline.begin(), one_polyline.end(), true), 5000);
    EXPECT_TRUE(paint([&](Gk_Qdc& qdc) { contour.draw(nullptr, qdc, t); }) == one_polyline)
        << (dashed != 0 ? "dashed" : "solid");
  }
}

TEST(CurvePointsOnScreen, AChangedContourIsMeasuredAgain) {
  // Drawn once small, so that a coarse stride is known; then the contour
  // changes in each way a drawing changes it, and the next paint at the same
  // scale must still stay within a pixel.
  struct Case {
    char const* what;
    std::function<void(TestCurve&)> change;
  };
  std::vector<Case> const cases = {
      {"scaled by translate", [](TestCurve& c) { c.translate(scale_transf(40.0), 1); }},
      {"written anew, same count and ends",
       [](TestCurve& c) {
         std::vector<Gk_Pt> p(c.segment_set().points(), c.segment_set().points() + c.segment_set().count());
         for (size_t i = 1; i + 1 < p.size(); ++i) p[i] = p[i] + Gk_Vec(0.0, (i % 2 ? 30.0 : -30.0), 0.0);
         c.segment_set().init(static_cast<int>(p.size()), p.data());
       }},
  };
  for (Case const& c : cases) {
    TestCurve curve;
    std::vector<Gk_Pt> circle(301);
    for (int i = 0; i <= 300; ++i)
      circle[i] = Gk_Pt(5 * std::cos(i * 0.0209), 5 * std::sin(i * 0.0209), 0.0);
    curve.segment_set().init(301, circle.data());
    Gk_Tran const t = view(1.0, Gk_Pt(0, 0, 0));
    drawn(curve, t);
    c.change(curve);
    std::string where;
    EXPECT_GE(differing_within_a_pixel(every_point(curve.segment_set(), t), drawn(curve, t), where), 0)
        << c.what << ": a pixel strays at " << where;
  }
}

}  // namespace
