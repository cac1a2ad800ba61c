// Boxes of a run of segments over index ranges, so that a search for the
// segments after a given one that may meet it visits only those nearby (not
// exported).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geomkit/values/vectors.h"

namespace gk_planar {

struct Box {
  double x0, y0, x1, y1;

  static Box of(const Gk_Pt& a, const Gk_Pt& b, double grow) {
    return {std::min(a.x(), b.x()) - grow, std::min(a.y(), b.y()) - grow,
            std::max(a.x(), b.x()) + grow, std::max(a.y(), b.y()) + grow};
  }
  bool overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  bool is_empty() const { return x0 > x1; }
  void add(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

// A margin for boxes that must also catch end points within resabs of each
// other, and ends that later move by that much.
inline double box_margin(double coordinate_scale) {
  return 4.0 * resabs + 4.0 * resmch + coordinate_scale * 1e-12;
}

// box_of(i) gives the current box of segment i (0 ≤ i < count), already
// grown by the caller's margin. The range boxes are taken when the index is
// built; segments may later shrink, or move by less than the margin.
template <class BoxOf>
class SegmentIndex {
 public:
  SegmentIndex(int count, BoxOf box_of) : count_(count), box_of_(box_of) {
    const int blocks = (count + kLeaf - 1) / kLeaf;
    while (leaves_ < blocks) {
      leaves_ *= 2;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    nodes_.assign(static_cast<size_t>(2 * leaves_), Box{inf, inf, -inf, -inf});
    for (int b = 0; b < blocks; ++b) {
      Box box = box_of_(b * kLeaf);
      for (int i = b * kLeaf + 1; i < std::min(count, (b + 1) * kLeaf); ++i) {
        box.add(box_of_(i));
      }
      nodes_[static_cast<size_t>(leaves_ + b)] = box;
    }
    for (int n = leaves_ - 1; n >= 1; --n) {
      Box box = nodes_[static_cast<size_t>(2 * n)];
      if (!nodes_[static_cast<size_t>(2 * n + 1)].is_empty()) {
        box.add(nodes_[static_cast<size_t>(2 * n + 1)]);
      }
      nodes_[static_cast<size_t>(n)] = box;
    }
  }

  // The segments i > after whose boxes overlap q, ascending.
  void collect_after(int after, const Box& q, std::vector<int>& found) const {
    found.clear();
    collect(1, 0, leaves_, after, q, found);
  }

 private:
  static constexpr int kLeaf = 8;

  void collect(int node, int lo, int hi, int after, const Box& q, std::vector<int>& found) const {
    if (hi * kLeaf - 1 <= after || !nodes_[static_cast<size_t>(node)].overlaps(q)) {
      return;
    }
    if (node >= leaves_) {
      for (int i = std::max(lo * kLeaf, after + 1); i < std::min(count_, hi * kLeaf); ++i) {
        if (box_of_(i).overlaps(q)) {
          found.push_back(i);
        }
      }
      return;
    }
    const int mid = (lo + hi) / 2;
    collect(2 * node, lo, mid, after, q, found);
    collect(2 * node + 1, mid, hi, after, q, found);
  }

  int count_;
  BoxOf box_of_;
  int leaves_ = 1;
  std::vector<Box> nodes_;
};

}  // namespace gk_planar
