#include "lightguide/placement/dot_placement.h"

#include <cmath>

namespace {

// i(i - 1) / 2 of the row formula, exact for every row count allowed.
double HalfPairs(std::int32_t i) {
  const std::int64_t pairs = static_cast<std::int64_t>(i) * (i - 1);
  return static_cast<double>(pairs / 2);
}

// The quotient the row count is cut from: n for one source, m for two. It
// falls below 0 exactly when the plate is narrower than its least width.
double RowSteps(const LightPlateValues& v, LightSource source) {
  return 2 * (v.W - LeastPlateWidth(v, source)) / (v.sx1 + v.sx0);
}

}  // namespace

int FirstUnusableValue(const LightPlateValues& v) {
  const double in_order[kPlateFieldCount] = {v.h0, v.w0, v.sx0, v.sy0, v.h1,
                                             v.w1, v.sx1, v.sy1, v.H,   v.W};
  for (int i = 0; i < kPlateFieldCount; ++i)
    if (!(in_order[i] > 0) || std::isinf(in_order[i])) return i;
  return -1;
}

double LeastPlateWidth(const LightPlateValues& v, LightSource source) {
  const double mean = (v.w0 + v.w1) / 2;
  return source == LightSource::kBothSides ? 2 * mean : mean;
}

bool DotPlacement::Rows(std::vector<DotRow>& rows) const {
  rows.clear();
  const LightPlateValues& v = v_;
  if (c_.source == LightSource::kOneSide) {
    // A plate narrower than the mean dot has no rows (a quotient between -1
    // and 0 would truncate to a row count of 0, one row).
    const double n_quotient = RowSteps(v, c_.source);
    if (!(n_quotient >= 0)) return true;
    const double n_real = std::trunc(n_quotient);
    if (n_real >= kMaxLightPlateDots) return false;
    const auto n = static_cast<std::int32_t>(n_real);
    // A single row has nothing to grade over: it keeps the initial values.
    const double steps = n > 0 ? n : 1;
    const double dsx = n > 0 ? (v.sx1 - v.sx0) / steps : 0;
    const double dw = n > 0 ? (v.w1 - v.w0) / steps : 0;
    const double dh = n > 0 ? (v.h1 - v.h0) / steps : 0;
    const double dsy = n > 0 ? (v.sy1 - v.sy0) / steps : 0;
    rows.reserve(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 0; i <= n; ++i)
      rows.push_back({i * v.sx0 + HalfPairs(i) * dsx + v.w0 / 2, (v.w0 + i * dw) / 2,
                      (v.h0 + i * dh) / 2, v.sy0 + i * dsy, i % 2});
    return true;
  }
  if (c_.source != LightSource::kBothSides) return true;  // the L-shaped source places nothing
  // A negative m has no first half, so no start for the second: nothing.
  const double m_quotient = RowSteps(v, c_.source);
  if (!(m_quotient >= 0)) return true;
  const double m_real = std::trunc(m_quotient);
  if (m_real >= kMaxLightPlateDots) return false;
  const auto m = static_cast<std::int32_t>(m_real);
  const std::int32_t r = m % 2, k1 = m / 2, N = k1 + r;
  const double dsx = N > 0 ? (v.sx1 - v.sx0) / N : 0;
  const double dw = N > 0 ? (v.w1 - v.w0) / N : 0;
  const double dh = N > 0 ? (v.h1 - v.h0) / N : 0;
  const double dsy = N > 0 ? (v.sy1 - v.sy0) / N : 0;
  rows.reserve(static_cast<std::size_t>(N + 1 + k1 + 1 - r));
  for (std::int32_t i = 0; i <= N; ++i)
    rows.push_back({i * v.sx0 + HalfPairs(i) * dsx + v.w0 / 2, (v.w0 + i * dw) / 2,
                    (v.h0 + i * dh) / 2, v.sy0 + i * dsy, i % 2});
  const double xN = rows.back().x;
  // An even count shares no row in the middle: the second half begins one
  // final spacing further on; an odd one starts at k = 1, which is there.
  const double b = r == 0 ? xN + v.sx1 : xN;
  for (std::int32_t k = r; k <= k1; ++k)
    rows.push_back({b + k * v.sx1 - HalfPairs(k) * dsx, (v.w1 - k * dw) / 2, (v.h1 - k * dh) / 2,
                    v.sy1 - k * dsy, k % 2});
  return true;
}

bool DotPlacement::Outside(double px, double py) const {
  const double dx = px - v_.W / 2, dy = py - v_.H / 2;
  return 4 * dx * dx / (v_.W * v_.W) + 4 * dy * dy / (v_.H * v_.H) > 1;
}

bool DotPlacement::Emit(const DotBox& box) {
  if (count_ >= limit_) return false;
  ++count_;
  if (*yield_) (*yield_)(box);
  return true;
}

bool DotPlacement::PlaceRow(const DotRow& row) {
  const bool ellipse = c_.plate == PlateShape::kEllipse;
  const bool shifted = c_.arrangement == RowArrangement::kCross && row.parity % 2 != 0;
  const double mid = v_.H / 2, x = row.x, hw = row.hw, hh = row.hh, dy = row.dy;
  bool up = true, down = true, first_up_placed = false;
  // Each step places at least one box while a run is on (the shifted row's
  // doubled candidate aside), so the dot limit bounds the walk.
  for (std::int32_t j = 0; up || down; ++j) {
    const double offset = shifted ? j * dy - dy / 2 : j * dy;
    if (up) {
      const double yu = mid + offset, top = yu + hh;
      if (top > v_.H || (ellipse && (Outside(x - hw, top) || Outside(x + hw, top)))) {
        up = false;
      } else {
        if (!Emit({x - hw, yu - hh, x + hw, top})) return false;
        if (j == 0) first_up_placed = true;
      }
    }
    if (down && j > 0) {
      const double yd = mid - offset, bottom = yd - hh;
      if (bottom < 0 || (ellipse && (Outside(x - hw, bottom) || Outside(x + hw, bottom)))) {
        down = false;
      } else if (!(shifted && j == 1 && first_up_placed)) {
        // A shifted row's first downward box is its first upward one.
        if (!Emit({x - hw, bottom, x + hw, yd + hh})) return false;
      }
    }
    if (j == kMaxLightPlateDots + 2) return false;  // steps without boxes cannot go on
  }
  return true;
}

PlacementResult DotPlacement::Run(const std::function<void(const DotBox&)>& yield,
                                  std::int32_t limit) {
  count_ = 0;
  limit_ = limit;
  yield_ = &yield;
  if (FirstUnusableValue(v_) >= 0) return PlacementResult::kUnusable;
  std::vector<DotRow> rows;
  if (!Rows(rows)) return PlacementResult::kTooMany;
  for (const DotRow& row : rows)
    if (!PlaceRow(row)) return PlacementResult::kTooMany;
  // A plate too small for its dots would show and make nothing.
  if (count_ == 0 && c_.source != LightSource::kLShaped) return PlacementResult::kEmpty;
  return PlacementResult::kDone;
}

std::vector<DotBox> DotPlacement::Boxes(PlacementResult* result, std::int32_t limit) {
  std::vector<DotBox> boxes;
  const PlacementResult r = Run([&boxes](const DotBox& b) { boxes.push_back(b); }, limit);
  if (result != nullptr) *result = r;
  return boxes;
}
