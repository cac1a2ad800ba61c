// The indexed passes of contour closing against the plain scans of the
// reference: seeded sets of shuffled chains with gaps on both sides of the
// tolerance, mixed colours, closed, near-closed and degenerate pieces; and
// one set large enough for the grid road. Each set is also checked for the
// invariants every call keeps.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "cadcore/curves/line.h"
#include "closing_reference.h"
#include "test_support/sanitizers.h"

namespace {

struct Spec {
  Pts points;
  int colour = 0;
  bool as_line = false;  // a Dw_Line instead of a polyline (two points)
};

class SetMaker {
 public:
  explicit SetMaker(unsigned seed) : rng_(seed) {}

  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }

  // Where a piece's end lands next to its neighbour's: exactly, within the
  // join tolerance, just inside or just outside T (in x, y or both), or
  // anywhere up to 2T away.
  Gk_Pt joint(const Gk_Pt& p, double T) {
    const int kind = pick(10);
    const double s = chance(0.5) ? 1.0 : -1.0;
    switch (kind) {
      case 0: case 1: case 2: case 3: return p;
      case 4: return Gk_Pt(p.x() + uniform(-4e-4, 4e-4), p.y() + uniform(-4e-4, 4e-4), 0);
      case 5: return Gk_Pt(p.x() + s * (T - 1e-9), p.y(), 0);
      case 6: return Gk_Pt(p.x(), p.y() + s * (T + 1e-9), 0);
      case 7: return Gk_Pt(p.x() + s * (T - 1e-9), p.y() - s * (T - 1e-9), 0);
      case 8: return Gk_Pt(p.x() + s * (T + 1e-9), p.y() + (T - 1e-9), 0);
      default: return Gk_Pt(p.x() + uniform(-2 * T, 2 * T), p.y() + uniform(-2 * T, 2 * T), 0);
    }
  }

  // A contour (open or closed) cut into pieces whose joints are perturbed.
  void chain(std::vector<Spec>& out, double T, double area, double step) {
    const int n = 3 + pick(12);
    Pts path{Gk_Pt(uniform(0, area), uniform(0, area), 0)};
    for (int i = 1; i < n; ++i) {
      const double a = uniform(0, 6.2831853);
      const double l = uniform(0.3, 1.0) * step;
      path.push_back(Gk_Pt(path.back().x() + l * std::cos(a), path.back().y() + l * std::sin(a), 0));
    }
    if (chance(0.4)) path.push_back(path.front());
    const int colour = pick(3);
    std::size_t i = 0;
    while (i + 1 < path.size()) {
      const std::size_t j = std::min(path.size() - 1, i + 1 + static_cast<std::size_t>(pick(3)));
      Spec s;
      s.points.assign(path.begin() + static_cast<long>(i), path.begin() + static_cast<long>(j) + 1);
      if (i > 0) s.points.front() = joint(s.points.front(), T);
      if (chance(0.3)) std::reverse(s.points.begin(), s.points.end());
      s.colour = chance(0.1) ? pick(3) : colour;
      s.as_line = s.points.size() == 2 && chance(0.2);
      out.push_back(s);
      i = j;
    }
  }

  // Pieces closing rules treat on their own.
  void odd_piece(std::vector<Spec>& out, double T, double area) {
    const Gk_Pt a(uniform(0, area), uniform(0, area), 0);
    Spec s;
    s.colour = pick(3);
    switch (pick(5)) {
      case 0:  // one vertex
        s.points = {a};
        break;
      case 1:  // a there-and-back of three points
        s.points = {a, Gk_Pt(a.x() + uniform(-2, 2), a.y() + uniform(-2, 2), 0), joint(a, T)};
        break;
      case 2:  // a short segment
        s.points = {a, Gk_Pt(a.x() + uniform(-T, T), a.y() + uniform(-T, T), 0)};
        break;
      case 3:  // a closed or nearly closed polygon
        s.points = {a, Gk_Pt(a.x() + 1, a.y(), 0), Gk_Pt(a.x() + 1, a.y() + 1, 0),
                    Gk_Pt(a.x(), a.y() + 1, 0), joint(a, T)};
        break;
      default:  // a nearly closed small loop that may touch other pieces
        s.points = {a, Gk_Pt(a.x() + T / 2, a.y(), 0), Gk_Pt(a.x() + T / 2, a.y() + T / 2, 0),
                    Gk_Pt(a.x() + T / 4, a.y() + T / 3, 0)};
        break;
    }
    out.push_back(s);
  }

