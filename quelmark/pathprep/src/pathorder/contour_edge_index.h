#pragma once
// The even-odd point test of one large contour, answered from an index of
// its edges by height: a packed interval tree over the edges' y ranges, so a
// query visits only the edges that span the point's height. It answers
// exactly as CContourNest::PointInContour does.
#include <vector>

#include "geomkit/values/vectors.h"
#include "pathorder/point_in_contour.h"

namespace pathorder {

class ContourEdgeIndex {
 public:
  // Contours with fewer points are scanned: the index would not pay.
  static constexpr int kMinPoints = 64;

  // Indexes the ring pts[0..n-1]; the points must stay where they are while
  // the index is used (n >= kMinPoints).
  ContourEdgeIndex(Gk_Pt const* pts, int n);

  // True while the contour still holds the same point array.
  bool indexes(Gk_Pt const* pts, int n) const { return pts == pts_ && n == n_; }
  bool contains(Gk_Pt const& p) const;

 private:
  struct Span {
    double lo, hi;
  };
  static constexpr int kFan = 8;

  Gk_Pt const* pts_;
  int n_;
  RingBox box_;
  std::vector<int> edges_;           // edge numbers, in leaf order
  std::vector<Span> spans_;          // every level, leaves first
  std::vector<size_t> level_start_;  // offset of each level in spans_
};

}  // namespace pathorder
