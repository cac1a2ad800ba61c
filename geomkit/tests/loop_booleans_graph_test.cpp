// The loop booleans walk their own graph of vertices and true crossings;
// their loops must be those of the contour search run on the whole loops,
// point for point, and input the graph refuses must still get the search's
// answers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "geomkit/planar/contour_search.h"
#include "geomkit/planar/edge.h"
#include "geomkit/planar/loop.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/values/transform.h"
#include "planar/crossing_graph.h"
#include "planar/loop_rings.h"

namespace {

// The contour search as the booleans used it on whole loops.
std::unique_ptr<Gk_Loop> search_union(const Gk_Loop& a, const Gk_Loop& b) {
  Gk_Search_Loops search;
  search.input_list().add(const_cast<Gk_Loop*>(&b));
  search.input_list().add(const_cast<Gk_Loop*>(&a));
  search.loop2segments();
  search.init();
  search.search_max_loops(1);
  auto* first = static_cast<Gk_Loop*>(search.result_list().first());
  return first != nullptr ? std::make_unique<Gk_Loop>(*first) : nullptr;
}

std::unique_ptr<Gk_Loop> search_cut(const Gk_Loop& a, const Gk_Loop& b) {
  Gk_Loop cutter(b);
  Gk_Search_Loops search;
  search.input_list().add(&cutter);
  search.input_list().add(const_cast<Gk_Loop*>(&a));
  search.loop2segments();
  search.init();
  search.search_min_loops();
  for (Gk_Void_Node* n = search.result_list().head(); n != nullptr; n = n->next()) {
    const auto* r = static_cast<Gk_Loop*>(n->entity());
    if (r->is_in_loop(a) != 0 && r->is_in_loop(cutter) == 0) return std::make_unique<Gk_Loop>(*r);
  }
  return nullptr;
}

std::vector<std::unique_ptr<Gk_Loop>> search_cut_faces(Gk_Loop& loop, Gk_Void_List& cutters) {
  Gk_Search_Loops search;
  search.input_list().add(&loop);
  for (Gk_Void_Node* n = cutters.head(); n != nullptr; n = n->next()) {
    auto* c = static_cast<Gk_Loop*>(n->entity());
    if (loop.is_intersection(*c)) search.input_list().add(c);
  }
  search.loop2segments();
  search.init();
  search.search_min_loops();
  std::vector<std::unique_ptr<Gk_Loop>> kept;
  for (Gk_Void_Node* n = search.result_list().head(); n != nullptr; n = n->next()) {
    const auto* r = static_cast<Gk_Loop*>(n->entity());
    bool in_cutter = false, in_loop = false;
    Gk_Loop_Node* node = r->head();
    for (long i = 0; i < r->count(); ++i, node = node->next()) {
      const Gk_Pt mid = node->prev()->point() + (node->point() - node->prev()->point()) / 2.0;
      for (Gk_Void_Node* c = cutters.head(); c != nullptr; c = c->next()) {
        in_cutter = in_cutter || static_cast<Gk_Loop*>(c->entity())->is_pt_in_loop(mid) == 1;
      }
      in_loop = in_loop || loop.is_pt_in_loop(mid) == 1;
    }
    if (!in_cutter && in_loop) kept.push_back(std::make_unique<Gk_Loop>(*r));
  }
  return kept;
}

std::vector<Gk_Pt> points(const Gk_Loop* loop) {
  std::vector<Gk_Pt> pts;
  if (loop == nullptr) return pts;
  Gk_Loop_Node* n = loop->head();
  for (long i = 0; i < loop->count(); ++i, n = n->next()) pts.push_back(n->point());
  return pts;
}

// Exactly the same points in the same order (or both absent).
void expect_same(const Gk_Loop* got, const Gk_Loop* want, const char* what, int trial) {
  ASSERT_EQ(got == nullptr, want == nullptr) << what << ", trial " << trial;
  const auto g = points(got), w = points(want);
  ASSERT_EQ(g.size(), w.size()) << what << ", trial " << trial;
  for (size_t i = 0; i < g.size(); ++i) {
    ASSERT_TRUE(g[i].x() == w[i].x() && g[i].y() == w[i].y() && g[i].z() == w[i].z())
        << what << ", trial " << trial << ", point " << i;
  }
}

bool graph_takes(const std::vector<const Gk_Loop*>& loops) {
  const gk_planar::LoopRings rings(loops);
  gk_planar::CrossingGraph graph(rings);
  return graph.build();
}

// A star-shaped ring of n vertices about (cx, cy), radii r·(1 ± wobble),
// wound either way; with twist > 0 it crosses itself.
Gk_Loop star(std::mt19937& rng, int n, double cx, double cy, double r, double wobble,
             bool clockwise, double twist = 0.0) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < n; ++i) {
    double a = (i + 0.2 + 0.6 * unit(rng)) * TWO_PI / n;
    if (twist > 0.0 && i % 7 == 3) a += twist * TWO_PI / n;
    const double rr = r * (1.0 + wobble * (2.0 * unit(rng) - 1.0));
    pts.emplace_back(cx + rr * std::cos(a), cy + (clockwise ? -1.0 : 1.0) * rr * std::sin(a), 0.0);
  }
  return Gk_Loop(pts.data(), n);
}

