#pragma once
// Helpers of the nesting and ordering suites: contours the test owns, the
// frame the processing order inserts first, random nested parts whose true
// nesting is known, and an independent point-in-polygon test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "geomkit/lists/point_list.h"
#include "pathprep/pathorder/contour_nest.h"
#include "platform/base/scoped_value.h"

using Ring = std::vector<Gk_Pt>;

inline Gk_Pt xy(double x, double y) {
  return {x, y, 0.0};
}

inline void expect_near_xy(Gk_Pt const& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x(), x, tol);
  EXPECT_NEAR(p.y(), y, tol);
}

// Counter-clockwise square from its lower-left corner, closed.
inline Ring square_ring(double x, double y, double side) {
  return {xy(x, y), xy(x + side, y), xy(x + side, y + side), xy(x, y + side), xy(x, y)};
}

// Regular polygon of n sides about (cx, cy), closed, first vertex at angle phase.
inline Ring polygon_ring(double cx, double cy, double r, int n, double phase = 0.0) {
  Ring out;
  for (int i = 0; i <= n; ++i) {
    double const a = phase + 2 * std::numbers::pi * (i % n) / n;
    out.push_back(xy(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  return out;
}

// The contours of one test, with their extents and closed flags set the way
// the processing order leaves them.
class Sheet {
 public:
  Dw_Lines* add(Ring const& pts) {
    auto l = std::make_unique<Dw_Lines>();
    l->init(static_cast<int>(pts.size()), pts.data());
    l->build_draw();
    l->SetClosed();
    owned_.push_back(std::move(l));
    return owned_.back().get();
  }
  Dw_Lines* line(double x0, double y0, double x1, double y1) {
    return add({xy(x0, y0), xy(x1, y1)});
  }
  // A lead-in from (x, y) to the contour's first vertex, with the overall
  // box left as the contour's when `stale_box` is set.
  static void lead_in(Dw_Lines* c, double x, double y, bool stale_box = false) {
    Gk_Pt_List in;
    in.add_tail(xy(x, y));
    in.add_tail(c->segment_set()[0]);
    c->SetStartAndEndEdge(in, Gk_Pt_List());
    if (!stale_box) c->build_draw();
  }

  std::vector<Dw_Lines*> contours() const {
    std::vector<Dw_Lines*> out;
    for (auto const& l : owned_) out.push_back(l.get());
    return out;
  }
  // Union of the contours' extents, as the processing order hands it over.
  Gk_Rect extents() const {
    Gk_Rect r = owned_.front()->rect();
    for (auto const& l : owned_) r.union_rect(l->rect());
    return r;
  }

 private:
  std::vector<std::unique_ptr<Dw_Lines>> owned_;
};

// The frame the processing order inserts first: ±100 m in x, ±10 km in y.
class NestWithFrame {
 public:
  NestWithFrame() {
    frame_.init(5, Ring{xy(-100000, 10000000), xy(100000, 10000000), xy(100000, -10000000),
                        xy(-100000, -10000000), xy(-100000, 10000000)}
                       .data());
    frame_.build_draw();
    frame_.SetClosed();
    nest.Clear();
    nest.Insert(&frame_, true);
  }
  void insert_all(std::vector<Dw_Lines*> const& cs, bool contain = true) {
    for (Dw_Lines* c : cs) nest.Insert(c, contain);
  }
  Dw_Lines& frame() { return frame_; }

  CContourNest nest;

 private:
  Dw_Lines frame_;
};

// Winding number of a closed ring about p; nonzero is inside. The random
// sets keep points well away from every boundary.
inline bool winding_inside(Gk_Pt const& p, Ring const& ring) {
  int w = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    Gk_Pt const& a = ring[i];
    Gk_Pt const& b = ring[i + 1];
    double const side = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
    if (a.y() <= p.y()) {
      if (b.y() > p.y() && side > 0) ++w;
    } else if (b.y() <= p.y() && side < 0) {
      --w;
    }
  }
  return w != 0;
}

// Random parts nested inside one another: star-shaped rings whose holes sit
// in separate discs well inside them, so the true nesting is known.
struct NestedSet {
  std::vector<Ring> rings;
  std::vector<int> parent;  // index into rings, -1 for a top-level part
};

inline void add_nested(std::mt19937& rng, NestedSet& set, double cx, double cy, double r,
                       int parent, int levels) {
  std::uniform_int_distribution<int> sides(8, 40);
  std::uniform_int_distribution<int> many_sides(64, 200);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int const n = unit(rng) < 0.2 ? many_sides(rng) : sides(rng);
  double const phase = unit(rng) * 2 * std::numbers::pi;
  Ring ring;
  for (int i = 0; i < n; ++i) {
    double const a = phase + 2 * std::numbers::pi * i / n;
    double const ri = r * (0.85 + 0.15 * unit(rng));
    ring.push_back(xy(cx + ri * std::cos(a), cy + ri * std::sin(a)));
  }
  if (unit(rng) < 0.5) std::reverse(ring.begin(), ring.end());
  std::rotate(ring.begin(), ring.begin() + std::uniform_int_distribution<int>(0, n - 1)(rng),
              ring.end());
  ring.push_back(ring.front());
  int const me = static_cast<int>(set.rings.size());
  set.rings.push_back(std::move(ring));
  set.parent.push_back(parent);
  if (levels == 0) return;
  // Up to four holes in the quadrants of the ring's safe inner disc.
  for (int q = 0; q < 4; ++q) {
    if (unit(rng) < 0.55) continue;
    double const d = 0.29 * r;
    add_nested(rng, set, cx + (q % 2 == 0 ? -d : d), cy + (q < 2 ? -d : d), 0.27 * r, me,
               levels - 1);
  }
}

// Up to `parts` top-level parts on a grid, nested up to `levels` deep.
inline NestedSet random_nested_set(unsigned seed, int parts, int levels) {
  std::mt19937 rng(seed);
  NestedSet set;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int const side = static_cast<int>(std::ceil(std::sqrt(parts)));
  for (int i = 0; i < parts; ++i)
    add_nested(rng, set, 120.0 * (i % side) + 60.0, 120.0 * (i / side) + 60.0, 50.0, -1,
               static_cast<int>(unit(rng) * (levels + 1)));
  return set;
}

// Slot 9 is only written when objects carry the application's 13 slots.
class NestTest : public ::testing::Test {
 protected:
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
};
