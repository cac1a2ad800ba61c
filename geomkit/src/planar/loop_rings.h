// The vertices of several loops as rings in one array, and the pairs of
// their segments that come near each other, found through chains that run
// monotone in x and y (not exported).
#pragma once

#include <algorithm>
#include <vector>

#include "geomkit/planar/loop.h"
#include "geomkit/values/vectors.h"

namespace gk_planar {

class LoopRings {
 public:
  // The loops' points from their heads, loop after loop: vertex v is also
  // segment v, from point(v) to point(next(v)), in the order in which the
  // contour search makes its segments from the same loops.
  explicit LoopRings(const std::vector<const Gk_Loop*>& loops);

  int ring_count() const { return static_cast<int>(first_.size()) - 1; }
  int size() const { return static_cast<int>(pts_.size()); }
  int begin(int ring) const { return first_[ring]; }
  int end(int ring) const { return first_[ring + 1]; }
  int ring_of(int v) const { return ring_[v]; }
  const Gk_Pt& point(int v) const { return pts_[v]; }
  int next(int v) const { return v + 1 < first_[ring_[v] + 1] ? v + 1 : first_[ring_[v]]; }
  int prev(int v) const { return v > first_[ring_[v]] ? v - 1 : first_[ring_[v] + 1] - 1; }
  // Segments sharing a vertex.
  bool adjacent(int s, int t) const { return next(s) == t || next(t) == s; }
  // The largest coordinate magnitude (for tolerances that follow the scale).
  double scale() const { return scale_; }

  // Runs of segments first .. last of one ring whose vertices (first ..
  // last) are monotone in y and strictly monotone in x; a vertical segment
  // is a run of its own.
  struct Chain {
    int first;
    int last;
  };
  const std::vector<Chain>& chains() const { return chains_; }

  // is_pt_in_loop of p against ring r: 2 on it, 1 inside, 0 outside. The
  // same tests of the same edges, but only of those whose y range holds p:
  // a binary search in each chain that reaches p's height finds them.
  int classify(int ring, const Gk_Pt& p) const;
  // The ring's extent, as get_rect_pos gives it: lt = (x0, y1), rb = (x1, y0).
  void extent(int ring, Gk_Pt& lt, Gk_Pt& rb) const {
    const double* box = &extent_[4 * static_cast<size_t>(ring)];
    lt = Gk_Pt(box[0], box[3], 0.0);
    rb = Gk_Pt(box[2], box[1], 0.0);
  }

  // Calls near(s, t) for every pair of segments s < t that share no vertex
  // and whose boxes, grown by margin, overlap; near answers false to stop,
  // and so does this. Segments of one monotone chain are not paired: they
  // can meet only through repeated points.
  template <class Near>
  bool for_each_near_pair(double margin, Near&& near) const;

 private:
  // The box of any run of segments of a chain is the box of its end
  // points.
  struct Span {
    int first;
    int last;
  };

  void build_chains();
  bool boxes_meet(const Span& a, const Span& b, double margin) const;
  template <class Near>
  bool pair_spans(const Span& a, const Span& b, double margin, Near& near) const;

  std::vector<Gk_Pt> pts_;
  std::vector<int> ring_;
  std::vector<int> first_{0};
  std::vector<Chain> chains_;
  std::vector<int> ring_chains_{0};  // the chains of ring r: ring_chains_[r] .. [r + 1] − 1
  std::vector<double> extent_;       // x0, y0, x1, y1 of each ring
  double scale_ = 0.0;
};

inline bool LoopRings::boxes_meet(const Span& a, const Span& b, double margin) const {
  const Gk_Pt& a0 = pts_[a.first];
  const Gk_Pt& a1 = pts_[next(a.last)];
  const Gk_Pt& b0 = pts_[b.first];
  const Gk_Pt& b1 = pts_[next(b.last)];
  auto lo = [](double u, double v) { return u < v ? u : v; };
  auto hi = [](double u, double v) { return u < v ? v : u; };
  return lo(a0.x(), a1.x()) <= hi(b0.x(), b1.x()) + margin &&
         lo(b0.x(), b1.x()) <= hi(a0.x(), a1.x()) + margin &&
         lo(a0.y(), a1.y()) <= hi(b0.y(), b1.y()) + margin &&
         lo(b0.y(), b1.y()) <= hi(a0.y(), a1.y()) + margin;
}

template <class Near>
bool LoopRings::pair_spans(const Span& a, const Span& b, double margin, Near& near) const {
  if (!boxes_meet(a, b, margin)) return true;
  const int na = a.last - a.first, nb = b.last - b.first;
  if (na == 0 && nb == 0) {
    const int s = a.first < b.first ? a.first : b.first;
    const int t = a.first < b.first ? b.first : a.first;
    return adjacent(s, t) || near(s, t);
  }
  if (na >= nb) {
    const int mid = a.first + na / 2;
    return pair_spans({a.first, mid}, b, margin, near) &&
           pair_spans({mid + 1, a.last}, b, margin, near);
  }
  const int mid = b.first + nb / 2;
  return pair_spans(a, {b.first, mid}, margin, near) &&
         pair_spans(a, {mid + 1, b.last}, margin, near);
}

template <class Near>
bool LoopRings::for_each_near_pair(double margin, Near&& near) const {
  // The chains by the left side of their boxes; each meets those that
  // start before its right side ends.
  struct Side {
    double x0, x1;
    int chain;
  };
  std::vector<Side> sides;
  sides.reserve(chains_.size());
  for (int c = 0; c < static_cast<int>(chains_.size()); ++c) {
    const double u = pts_[chains_[c].first].x(), v = pts_[next(chains_[c].last)].x();
    sides.push_back({(u < v ? u : v) - margin, (u < v ? v : u) + margin, c});
  }
  std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.x0 < b.x0; });
  for (size_t i = 0; i < sides.size(); ++i) {
    for (size_t j = i + 1; j < sides.size() && sides[j].x0 <= sides[i].x1; ++j) {
      const Chain& a = chains_[sides[i].chain];
      const Chain& b = chains_[sides[j].chain];
      if (!pair_spans({a.first, a.last}, {b.first, b.last}, margin, near)) return false;
    }
  }
  return true;
}

}  // namespace gk_planar