// A ring of axis-parallel edges: a staircase up the right side and back
// along the top, then down the left; steps on a half-unit grid from (x, y).
Gk_Loop staircase(std::mt19937& rng, double x, double y, int steps) {
  std::uniform_int_distribution<int> step(1, 4);
  std::vector<Gk_Pt> pts{{x, y, 0}};
  double cx = x, cy = y;
  for (int i = 0; i < steps; ++i) {
    cx += 0.5 * step(rng);
    pts.emplace_back(cx, cy, 0.0);
    cy += 0.5 * step(rng);
    pts.emplace_back(cx, cy, 0.0);
  }
  pts.emplace_back(x, cy, 0.0);
  return Gk_Loop(pts.data(), static_cast<int>(pts.size()));
}

// Vertices of a star scaled by 1 + s about its centre: edges nearly on the
// star's own (s = 1e-6 is about 1e-5 off).
Gk_Loop scaled(const Gk_Loop& loop, double s) {
  std::vector<Gk_Pt> pts;
  Gk_Loop_Node* n = loop.head();
  for (long i = 0; i < loop.count(); ++i, n = n->next()) {
    pts.emplace_back(n->point().x() * (1.0 + s), n->point().y() * (1.0 + s), 0.0);
  }
  return Gk_Loop(pts.data(), static_cast<int>(pts.size()));
}

struct Case {
  Gk_Loop a, b, c;
};

Case random_case(std::mt19937& rng, int trial) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  if (trial % 7 == 5) {  // axis-parallel edges, vertical runs on both
    return {staircase(rng, 0.0, 0.0, 3 + trial % 9), staircase(rng, 1.25, -1.25, 3 + trial % 5),
            staircase(rng, 2.75, 0.75, 2)};
  }
  const int n = 3 + static_cast<int>((u(rng) + 1.0) * (trial % 4 == 0 ? 150 : 12));
  const bool cw = trial % 3 == 1;
  Gk_Loop a = star(rng, n, 0, 0, 10, 0.5, cw, trial % 5 == 4 ? 2.5 : 0.0);
  if (trial % 7 == 6) {  // nearly on top of each other
    Gk_Loop b = scaled(a, 1e-6);
    return {std::move(a), std::move(b),
            star(rng, 5 + n / 3, 8 * u(rng), 8 * u(rng), 4, 0.4, false)};
  }
  return {std::move(a), star(rng, 3 + n / 2, 6 * u(rng), 6 * u(rng), 7, 0.6, trial % 2 == 1),
          star(rng, 5 + n / 3, 8 * u(rng), 8 * u(rng), 4, 0.4, false)};
}

// is_intersection by its definition: a vertex of one strictly inside the
// other, or any edge of one meeting any edge of the other.
bool meets_by_definition(const Gk_Loop& a, const Gk_Loop& b) {
  Gk_Pt alt, arb, blt, brb;
  a.get_rect_pos(alt, arb);
  b.get_rect_pos(blt, brb);
  if (!(arb.x() > blt.x() && alt.y() > brb.y())) return false;
  const auto pa = points(&a), pb = points(&b);
  for (const Gk_Pt& p : pb) {
    if (a.is_pt_in_loop(p) == 1) return true;
  }
  for (const Gk_Pt& p : pa) {
    if (b.is_pt_in_loop(p) == 1) return true;
  }
  for (size_t i = 0; i < pa.size(); ++i) {
    for (size_t j = 0; j < pb.size(); ++j) {
      Gk_Pt x;
      if (two_segments_intersection(pa[i], pa[(i + 1) % pa.size()], pb[j], pb[(j + 1) % pb.size()],
                                    x)) {
        return true;
      }
    }
  }
  return false;
}

