#pragma once
// Helpers shared by the geometry suites.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "geomkit/planar/loop.h"
#include "geomkit/values/vectors.h"

namespace gktest {

inline constexpr double kPi = std::numbers::pi;

inline void expect_pt(const Gk_Pt& got, double x, double y, double tol = 1e-12) {
  EXPECT_NEAR(got.x(), x, tol);
  EXPECT_NEAR(got.y(), y, tol);
}

// The points of a loop's ring from its head.
inline std::vector<Gk_Pt> points_of(const Gk_Loop& loop) {
  std::vector<Gk_Pt> pts;
  const Gk_Loop_Node* head = loop.head();
  for (const Gk_Loop_Node* n = head; n != nullptr;) {
    pts.push_back(n->point());
    n = n->next();
    if (n == head) break;
  }
  return pts;
}

}  // namespace gktest
