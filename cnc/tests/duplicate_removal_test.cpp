// Duplicate removal: retraced stretches, stretches lying on earlier curves,
// the kinds it reads, the stored tolerance; and the indexed candidate and
// vertex searches against a plain scan on seeded sets.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <tuple>

#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cleanup_support.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/cleanup/entity_passes.h"

namespace {

class DuplicateRemoval : public CleanupTest {
 protected:
  void SetUp() override {
    CleanupTest::SetUp();
    module.m_dFilterTol = 0.2;
  }
  // The filter within a budget; the pool takes over what it made.
  long filter(const std::vector<Dw_Drawable*>& in, cleanup::CleanupBudget& budget,
              cleanup::PassOutput& out) {
    const long found = cleanup::filter_duplicates(module, in, out, budget);
    Gk_Void_List added, removed;
    for (Dw_Drawable* e : out.added) added.add(e);
    for (Dw_Drawable* e : out.removed) removed.add(e);
    pool.adopt_made(added, removed);
    return found;
  }
  // The new contours, in order.
  static std::vector<Pts> contours(const std::vector<Dw_Drawable*>& list) {
    std::vector<Pts> out;
    for (Dw_Drawable* e : list) out.push_back(contour_points(e));
    return out;
  }
};

struct ClearCase {
  const char* what;
  std::vector<Pts> input;
  std::vector<Pts> added;
  std::vector<int> removed;  // input numbers, in order
  long count;
};

TEST_F(DuplicateRemoval, CutsRetracesAndStretchesLyingOnEarlierCurves) {
  const Gk_Pt A = P(0, 0), B = P(1, 0), C = P(2, 0), D = P(2, 5), E = P(3, 3), F = P(-1, 4);
  const Gk_Pt Q0 = P(10, 0), Q1 = P(12, 0), Q2 = P(12, 2), Q3 = P(10, 2);
  const ClearCase cases[] = {
      {"a there-and-back keeps its way out", {{A, B, C, B, A}}, {{A, B, C}}, {0}, 0},
      {"a retrace at the start keeps the way on", {{A, B, C, B, A, D}}, {{C, B, A, D}}, {0}, 0},
      {"the shortest retrace", {{A, B, A}}, {{A, B}}, {0}, 0},
      {"a retrace that stops short of both ends is kept", {{A, B, C, B, E, F}}, {}, {}, 0},
      {"only the first tip counts", {{A, B, A, C, D, C}}, {{B, A, C, D, C}}, {0}, 0},
      {"of two equal polylines the later goes", {{A, B, C, D}, {A, B, C, D}}, {}, {1}, 3},
      {"a reversed copy goes as well", {{A, B, C, D}, {D, C, B, A}}, {}, {1}, 3},
      {"a segment shared the other way round splits the later",
       {{A, B, C, D}, {E, C, B, F}},
       {{E, C}, {B, F}},
       {1},
       1},
      {"a stretch across a closed curve's start is one stretch",
       {{Q0, Q1, Q2, Q3, Q0}, {E, Q3, Q0, Q1, F}},
       {{E, Q3}, {Q1, F}},
       {1},
       2},
      {"a walk ends at an open curve's end", {{A, B, C, D}, {C, B, A, D}}, {{A, D}}, {1}, 2},
      {"within the filter length", {{A, B, C}, {P(0.1, 0.19), P(1.1, -0.1), P(5, 5)}},
       {{P(1.1, -0.1), P(5, 5)}}, {1}, 1},
      {"the later of three copies keep nothing, the first all",
       {{A, B, C}, {A, B, C}, {C, B, A}},
       {},
       {2, 1},
       4},
      {"separate curves stay", {{A, B}, {E, F}}, {}, {}, 0},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Dw_Drawable*> in;
    for (const Pts& p : c.input) in.push_back(pool.polyline(p));
    const Outcome r = clear(in);
    EXPECT_EQ(r.count, c.count);
    const std::vector<Pts> got = contours(r.added);
    ASSERT_EQ(got.size(), c.added.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(same_points(got[i], c.added[i])) << i;
    std::vector<int> removed;
    for (Dw_Drawable* e : r.removed)
      removed.push_back(static_cast<int>(std::find(in.begin(), in.end(), e) - in.begin()));
    EXPECT_EQ(removed, c.removed);
  }
}

TEST_F(DuplicateRemoval, RaisesAndStoresTheFilterLengthButLeavesAnEmptyCallAlone) {
  module.m_dFilterTol = 0.0;
  EXPECT_EQ(clear({}).count, 0);
  EXPECT_EQ(module.m_dFilterTol, 0.0);
  Dw_Lines* a = pool.polyline({P(0, 0), P(1, 0)});
  Dw_Lines* b = pool.polyline({P(0, 0.00005), P(1, 0)});
  Dw_Lines* c = pool.polyline({P(0, 0.0002), P(1, 0.0002)});
  const Outcome r = clear({a, b, c});
  EXPECT_EQ(module.m_dFilterTol, 0.0001);
  EXPECT_EQ(r.count, 1) << "b lies on a within 0.0001, c does not";
  EXPECT_EQ(r.removed, (std::vector<Dw_Drawable*>{b}));
}

TEST_F(DuplicateRemoval, ReadsOnlyCurvesWithAContour) {
  auto* point = pool.adopt(new Dw_Point(P(0, 0)));
  auto* picture = pool.adopt(new Dw_Image());
  auto* group = pool.adopt(new Dw_Group());
  auto* empty = pool.adopt(new Dw_Lines());
  Dw_Lines* dot = pool.polyline({P(1, 0)});
  Dw_Lines* a = pool.polyline({P(0, 0), P(1, 0), P(2, 0)});
  Dw_Lines* b = pool.polyline({P(1, 0), P(2, 0)});
  const Outcome r = clear({point, picture, group, empty, dot, a, b});
  EXPECT_EQ(r.count, 1);
  EXPECT_TRUE(r.added.empty());
  EXPECT_EQ(r.removed, (std::vector<Dw_Drawable*>{b}));
}

TEST_F(DuplicateRemoval, NewPiecesKeepTheirSourcesAttributes) {
  Dw_Lines* earlier = pool.polyline({P(0, 0), P(1, 0)});
  Dw_Lines* later = pool.polyline({P(-1, 0), P(0, 0), P(1, 0), P(1, 1)}, 4, 0xABCDEF);
  for (int i = 0; i < 13; ++i) later->user_data()[i] = 20 + i;
  Dw_Lines* retrace = pool.polyline({P(5, 5), P(6, 5), P(5, 5)}, 6, 0x111111);
  retrace->user_data()[6] = 99;
  const Outcome r = clear({earlier, later, retrace});
  ASSERT_EQ(r.added.size(), 3u);
  EXPECT_TRUE(same_points(contour_points(r.added[0]), {P(5, 5), P(6, 5)}));
  EXPECT_EQ(r.added[0]->GetColor(), 6);
  EXPECT_EQ(r.added[0]->general().color(), 0x111111);
  EXPECT_EQ(r.added[0]->user_value(6), -1) << "a retrace keeps no array slots";
  for (Dw_Drawable* piece : {r.added[1], r.added[2]}) {
    EXPECT_EQ(piece->GetColor(), 4);
    EXPECT_EQ(piece->general().color(), 0xABCDEF);
    EXPECT_EQ(piece->user_value(6), 26);
    EXPECT_EQ(piece->user_value(8), 28);
  }
}

// ---- the plain scans -------------------------------------------------------

struct RefCurve {
  Pts p;
  int input = -1;  // -1: made by the retrace step
  int colour = 0;
  long display = 0;
  std::int32_t slots[3] = {-1, -1, -1};
};

struct RefClear {
  std::vector<RefCurve> added;
  std::vector<RefCurve> removed;
  long count = 0;
};

bool clear_near(const Gk_Pt& a, const Gk_Pt& b, double t) {
  return std::fabs(a.x() - b.x()) < t && std::fabs(a.y() - b.y()) < t;
}

RefClear reference_clear(const std::vector<Dw_Drawable*>& input, double L) {
  RefClear out;
  if (input.empty()) return out;
  L = L >= 0.0001 ? L : 0.0001;
  std::vector<RefCurve> work;
  for (std::size_t i = 0; i < input.size(); ++i) {
    RefCurve c;
    c.p = contour_points(input[i]);
    c.input = static_cast<int>(i);
    c.colour = input[i]->GetColor();
    c.display = input[i]->general().color();
    for (int s = 0; s < 3; ++s) c.slots[s] = input[i]->user_value(6 + s);
    const Pts& p = c.p;
    const int n = static_cast<int>(p.size());
    int b = -1;
    for (int k = 1; k <= n - 2 && b < 0; ++k) {
      if (clear_near(p[k - 1], p[k + 1], 1e-6) && !clear_near(p[k], p[k - 1], 1e-6)) b = k;
    }
    Pts kept;
    for (int k = 1; b >= 0; ++k) {
      if (b + k == n - 1) {
        kept.assign(p.begin(), p.begin() + b + 1);
        break;
      }
      if (b - k == 0) {
        kept.assign(p.begin() + b, p.end());
        break;
      }
      if (!clear_near(p[b - k - 1], p[b + k + 1], 1e-6)) break;
    }
    if (!kept.empty()) {
      out.removed.push_back(c);
      c.p = kept;
      c.input = -1;
      std::fill(c.slots, c.slots + 3, -1);
    }
    work.insert(work.begin(), c);
  }
  const auto box = [](const Pts& p) { return Gk_Rect(p.data(), static_cast<int>(p.size())); };
  for (std::size_t wi = 0; wi < work.size(); ++wi) {
    const RefCurve& w = work[wi];
    const Gk_Rect wb = box(w.p);
    std::vector<const RefCurve*> cands;
    for (std::size_t j = wi + 1; j < work.size(); ++j) {
      const Gk_Rect nb = box(work[j].p);
      if (nb.lt().x() <= wb.rb().x() + L && wb.lt().x() <= nb.rb().x() + L &&
          nb.rb().y() <= wb.lt().y() + L && wb.rb().y() <= nb.lt().y() + L)
        cands.push_back(&work[j]);
    }
    const Pts& p = w.p;
    const int n = static_cast<int>(p.size());
    Pts run;
    bool cut = false;
    const auto emit = [&] {
      if (run.size() >= 2) {
        RefCurve c = w;
        c.p = run;
        c.input = -1;
        out.added.push_back(c);
      }
      run.clear();
    };
    for (int d = 0;;) {
      run.push_back(p[static_cast<std::size_t>(d)]);
      if (d == n - 1) break;
      int k = -1;
      for (const RefCurve* N : cands) {
        const Pts& q = N->p;
        const int m = static_cast<int>(q.size());
        const bool closed = m > 2 && std::hypot(q[0].x() - q[m - 1].x(), q[0].y() - q[m - 1].y()) < 0.01;
        const auto before = [&](int v) { return v > 0 ? v - 1 : closed ? m - 2 : -1; };
        const auto after = [&](int v) { return v < m - 1 ? v + 1 : closed ? 1 : -1; };
        for (int v = 0; v < m && k < 0; ++v) {
          if (!clear_near(p[d], q[v], L)) continue;
          bool back = true;
          int at = before(v);
          if (at < 0 || !clear_near(p[d + 1], q[at], L)) {
            back = false;
            at = after(v);
            if (at < 0 || !clear_near(p[d + 1], q[at], L)) continue;
          }
          ++out.count;
          k = d + 1;
          for (;;) {
            const int next = back ? before(at) : after(at);
            if (k + 1 >= n || next < 0 || std::fabs(p[k + 1].x() - q[next].x()) > L ||
                std::fabs(p[k + 1].y() - q[next].y()) > L)
              break;
            ++out.count;
            ++k;
            at = next;
          }
        }
        if (k >= 0) break;
      }
      if (k < 0) {
        ++d;
        continue;
      }
      emit();
      cut = true;
      d = k;
    }
    if (cut) {
      emit();
      if (w.input >= 0) out.removed.push_back(w);
    } else if (w.input < 0) {
      out.added.push_back(w);
    }
  }
  return out;
}

::testing::AssertionResult same_curve(Dw_Drawable* got, const std::vector<Dw_Drawable*>& in,
                                      const RefCurve& want) {
  const auto at = std::find(in.begin(), in.end(), got);
  const int number = at == in.end() ? -1 : static_cast<int>(at - in.begin());
  if (number != want.input)
    return ::testing::AssertionFailure() << "input " << number << ", not " << want.input;
  if (number >= 0) return ::testing::AssertionSuccess();
  if (got->GetColor() != want.colour || got->general().color() != want.display)
    return ::testing::AssertionFailure() << "colour";
  for (int s = 0; s < 3; ++s) {
    if (got->user_value(6 + s) != want.slots[s]) return ::testing::AssertionFailure() << "slot";
  }
  return same_points(contour_points(got), want.p);
}

TEST_F(DuplicateRemoval, TheIndexedSearchesAnswerWhatTheScansFind) {
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const auto uniform = [&rng](double a, double b) {
      return std::uniform_real_distribution<double>(a, b)(rng);
    };
    const double Ls[] = {0.2, 0.05, 0.0};
    const double L = Ls[rng() % 3];
    const double near = std::max(L, 0.0001);
    std::vector<Pts> shapes;
    const int base = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < base; ++s) {
      Pts p{P(uniform(0, 4), uniform(0, 4))};
      const int n = 2 + static_cast<int>(rng() % 10);
      for (int i = 1; i < n; ++i)
        p.push_back(P(p.back().x() + uniform(-1, 1), p.back().y() + uniform(-1, 1)));
      if (rng() % 3 == 0) p.push_back(p.front());
      shapes.push_back(p);
    }
    const int copies = static_cast<int>(rng() % 5);
    for (int c = 0; c < copies; ++c) {
      // A stretch of another shape, maybe reversed, maybe across a closed
      // shape's start, its vertices moved within (or just beyond) L.
      const Pts& from = shapes[rng() % shapes.size()];
      const std::size_t len = 2 + rng() % from.size();
      const std::size_t start = rng() % from.size();
      Pts p;
      for (std::size_t i = 0; i < len; ++i) {
        const Gk_Pt& q = from[(start + i) % from.size()];
        const double jitter = rng() % 2 == 0 ? 0.0 : near * (rng() % 4 == 0 ? 1.0 : 0.9);
        p.push_back(P(q.x() + (rng() % 2 == 0 ? jitter : -jitter), q.y()));
      }
      if (rng() % 2 == 0) std::reverse(p.begin(), p.end());
      if (rng() % 3 == 0) p.insert(p.begin(), P(uniform(0, 4), uniform(0, 4)));
      if (rng() % 3 == 0) p.push_back(P(uniform(0, 4), uniform(0, 4)));
      shapes.push_back(p);
    }
    if (rng() % 3 == 0) {
      // A there-and-back.
      Pts p = shapes[rng() % shapes.size()];
      const std::size_t tip = rng() % p.size();
      for (std::size_t i = tip; i-- > 0;) p.push_back(p[i]);
      shapes.push_back(p);
    }
    std::shuffle(shapes.begin(), shapes.end(), rng);
    std::vector<Dw_Drawable*> in;
    for (const Pts& s : shapes) {
      Dw_Lines* l = pool.polyline(s, static_cast<int>(rng() % 3), static_cast<long>(rng() % 5));
      for (int slot = 6; slot <= 8; ++slot) l->user_data()[slot] = static_cast<int>(rng() % 9);
      in.push_back(l);
    }
    const RefClear want = reference_clear(in, L);
    module.m_dFilterTol = L;
    const Outcome got = clear(in);
    EXPECT_EQ(got.count, want.count);
    ASSERT_EQ(got.added.size(), want.added.size());
    for (std::size_t i = 0; i < got.added.size(); ++i)
      EXPECT_TRUE(same_curve(got.added[i], in, want.added[i])) << "new " << i;
    ASSERT_EQ(got.removed.size(), want.removed.size());
    for (std::size_t i = 0; i < got.removed.size(); ++i)
      EXPECT_TRUE(same_curve(got.removed[i], in, want.removed[i])) << "removed " << i;
    if (HasFailure()) break;
  }
}