TEST(LoopBooleansGraph, UnionCutAndFacesAreTheContourSearchsLoops) {
  std::mt19937 rng(7);
  int taken = 0;
  for (int trial = 0; trial < 400; ++trial) {
    Case k = random_case(rng, trial);
    taken += graph_takes({&k.b, &k.a}) ? 1 : 0;
    EXPECT_EQ(k.a.is_intersection(k.b), meets_by_definition(k.a, k.b)) << "trial " << trial;
    EXPECT_EQ(k.c.is_intersection(k.a), meets_by_definition(k.c, k.a)) << "trial " << trial;
    std::unique_ptr<Gk_Loop> u(k.a.create_union_loop(k.b));
    expect_same(u.get(), search_union(k.a, k.b).get(), "union", trial);
    std::unique_ptr<Gk_Loop> c(k.a.cut_by_loop(k.b));
    expect_same(c.get(), search_cut(k.a, k.b).get(), "cut", trial);
    Gk_Void_List cutters, out;
    cutters.add(&k.b);
    cutters.add(&k.c);
    ASSERT_TRUE(cut_loop_by_loops(k.a, cutters, out));
    const auto want = search_cut_faces(k.a, cutters);
    ASSERT_EQ(out.count(), static_cast<int>(want.size())) << "faces, trial " << trial;
    int i = 0;
    for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next(), ++i) {
      std::unique_ptr<Gk_Loop> face(static_cast<Gk_Loop*>(n->entity()));
      expect_same(face.get(), want[static_cast<size_t>(i)].get(), "faces", trial);
    }
  }
  EXPECT_GT(taken, 300);  // the graph served most of them
}

// Shapes the graph refuses (the contour search answers for them): touching
// corners, shared and overlapping edges, a vertex on an edge, repeated
// points, a fold back; and shapes it takes although they look close.
TEST(LoopBooleansGraph, TouchingShapesGoToTheContourSearch) {
  auto square = [](double x0, double y0, double x1, double y1) {
    const Gk_Pt p[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    return Gk_Loop(p, 4);
  };
  const Gk_Loop base = square(0, 0, 10, 10);
  const Gk_Pt tee[4] = {{5, 10, 0}, {8, 14, 0}, {2, 14, 0}, {5, 10, 0}};
  const Gk_Pt fold[5] = {{20, 0, 0}, {30, 0, 0}, {25, 0, 0}, {25, 5, 0}, {20, 5, 0}};
  const Gk_Pt lifted[3] = {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}};
  const std::vector<Gk_Loop> refused = {
      square(10, 10, 20, 20),       // a shared corner
      square(10, 0, 20, 10),        // a shared edge
      square(5, 0, 15, 10),         // overlapping edges
      square(10, 2, 20, 8),         // corners on an edge
      Gk_Loop(tee, 3),              // a vertex on an edge
      Gk_Loop(fold, 5),             // folds back on itself
      Gk_Loop(lifted, 3),           // off the plane
      square(10 + 1e-7, 2, 20, 8),  // within resabs of an edge
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_FALSE(graph_takes({&refused[i], &base})) << i;
    std::unique_ptr<Gk_Loop> u(base.create_union_loop(refused[i]));
    expect_same(u.get(), search_union(base, refused[i]).get(), "union", static_cast<int>(i));
    std::unique_ptr<Gk_Loop> c(base.cut_by_loop(refused[i]));
    expect_same(c.get(), search_cut(base, refused[i]).get(), "cut", static_cast<int>(i));
  }
  const Gk_Loop apart = square(10 + 1e-4, 2, 20, 8), through = square(5, 2, 15, 8);
  EXPECT_TRUE(graph_takes({&apart, &base}));
  EXPECT_TRUE(graph_takes({&through, &base}));
  std::unique_ptr<Gk_Loop> u(base.create_union_loop(through));
  expect_same(u.get(), search_union(base, through).get(), "union", 100);
}

