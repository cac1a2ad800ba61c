// SPLINE: control points with knots and weights, or fit points.
#include <algorithm>
#include <climits>
#include <string>

#include "cadcore/curves/bspline.h"
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_values.h"

namespace {

// Every counted item takes at least a pair of this many bytes ("40\n\n").
constexpr std::size_t kLeastPairBytes = 4;

void SetLast(std::vector<Gk_Pt>& points, bool open, int axis, double v) {
  if (open) points.back().set_coordinate(axis, v);
}

// Appends (x, 0, 0) while fewer than `count` points are held; answers
// whether it did (the point's y and z may follow).
bool Append(std::vector<Gk_Pt>& points, int count, double x) {
  if (points.size() >= static_cast<std::size_t>(std::max(count, 0))) return false;
  points.emplace_back(x, 0.0, 0.0);
  return true;
}

}  // namespace

bool DxfReader::CountFits(int count) {
  const std::size_t room = scanner_ != nullptr ? scanner_->remaining() / kLeastPairBytes : 0;
  if (count >= 0 && static_cast<std::size_t>(count) <= room) return true;
  if (!damaged_) {
    damaged_ = true;
    const std::string n = std::to_string(count);
    damage_ = {kDxfTextCountBeyondFile, {n}, "a count of " + n + " that the file cannot hold"};
  }
  return false;
}

void DxfReader::SplineGroup(const DxfPair& pair) {
  switch (pair.code) {
    case 72: {
      const int n = DxfInt(pair.value);
      if (!CountFits(n)) return;
      knots_.assign(static_cast<std::size_t>(n), 0.0);
      knot_fill_ = 0;
      break;
    }
    case 73: {
      const int n = DxfInt(pair.value);
      if (!CountFits(n)) return;
      control_count_ = n;
      if (n > 0) {
        // The points start over: a y or z after this has no point to go to.
        control_.clear();
        control_open_ = false;
        weights_.assign(static_cast<std::size_t>(n), 1.0);
        weight_index_ = -1;
      }
      break;
    }
    case 74: {
      const int n = DxfInt(pair.value);
      if (!CountFits(n)) return;
      fit_count_ = n;
      if (n > 0) {
        fit_.clear();
        fit_open_ = false;
      }
      break;
    }
    case 40:
      if (knot_fill_ < knots_.size()) knots_[knot_fill_++] = DxfReal(pair.value);
      break;
    case 41:
      // A weight before its count (or with none) has nowhere to go.
      if (!weights_.empty()) {
        weight_index_ = std::min(weight_index_ + 1, static_cast<int>(weights_.size()) - 1);
        weights_[static_cast<std::size_t>(weight_index_)] = DxfReal(pair.value);
      }
      break;
    case 10: control_open_ = Append(control_, control_count_, DxfReal(pair.value)); break;
    case 20: SetLast(control_, control_open_, 1, DxfReal(pair.value)); break;
    case 30: SetLast(control_, control_open_, 2, DxfReal(pair.value)); break;
    case 11: fit_open_ = Append(fit_, fit_count_, DxfReal(pair.value)); break;
    case 21: SetLast(fit_, fit_open_, 1, DxfReal(pair.value)); break;
    case 31: SetLast(fit_, fit_open_, 2, DxfReal(pair.value)); break;
    default: break;
  }
}

void DxfReader::EndSpline(const Attributes& a) {
  const int degree = groups_.Int(71, 3);
  if ((!control_.empty() || !fit_.empty()) && Hold()) {
    auto* spline = new Dw_Bspline();
    spline->degree(static_cast<short>(std::clamp(degree, 0, SHRT_MAX)));
    spline->spline_flag(static_cast<short>(std::clamp(groups_.Int(70, 4), SHRT_MIN, SHRT_MAX)));
    const Gk_Pt s = Point(12);
    const Gk_Pt e = Point(13);
    spline->starttangent(s.x(), s.y(), s.z());
    spline->endtangent(e.x(), e.y(), e.z());
    spline->fittol(groups_.Real(44, 1e-10));
    if (!control_.empty()) {
      const std::size_t n = control_.size();
      spline->ctlpts().init(static_cast<int>(n), control_.data());
      spline->weight(weights_.empty() ? 1.0 : weights_.front());
      if (weights_.size() == n) spline->weights() = weights_;
      // Knots describe the curve only when there are as many as the
      // control points and the degree call for; otherwise the import
      // samples the control points in groups of four.
      const bool knots_fit = degree >= 1 && static_cast<std::size_t>(degree) < n &&
                             knot_fill_ == knots_.size() &&
                             knots_.size() == n + static_cast<std::size_t>(degree) + 1;
      if (knots_fit) {
        spline->create_kont_array(knots_.size());
        if (spline->knot() != nullptr) {
          std::copy(knots_.begin(), knots_.end(), spline->knot());
          spline->build_draw();
        }
      }
    } else {
      // Fit points alone: the kernel's interpolation through them. The
      // points are held, and the polyline through them holds about as
      // many at least: they count before the fit is worked out. More of
      // them than one curve takes stay unbuilt: the import fits them in
      // pieces, counting their points as they are made.
      CountBuilt(0, fit_.size());
      spline->fitpts().init(static_cast<int>(fit_.size()), fit_.data());
      if (!damaged_) spline->build_draw();
    }
    if (spline->built() != 0) CountBuilt(1, static_cast<std::size_t>(spline->segment_set().count()));
    Add(spline, a, Record::kSpline);
  }
  control_.clear();
  fit_.clear();
  knots_.clear();
  knot_fill_ = 0;
  weights_.clear();
  weight_index_ = -1;
  control_count_ = fit_count_ = 0;
  control_open_ = fit_open_ = false;
}
