// Cutting a polyline into the dashes, dots and gaps of a line type.
#include <cmath>
#include <vector>

#include "cadcore/text/line_type.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

// Walks an open polyline by length, collecting the points it passes.
class PolylineWalk {
 public:
  PolylineWalk(Gk_Pt const* points, int n) : points_(points), n_(n) {
    if (n_ > 0) at_ = points_[0];
  }

  Gk_Pt const& at() const { return at_; }
  bool at_end() const { return segment_ + 1 >= n_; }

  // Moves `length` on along the polyline (or up to its end), appending the
  // vertices passed and the point reached to `stretch` when one is given.
  void advance(double length, std::vector<Gk_Pt>* stretch) {
    while (!at_end()) {
      Gk_Pt const& end = points_[segment_ + 1];
      double const left = (end - at_).len();
      if (length < left - resabs) {
        at_ = at_ + (end - at_) * (length / left);
        if (stretch != nullptr) stretch->push_back(at_);
        return;
      }
      // The segment's end is reached (within the point tolerance).
      length -= left;
      at_ = end;
      ++segment_;
      if (stretch != nullptr && left > resabs) stretch->push_back(at_);
      if (length <= resabs) return;  // stopped on this vertex
    }
  }

 private:
  Gk_Pt const* points_;
  int n_;
  int segment_ = 0;  // the walk lies on the segment from this vertex on
  Gk_Pt at_;
};

void one_run(Gk_Pt const* points, int n, Gk_Pt_Sets& out) {
  if (n > 0 && points != nullptr)
    out.init(static_cast<unsigned long>(n), points);
  else
    out.free();
}

}  // namespace

bool Dw_Line_Type::render_line_type(Gk_Pt const* points, int n, double scale,
                                    Gk_Pt_Sets& out) const {
  double const pattern = scale * pattern_length_;
  double const length = n > 1 && points != nullptr ? cal_perimeter(points, n) : 0.0;
  double const repeats = pattern > 0.0 ? length / pattern : 0.0;
  int const elements = linetype_loop_.count();
  // An empty, zero-long or negative pattern, a polyline shorter than one
  // pattern, or one that would repeat it too often is drawn as it is.
  if (pattern_length_ == 0.0 || !(pattern > 0.0) || elements == 0 || length < pattern ||
      !(repeats <= max_persize_)) {
    one_run(points, n, out);
    return false;
  }

  std::vector<unsigned long> counts;
  std::vector<Gk_Pt> all;
  std::vector<Gk_Pt> stretch;
  PolylineWalk walk(points, n);
  long const steps = static_cast<long>(elements) * static_cast<long>(std::trunc(repeats + 1.0));
  Dw_Linetype_Node* e = linetype_loop_.head();
  for (long step = 0; step < steps; ++step) {
    double const d = scale * e->val();
    if (d == 0.0) {
      counts.push_back(1);
      all.push_back(walk.at());
    } else {
      stretch.assign(1, walk.at());
      walk.advance(std::fabs(d), d > 0.0 ? &stretch : nullptr);
      if (d > 0.0) {
        counts.push_back(static_cast<unsigned long>(stretch.size()));
        all.insert(all.end(), stretch.begin(), stretch.end());
      }
      if (walk.at_end()) break;
    }
    // A ring of one element has no links: it repeats itself.
    e = e->next() != nullptr ? e->next() : linetype_loop_.head();
  }
  out.init(static_cast<unsigned long>(counts.size()), counts.data(), all.data());
  return true;
}