// Hatch lines as cut_segment_by_loops cuts each across the whole extent,
// kept by their midpoints as is_pt_in_loop places them.
std::vector<Gk_Segment> hatch_line_by_line(Gk_Void_List& loops, double angle, double spacing) {
  if (std::fabs(angle - std::numbers::pi / 4.0) < resabs ||
      std::fabs(angle - 3.0 * std::numbers::pi / 4.0) < resabs) {
    angle += 0.00001;
  }
  const Gk_Tran turn(rotation(HALF_PI - angle, Gk_Vec(0.0, 0.0, 1.0)), Gk_Vec(0.0, 0.0, 0.0), 1.0,
                     true, false, false);
  std::vector<std::unique_ptr<Gk_Loop>> copies;
  Gk_Void_List copy_list;
  for (Gk_Void_Node* n = loops.head(); n != nullptr; n = n->next()) {
    copies.push_back(std::make_unique<Gk_Loop>(*static_cast<Gk_Loop*>(n->entity())));
    copies.back()->translate(turn);
    copy_list.add(copies.back().get());
  }
  Gk_Pt lt, rb;
  api_dw_get_loops_rect_pos(copy_list, lt, rb);
  std::vector<Gk_Loop*> holes;
  for (auto& c : copies) {
    for (auto& d : copies) {
      if (copies.size() > 1 && c != d && c->is_in_loop(*d) == 1) {
        holes.push_back(c.get());
        break;
      }
    }
  }
  Gk_Void_List parts;
  for (long i = 0; i < static_cast<long>(std::trunc((rb.x() - lt.x()) / spacing) + 1.0); ++i) {
    const double x = lt.x() + i * spacing;
    cut_segment_by_loops(Gk_Pt(x, rb.y(), 0.0), Gk_Pt(x, lt.y(), 0.0), copy_list, parts);
  }
  Gk_Tran back = turn.inverse();
  std::vector<Gk_Segment> kept;
  for (Gk_Void_Node* n = parts.head(); n != nullptr; n = n->next()) {
    std::unique_ptr<Gk_Segment> s(static_cast<Gk_Segment*>(n->entity()));
    const Gk_Pt mid = s->middle_pos();
    bool keep = false;
    for (const auto& c : copies) keep = keep || c->is_pt_in_loop(mid) != 0;
    for (Gk_Loop* hole : holes) keep = keep && hole->is_pt_in_loop(mid) == 0;
    if (!keep) continue;
    s->translate(back);
    kept.push_back(*s);
  }
  return kept;
}

// Hatching sweeps the edges along the lines and classifies through the
// rings' chains: the same pieces, bit for bit, as cutting each line by every
// edge and testing every piece against every loop.
TEST(LoopBooleansGraph, HatchLinesAreThoseOfTheLineByLineCut) {
  const auto here = std::filesystem::current_path();
  const auto scratch = std::filesystem::temp_directory_path() / "quelmark_hatch_sweep_test";
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);  // the hole test logs each piece
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int trial = 0; trial < 40; ++trial) {
    Gk_Loop outer =
        star(rng, 5 + trial * 3, 0, 0, 10, 0.3, trial % 2 == 1, trial % 5 == 4 ? 2.5 : 0.0);
    Gk_Loop hole = star(rng, 4 + trial, 1, 1, 3, 0.2, false);
    Gk_Loop apart = star(rng, 7, 30, 0, 4, 0.4, false);
    Gk_Void_List loops;
    loops.add(&outer);
    if (trial % 3 != 0) loops.add(&hole);
    if (trial % 4 == 1) loops.add(&apart);
    const double angle =
        trial % 6 == 0 ? HALF_PI : (trial % 6 == 1 ? std::numbers::pi / 4.0 : u(rng) * 3.0);
    const double spacing = 0.2 + u(rng);
    Gk_Void_List out;
    cut_segments_by_loops(loops, angle, spacing, out);
    const auto want = hatch_line_by_line(loops, angle, spacing);
    ASSERT_EQ(out.count(), static_cast<int>(want.size())) << "trial " << trial;
    int i = 0;
    for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next(), ++i) {
      std::unique_ptr<Gk_Segment> s(static_cast<Gk_Segment*>(n->entity()));
      const Gk_Segment& w = want[static_cast<size_t>(i)];
      EXPECT_TRUE(s->start().x() == w.start().x() && s->start().y() == w.start().y() &&
                  s->end().x() == w.end().x() && s->end().y() == w.end().y())
          << "trial " << trial << ", piece " << i;
    }
  }
  std::filesystem::current_path(here);
  std::filesystem::remove_all(scratch);
}

}  // namespace