  // Shuffled, but runs of a few pieces keep their order now and then, so
  // that the first pass has something to join.
  void shuffle(std::vector<Spec>& specs, bool keep_runs = true) {
    std::vector<std::vector<Spec>> runs;
    for (std::size_t i = 0; i < specs.size();) {
      const std::size_t len = keep_runs && chance(0.3) ? 1 + static_cast<std::size_t>(pick(4)) : 1;
      runs.emplace_back(specs.begin() + static_cast<long>(i),
                        specs.begin() + static_cast<long>(std::min(specs.size(), i + len)));
      i += len;
    }
    std::shuffle(runs.begin(), runs.end(), rng_);
    specs.clear();
    for (auto& r : runs) specs.insert(specs.end(), r.begin(), r.end());
  }

 private:
  std::mt19937 rng_;
};

class ClosingEquivalence : public CleanupTest {
 protected:
  std::vector<Dw_Drawable*> build(const std::vector<Spec>& specs, SetMaker& m) {
    std::vector<Dw_Drawable*> in;
    for (const Spec& s : specs) {
      Dw_Drawable* e = nullptr;
      if (s.as_line) {
        auto* l = pool.adopt(new Dw_Line(s.points[0], s.points[1]));
        l->SetColor(s.colour, false);
        l->build_draw();
        e = l;
      } else {
        e = pool.polyline(s.points, s.colour, 0x10000 * s.colour + m.pick(4));
      }
      e->user_flag(static_cast<std::uint8_t>(m.pick(256)));
      e->obj_flag(static_cast<std::uint8_t>(m.pick(256)));
      for (int slot = 6; slot <= 8; ++slot) e->user_data()[slot] = m.pick(50);
      in.push_back(e);
    }
    return in;
  }

  // What every call keeps: no entity in both lists, no input touched but
  // those closed in place (only their last vertex moves, onto the first),
  // every vertex of a removed input within 2T of an added vertex (unless it
  // was small enough to be dropped), flag bytes as they were.
  void check_invariants(const std::vector<Dw_Drawable*>& in, const std::vector<Pts>& before,
                        const std::vector<std::pair<int, int>>& flags, const Outcome& r,
                        double T) {
    covered_for_ = nullptr;
    const std::set<Dw_Drawable*> added(r.added.begin(), r.added.end());
    const std::set<Dw_Drawable*> removed(r.removed.begin(), r.removed.end());
    EXPECT_EQ(added.size(), r.added.size());
    EXPECT_EQ(removed.size(), r.removed.size());
    for (Dw_Drawable* e : r.added) EXPECT_EQ(removed.count(e), 0u) << "in both lists";
    for (std::size_t i = 0; i < in.size(); ++i) {
      EXPECT_EQ(in[i]->user_flag(), flags[i].first);
      EXPECT_EQ(in[i]->obj_flag(), flags[i].second);
      EXPECT_EQ(added.count(in[i]), 0u);
      const Pts now = contour_points(in[i]);
      const Pts& was = before[i];
      if (removed.count(in[i]) == 0) {
        Pts snapped = was;
        if (!snapped.empty()) snapped.back() = snapped.front();
        EXPECT_TRUE(same_points(now, was) || (was.size() >= 4 && same_points(now, snapped)))
            << "input " << i << " changed";
        continue;
      }
      // What is dropped as too small (a short segment, the retrace of one,
      // a tiny closed chain) spans less than 2T both ways.
      const Gk_Rect box(was.data(), static_cast<int>(was.size()));
      if (std::fabs(box.width()) < 2 * T && std::fabs(box.heigh()) < 2 * T) continue;
      // A join merges two ends within T; the third vertex of a there-and-
      // back lies within T of the end it merged.
      for (const Gk_Pt& p : was)
        EXPECT_TRUE(covered(p, r, 2 * T)) << "input " << i << " lost " << describe({p});
    }
  }

