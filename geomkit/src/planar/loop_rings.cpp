/*
 * Flattens several loops into one point array for point-in-ring tests: ring_ records each point's
 * ring, first_ marks where each ring ends, extent_ holds four doubles per ring (min x, min y, max
 * x, max y) and scale_ the largest absolute coordinate. The constructor then runs build_chains,
 * which cuts each ring into runs of edges monotone in x and y. classify binary-searches each run
 * for the edges spanning p.y instead of scanning every edge. A null or empty loop still takes a
 * ring slot, with no points and a zero box.
 */
#include "loop_rings.h"

#include <algorithm>
#include <cmath>

#include "planar_math.h"

namespace gk_planar {

LoopRings::LoopRings(const std::vector<const Gk_Loop*>& loops) {
  long total = 0;
  for (const Gk_Loop* loop : loops)
    total += loop != nullptr && loop->head() != nullptr ? loop->count() : 0;
  pts_.reserve(static_cast<size_t>(total));
  ring_.reserve(static_cast<size_t>(total));
  first_.reserve(loops.size() + 1);
  for (const Gk_Loop* loop : loops) {
    const int ring = ring_count();
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (loop != nullptr && loop->head() != nullptr) {
      Gk_Loop_Node* n = loop->head();
      x0 = x1 = n->point().x();
      y0 = y1 = n->point().y();
      for (long i = 0; i < loop->count(); ++i, n = n->next()) {
        const Gk_Pt& p = n->point();
        pts_.push_back(p);
        ring_.push_back(ring);
        scale_ = std::max({scale_, std::fabs(p.x()), std::fabs(p.y())});
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
      }
    }
    extent_.insert(extent_.end(), {x0, y0, x1, y1});
    first_.push_back(size());
  }
  build_chains();
}

int LoopRings::classify(int ring, const Gk_Pt& p) const {
  if (end(ring) == begin(ring)) return 0;
  const double* box = &extent_[4 * static_cast<size_t>(ring)];
  if (p.x() < box[0] || p.x() > box[2] || p.y() < box[1] || p.y() > box[3]) return 0;
  bool inside = false;
  // Every edge a–b: 2 when p is on it, else the ray from p towards +x
  // crosses it or not.
  auto edge = [&](int v) {
    const Gk_Pt& a = pts_[v];
    const Gk_Pt& b = pts_[next(v)];
    if (on_segment_xy(p, a, b)) return true;
    if ((a.y() > p.y()) != (b.y() > p.y())) {
      const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      if (p.x() < x) inside = !inside;
    }
    return false;
  };
  if (ring_chains_[ring] == ring_chains_[ring + 1]) {  // no chains: too few points
    for (int v = begin(ring); v < end(ring); ++v) {
      if (edge(v)) return 2;
    }
    return inside ? 1 : 0;
  }
  for (int c = ring_chains_[ring]; c < ring_chains_[ring + 1]; ++c) {
    const Chain& chain = chains_[c];
    // The chain's points first .. last + 1, their y monotone.
    const int m = chain.last - chain.first + 1;
    auto y = [&](int i) { return pts_[i == m ? next(chain.last) : chain.first + i].y(); };
    const bool rising = y(0) <= y(m);
    // A chain whose y range misses p.y has no edge that the ray or the on-edge test can meet.
    if (p.y() < (rising ? y(0) : y(m)) || p.y() > (rising ? y(m) : y(0))) continue;
    // Edges i with p.y between y(i) and y(i + 1): from the first whose far
    // end reaches p.y to the last whose near end does.
    auto first_reaching = [&](auto&& reaches) {
      int lo = 0, hi = m;
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (reaches(mid)) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      return lo;
    };
    // E.g. rising y = 0, 2, 5, 9 with p.y = 5 gives i0 = 1 and i1 = 2; edge 2–5 is tested but not
    // crossed under the half-open rule, and edge 5–9 is crossed, so the vertex at 5 counts once.
    const int i0 =
        first_reaching([&](int i) { return rising ? y(i + 1) >= p.y() : y(i + 1) <= p.y(); });
    const int i1 = first_reaching([&](int i) { return rising ? y(i) > p.y() : y(i) < p.y(); }) - 1;
    for (int i = i0; i <= i1; ++i) {
      if (edge(chain.first + i)) return 2;
    }
  }
  return inside ? 1 : 0;
}

void LoopRings::build_chains() {
  auto sign = [](double d) { return d > 0.0 ? 1 : (d < 0.0 ? -1 : 0); };
  for (int r = 0; r < ring_count(); ++r) {
    if (end(r) - begin(r) < 3) {
      // Rings under three points get no chains, and classify checks each of their edges.
      ring_chains_.push_back(static_cast<int>(chains_.size()));
      continue;
    }
    int sx = 0, sy = 0;
    for (int v = begin(r); v < end(r); ++v) {
      const Gk_Vec d = pts_[next(v)] - pts_[v];
      const int dx = sign(d.x()), dy = sign(d.y());
      // An edge extends the chain only with the same nonzero x sign and a y sign that agrees or is
      // zero; an edge with dx 0 starts a chain of its own.
      const bool fits =
          v > begin(r) && dx != 0 && sx != 0 && dx == sx && (dy == 0 || sy == 0 || dy == sy);
      if (fits) {
        chains_.back().last = v;
        sx = sx != 0 ? sx : dx;
        sy = sy != 0 ? sy : dy;
      } else {
        chains_.push_back({v, v});
        sx = dx;
        sy = dy;
      }
    }
    // After each ring, the chain count so far is pushed; classify reads ring r's chains between
    // ring_chains_[r] and ring_chains_[r + 1].
    ring_chains_.push_back(static_cast<int>(chains_.size()));
  }
}

}  // namespace gk_planar
