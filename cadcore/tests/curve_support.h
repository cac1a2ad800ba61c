#pragma once
// Helpers of the curve suites: point sequences that compare exactly and a
// bare curve whose contour the test writes itself.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/undo/command_list.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"

using Lines = std::vector<std::string>;
using XY = std::pair<double, double>;
using XYs = std::vector<XY>;

// The closed 10 × 10 square from the origin, counter-clockwise.
inline XYs const kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

inline XYs xy(Gk_Pt_Set const& s) {
  XYs out;
  for (int i = 0; i < s.count(); ++i) out.emplace_back(s[i].x(), s[i].y());
  return out;
}

inline std::vector<Gk_Pt> pts(XYs const& v) {
  std::vector<Gk_Pt> out;
  for (auto [x, y] : v) out.emplace_back(x, y, 0.0);
  return out;
}

inline Gk_Pt_List pt_list(XYs const& v) {
  Gk_Pt_List l;
  for (auto [x, y] : v) l.add_tail(Gk_Pt(x, y, 0.0));
  return l;
}

inline void set_points(Gk_Pt_Set& s, XYs const& v) {
  std::vector<Gk_Pt> const p = pts(v);
  s.init(static_cast<int>(p.size()), p.data());
}

// Points compared with a tolerance, for computed geometry.
inline void expect_near_xy(Gk_Pt const& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x(), x, tol);
  EXPECT_NEAR(p.y(), y, tol);
}

// Sub-commands recorded so far into the command being recorded.
inline int open_subcommands(Dw_Undo_Redo& r) {
  Dw_Command* cmd = r.is_open() ? r.cmd_list().cur() : nullptr;
  int n = 0;
  for (Dw_Sub_Command* s = cmd != nullptr ? cmd->head() : nullptr; s != nullptr; s = s->next()) ++n;
  return n;
}

// A curve with nothing of its own: the test writes its contour.
class TestCurve : public Dw_Geom {
 public:
  Dw_ID object_id() const override { return kLines; }
  bool copy_to(Dw_Object*& target) override {
    if (target == nullptr) target = new TestCurve;
    static_cast<TestCurve*>(target)->segment_set() = segment_set();
    return Dw_Geom::copy_to(target);
  }
};
