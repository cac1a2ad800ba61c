// Curves far from the origin, or large: what a drawing file can hold past
// about 1.34e154, where the squares of its coordinates pass the largest
// double, tessellates as the same curve near the origin does, scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/polyline.h"

namespace {

std::unique_ptr<Dw_Geom> bulged(double s) {
  std::unique_ptr<Dw_Polyline> p(api_dw_create_polyline(3));
  p->pline_pos()[0] = {Gk_Pt(0, 0, 0), 0.7, 0, 0};
  p->pline_pos()[1] = {Gk_Pt(100 * s, 50 * s, 0), -1.5, 0, 0};
  p->pline_pos()[2] = {Gk_Pt(150 * s, 0, 0), 0, 0, 0};
  return p;
}

// Each curve is large enough near the origin to take its most points, so
// that it takes as many at any scale.
TEST(FarCurves, TheContourIsTheNearContourScaled) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Dw_Geom>(double)> make;
  };
  const Case cases[] = {
      {"ellipse from its axis",
       [](double s) {
         return std::make_unique<Dw_Ellipse>(Gk_Pt(30 * s, -20 * s, 0), Gk_Pt(60 * s, 80 * s, 0),
                                             0.4);
       }},
      {"arc through its ends",
       [](double s) {
         return std::make_unique<Dw_Arc>(Gk_Pt(10 * s, 10 * s, 0), Gk_Pt(210 * s, 10 * s, 0),
                                         Gk_Pt(10 * s, 210 * s, 0));
       }},
      {"arc by its angles",
       [](double s) { return std::make_unique<Dw_Arc>(Gk_Pt(-5 * s, 7 * s, 0), 100 * s, 0.3, 2.5); }},
      {"circle", [](double s) { return std::make_unique<Dw_Circle>(Gk_Pt(s, 2 * s, 0), 100 * s); }},
      {"bulged polyline", bulged},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Dw_Geom> near = c.make(1.0);
    near->build_draw();
    const Gk_Pt_Set& n = near->segment_set();
    ASSERT_GT(n.count(), 100) << c.name;
    for (double scale : {0x1p530, 0x1p1000}) {
      SCOPED_TRACE(std::string(c.name) + " at 1e" + std::to_string(std::lround(std::log10(scale))));
      const std::unique_ptr<Dw_Geom> far = c.make(scale);
      far->build_draw();
      const Gk_Pt_Set& f = far->segment_set();
      ASSERT_EQ(f.count(), n.count());
      for (int i = 0; i < f.count(); ++i) {
        ASSERT_NEAR(f[i].x() / scale, n[i].x(), 1e-9) << i;
        ASSERT_NEAR(f[i].y() / scale, n[i].y(), 1e-9) << i;
      }
    }
  }
}

}  // namespace