  // Whether a vertex of an added entity lies within d of p (both ways).
  bool covered(const Gk_Pt& p, const Outcome& r, double d) {
    if (covered_for_ != &r) {
      covered_for_ = &r;
      cells_.clear();
      for (Dw_Drawable* a : r.added) {
        for (const Gk_Pt& q : contour_points(a)) cells_[cell(q, d)].push_back(q);
      }
    }
    const auto [cx, cy] = cell(p, d);
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find({cx + dx, cy + dy});
        if (it == cells_.end()) continue;
        for (const Gk_Pt& q : it->second) {
          if (std::fabs(p.x() - q.x()) <= d && std::fabs(p.y() - q.y()) <= d) return true;
        }
      }
    }
    return false;
  }
  static std::pair<long long, long long> cell(const Gk_Pt& p, double d) {
    return {static_cast<long long>(std::floor(p.x() / d)), static_cast<long long>(std::floor(p.y() / d))};
  }

  const Outcome* covered_for_ = nullptr;
  std::map<std::pair<long long, long long>, Pts> cells_;

  // Answers whether the reference took the grid road.
  bool run_set(const std::vector<Spec>& specs, double T, bool close_open, unsigned seed,
               SetMaker& m) {
    const std::vector<Dw_Drawable*> in = build(specs, m);
    std::vector<Pts> before;
    std::vector<std::pair<int, int>> flags;
    for (Dw_Drawable* e : in) {
      before.push_back(contour_points(e));
      flags.emplace_back(e->user_flag(), e->obj_flag());
    }
    const RefResult want = reference_close_all(in, T, close_open);
    module.m_dCloseTol = T;
    const Outcome got = close(in, close_open);
    EXPECT_TRUE(same_as_reference(in, got, want)) << "seed " << seed;
    check_invariants(in, before, flags, got, T);
    return want.grid_road;
  }
};

// Each seed makes a set of its own; under the sanitizers every fourth seed
// still draws every kind of joint, piece and tolerance many times over.
TEST_F(ClosingEquivalence, TheIndexedPassesAnswerWhatTheScansFind) {
  const unsigned step = static_cast<unsigned>(test_support::SanitizedStride(4));
  for (unsigned seed = 1; seed <= 1000; seed += step) {
    SCOPED_TRACE(seed);
    SetMaker m(seed);
    const double Ts[] = {0.2, 0.2, 0.05, 0.5};
    const double T = Ts[m.pick(4)];
    std::vector<Spec> specs;
    const int chains = 1 + m.pick(6);
    for (int c = 0; c < chains; ++c) m.chain(specs, T, 4.0, m.chance(0.3) ? T * 1.5 : 1.5);
    const int odd = m.pick(4);
    for (int k = 0; k < odd; ++k) m.odd_piece(specs, T, 4.0);
    m.shuffle(specs);
    run_set(specs, T, m.chance(0.5), seed, m);
    if (HasFailure()) break;
  }
}

TEST_F(ClosingEquivalence, TheGridRoadAnswersWhatTheCellScansFind) {
  SetMaker m(32000);
  const double T = 0.2;
  std::vector<Spec> specs;
  while (specs.size() < 33500) m.chain(specs, T, 300.0, 1.5);
  for (int k = 0; k < 200; ++k) m.odd_piece(specs, T, 300.0);
  m.shuffle(specs, false);
  EXPECT_TRUE(run_set(specs, T, true, 32000, m)) << "fewer than 32,000 pieces were pending";
}

}  // namespace