// The filter's cost is bounded by what it finds: a search from a vertex
// looks only at segments whose two ends both lie near the segment walked,
// never at every segment that shares a point with it. 42,000 lines drawn
// from one origin (a file of under a megabyte) made each search look at
// every later line there, some 880 million looks. Counted as the budget
// counts them: each vertex taken in and walked, each look.
TEST_F(DuplicateRemoval, LinesSharingAPointCostTheFilterWhatItFinds) {
  constexpr int kLines = 42'000;
  const Gk_Pt origin = P(0, 0);
  struct Case {
    const char* what;
    Gk_Pt (*end)(int);  // the far end of line i
    bool repeated;      // every line drawn twice, the second reversed
  };
  const Case cases[] = {
      {"lines from one origin", [](int i) { return P(1 + i % 200, 1 + i / 200); }, false},
      {"a star through the origin, its halves alike",
       [](int i) { return i % 2 == 0 ? P(1 + i, 0.5 * i) : P(-i, -0.5 * (i - 1)); }, false},
      {"lines from one origin, each drawn twice",
       [](int i) { return P(1 + (i / 2) % 200, 1 + i / 400); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Dw_Drawable*> lines;
    for (int i = 0; i < kLines; ++i) {
      const Gk_Pt far = c.end(i);
      lines.push_back(
          pool.polyline(c.repeated && i % 2 == 1 ? Pts{far, origin} : Pts{origin, far}));
    }
    cleanup::CleanupBudget budget;
    cleanup::PassOutput out;
    const long found = filter(lines, budget, out);
    EXPECT_TRUE(out.added.empty());
    EXPECT_EQ(found, c.repeated ? kLines / 2 : 0);
    EXPECT_EQ(out.removed.size(), c.repeated ? std::size_t{kLines / 2} : 0u);
    EXPECT_LT(budget.work(), std::size_t{10} * 2 * kLines);
  }
}

// One far line sets no cell's size: 12,000 lines 1 mm apart, each drawn
// twice, within the allowance of their file's size (944 KB as a DXF), lose
// every repeat beside a line at x = 1e15 or near the largest double, as
// they do alone, and the searches look at about as much. The cells were
// sized from the largest coordinate, so that with the line at 1e15 a
// thousand lines shared each cell and the filter stopped at its allowance
// having cut about a fifth of the repeats.
TEST_F(DuplicateRemoval, OneFarLineLeavesTheSearchesTheirCells) {
  constexpr int kLines = 12'000;
  const std::optional<Gk_Pt> far_ends[] = {std::nullopt, P(1e15, 0), P(-1e300, 1e300)};
  std::size_t alone_work = 0;
  for (const std::optional<Gk_Pt>& far : far_ends) {
    SCOPED_TRACE(far ? describe({*far}) : "no far line");
    std::vector<Dw_Drawable*> lines;
    for (int i = 0; i < 2 * kLines; ++i)
      lines.push_back(pool.polyline({P(0, i / 2), P(100, i / 2)}));
    if (far) lines.push_back(pool.polyline({*far, P(far->x() + 1, far->y())}));
    cleanup::CleanupBudget budget(cleanup::CleanupAllowanceFor(944'000));
    cleanup::PassOutput out;
    const long found = filter(lines, budget, out);
    EXPECT_FALSE(budget.passed());
    EXPECT_EQ(found, kLines);
    EXPECT_EQ(out.removed.size(), std::size_t{kLines});
    if (!far) alone_work = budget.work();
    EXPECT_LT(budget.work(), alone_work + alone_work / 10);
  }
}

// Within an allowance: without the room for its index the filter cuts
// nothing, and without the work for every curve it stops where the work
// runs out; the curves not reached stay as they were, and what it cut
// before stays cut.
TEST_F(DuplicateRemoval, StopsAtTheAllowanceAndLeavesTheRestAsTheyAre) {
  const Gk_Pt A = P(0, 0), B = P(1, 0), C = P(2, 0), D = P(3, 0);
  std::vector<Dw_Drawable*> in;
  for (int i = 0; i < 3; ++i) {
    in.push_back(pool.polyline({A, B, C, D}));
    in.push_back(pool.polyline({P(10 * i, 5), P(10 * i + 1, 5)}));
  }
  const auto run = [&](const cleanup::CleanupAllowance& allowance) {
    cleanup::CleanupBudget budget(allowance);
    cleanup::PassOutput out;
    const long found = filter(in, budget, out);
    return std::make_tuple(found, out.removed, budget.passed());
  };
  // Unlimited: the later two copies of A-B-C-D go (the later curve loses).
  const auto [all, all_removed, all_passed] = run({~std::size_t{0}, ~std::size_t{0}});
  EXPECT_EQ(all, 6);
  EXPECT_EQ(all_removed, (std::vector<Dw_Drawable*>{in[4], in[2]}));
  EXPECT_FALSE(all_passed);
  // No room for the index: nothing is cut.
  const auto [none, none_removed, none_passed] = run({10, ~std::size_t{0}});
  EXPECT_EQ(none, 0);
  EXPECT_TRUE(none_removed.empty());
  EXPECT_TRUE(none_passed);
  // Work for the index and the first two walks only (the later curves
  // come first): the vertices of the six curves taken in, the last short
  // line's two, the last copy's four, a look or two and the three it
  // follows along an earlier copy. That copy goes; the others stay.
  const std::size_t intake = 3 * 4 + 3 * 2;
  const auto [some, some_removed, some_passed] = run({~std::size_t{0}, intake + 2 + 4 + 2 + 3});
  EXPECT_TRUE(some_passed);
  EXPECT_EQ(some_removed, (std::vector<Dw_Drawable*>{in[4]}));
  EXPECT_EQ(some, 3);
}

}  // namespace
