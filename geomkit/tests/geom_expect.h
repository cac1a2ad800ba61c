#pragma once
// Helpers shared by the geometry suites.
#include <gtest/gtest.h>

#include <numbers>

#include "geomkit/vectors.h"

namespace gktest {

inline constexpr double kPi = std::numbers::pi;

inline void expect_pt(const Gk_Pt& got, double x, double y, double tol = 1e-12) {
  EXPECT_NEAR(got.x(), x, tol);
  EXPECT_NEAR(got.y(), y, tol);
}

}  // namespace gktest
