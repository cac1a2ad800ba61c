// Point-in-loop tests against one closed ring, many at a time (not
// exported).
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geomkit/values/vectors.h"
#include "planar_math.h"

namespace gk_planar {

// The edges of a closed ring bucketed by their y range, for many point
// tests against one ring. Answers exactly as classify: the on-edge test only
// concerns edges whose box holds the point and the crossing parity only
// edges whose y range holds it, and both are found in the point's bucket.
class RingIndex {
 public:
  RingIndex(const std::vector<Gk_Pt>& closed_ring, const Gk_Pt& lt, const Gk_Pt& rb)
      : ring_(closed_ring), lt_(lt), rb_(rb) {
    const size_t edges = ring_.size() > 1 ? ring_.size() - 1 : 0;
    buckets_ = std::max<size_t>(edges, 1);
    y0_ = rb.y();
    h_ = (lt.y() - rb.y()) / static_cast<double>(buckets_);
    // Bucket b holds entries first_[b] .. first_[b + 1] − 1 of edges_: two
    // passes, counting and then filling.
    first_.assign(buckets_ + 1, 0);
    for (size_t i = 0; i < edges; ++i) {
      const auto [b0, b1] = bucket_range(i);
      for (size_t b = b0; b <= b1; ++b) ++first_[b + 1];
    }
    for (size_t b = 0; b < buckets_; ++b) first_[b + 1] += first_[b];
    edges_.resize(first_[buckets_]);
    std::vector<size_t> fill(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < edges; ++i) {
      const auto [b0, b1] = bucket_range(i);
      for (size_t b = b0; b <= b1; ++b) edges_[fill[b]++] = i;
    }
  }

  int classify(const Gk_Pt& p) const {
    if (ring_.empty()) return 0;
    if (p.x() < lt_.x() || p.x() > rb_.x() || p.y() < rb_.y() || p.y() > lt_.y()) return 0;
    bool inside = false;
    const size_t b = bucket(p.y());
    for (size_t k = first_[b]; k < first_[b + 1]; ++k) {
      if (edge_says(p, ring_[edges_[k]], ring_[edges_[k] + 1], inside)) return 2;
    }
    return inside ? 1 : 0;
  }

  // The same answer from every edge, without an index: cheaper for a few
  // points (the on-edge and parity tests look at edges of the point's
  // bucket only because no other edge can answer).
  static int classify_by_scan(const Gk_Pt& p, const std::vector<Gk_Pt>& closed_ring,
                              const Gk_Pt& lt, const Gk_Pt& rb) {
    if (closed_ring.empty()) return 0;
    if (p.x() < lt.x() || p.x() > rb.x() || p.y() < rb.y() || p.y() > lt.y()) return 0;
    bool inside = false;
    for (size_t i = 0; i + 1 < closed_ring.size(); ++i) {
      if (edge_says(p, closed_ring[i], closed_ring[i + 1], inside)) return 2;
    }
    return inside ? 1 : 0;
  }

 private:
  size_t bucket(double y) const {
    if (!(h_ > 0.0)) return 0;
    const double k = std::floor((y - y0_) / h_);
    return static_cast<size_t>(std::clamp(k, 0.0, static_cast<double>(buckets_ - 1)));
  }
  // True when p is on a–b; else flips inside when a–b crosses the ray from
  // p towards +x.
  static bool edge_says(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b, bool& inside) {
    if (gk_planar::on_segment_xy(p, a, b)) return true;
    if ((a.y() > p.y()) != (b.y() > p.y())) {
      const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      if (p.x() < x) inside = !inside;
    }
    return false;
  }
  std::pair<size_t, size_t> bucket_range(size_t edge) const {
    const double a = ring_[edge].y(), b = ring_[edge + 1].y();
    return {bucket(std::min(a, b)), bucket(std::max(a, b))};
  }

  const std::vector<Gk_Pt>& ring_;
  Gk_Pt lt_, rb_;
  double y0_ = 0.0;
  double h_ = 0.0;
  size_t buckets_ = 1;
  std::vector<size_t> first_;
  std::vector<size_t> edges_;
};

}  // namespace gk_planar
