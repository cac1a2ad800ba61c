// Regions made from polygons and the clip they put on a DC.
#include "clip_region.h"

#include <algorithm>
#include <span>

#include "device_context.h"
#include "raster.h"

namespace platform::detail {

// Builds the mask by collecting the polygon spans of each row, sorting each row by start and
// merging overlapping or touching spans, while recording where each row's spans begin in spans_.
ClipMask::ClipMask(const RegionShape& shape, int width, int height)
    : width_(width), height_(height), row_start_(static_cast<std::size_t>(height) + 1, 0) {
  // Spans are bucketed per row so each row can be sorted and merged on its own.
  std::vector<std::vector<std::pair<int, int>>> rows(static_cast<std::size_t>(height));
  PolygonSpans(
      shape.figures, RECT{0, 0, width, height},
      [&](int y, int x0, int x1) { rows[static_cast<std::size_t>(y)].emplace_back(x0, x1); },
      shape.winding);
  for (int y = 0; y < height; ++y) {
    auto& row = rows[static_cast<std::size_t>(y)];
    std::sort(row.begin(), row.end());
    row_start_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(spans_.size());
    for (const auto& s : row) {
      // Spans of one row never overlap; touching ones are joined.
      if (!spans_.empty() && row_start_[static_cast<std::size_t>(y)] < spans_.size() &&
          spans_.back().second >= s.first)
        spans_.back().second = std::max(spans_.back().second, s.second);
      else
        spans_.push_back(s);
    }
  }
  // This sentinel entry means row y's spans can always be read as [row_start_[y],
  // row_start_[y+1]).
  row_start_[static_cast<std::size_t>(height)] = static_cast<std::uint32_t>(spans_.size());
}

bool ClipMask::Contains(int x, int y) const {
  if (y < 0 || y >= height_) return false;
  const auto first = spans_.begin() + row_start_[static_cast<std::size_t>(y)];
  const auto last = spans_.begin() + row_start_[static_cast<std::size_t>(y) + 1];
  // The last span starting at or left of x.
  auto it = std::upper_bound(first, last, x, [](int v, const auto& s) { return v < s.first; });
  // Span ends are exclusive: with the span [2,9), x=8 is inside and x=9 is not.
  return it != first && x < std::prev(it)->second;
}

void ClipMask::Spans(int y, int x0, int x1, FunctionRef<void(int, int)> fn) const {
  if (y < 0 || y >= height_ || x0 >= x1) return;
  const auto first = spans_.begin() + row_start_[static_cast<std::size_t>(y)];
  const auto last = spans_.begin() + row_start_[static_cast<std::size_t>(y) + 1];
  // Spans are sorted, so the scan stops at the first one starting at or past x1.
  for (auto it = first; it != last && it->first < x1; ++it) {
    const int a = std::max(it->first, x0), b = std::min(it->second, x1);
    if (a < b) fn(a, b);
  }
}

const ClipMask* ClipOf(const HDC__& dc, const Surface& surface) {
  if (dc.clip == nullptr) return nullptr;
  // The mask is rebuilt lazily when it is missing or was made for a surface of another size, then
  // cached on the DC, which is why clip_mask can be changed through a const reference.
  if (dc.clip_mask == nullptr || dc.clip_mask->width() != surface.width() ||
      dc.clip_mask->height() != surface.height())
    dc.clip_mask = std::make_shared<const ClipMask>(*dc.clip, surface.width(), surface.height());
  return dc.clip_mask.get();
}

std::string DescribeRegion(const RegionShape* shape) {
  if (shape == nullptr) return "null";
  std::string out = shape->winding ? "region(winding" : "region(alternate";
  for (const auto& figure : shape->figures) {
    out += ";";
    for (std::size_t i = 0; i < figure.size(); ++i) {
      if (i > 0) out += ",";
      out += std::to_string(figure[i].x) + "," + std::to_string(figure[i].y);
    }
  }
  return out + ")";
}

}  // namespace platform::detail

using namespace platform::detail;

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode) {
  if (points == nullptr || counts == nullptr || polygons < 1 ||
      (mode != ALTERNATE && mode != WINDING))
    return nullptr;
  auto shape = std::make_shared<RegionShape>();
  shape->winding = mode == WINDING;
  std::size_t used = 0;
  for (int i = 0; i < polygons; ++i) {
    // Each polygon needs at least two points, and one bad count rejects the whole call.
    if (counts[i] < 2) return nullptr;
    const auto n = static_cast<std::size_t>(counts[i]);
    // Counts are consumed in order, so polygon i's points start right after those of all earlier
    // polygons.
    shape->figures.emplace_back(points + used, points + used + n);
    used += n;
  }
  auto region = std::make_unique<RegionObject>();
  region->shape = std::move(shape);
  RegionObject* raw = region.get();
  // The object table takes ownership, and the raw pointer serves as the handle.
  AddObject(std::move(region));
  return raw;
}

int SelectClipRgn(HDC dc, HRGN region) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return RGN_ERROR;
  if (region == nullptr) {
    // A null region removes the clip and its cached mask.
    d->clip.reset();
    d->clip_mask.reset();
    Record(*d, "SelectClipRgn", {}, DescribeRegion(nullptr));
    return SIMPLEREGION;
  }
  const RegionObject* r = FindRegion(region);
  if (r == nullptr) return RGN_ERROR;
  d->clip = r->shape;
  // The cached mask belongs to the old shape and is dropped so ClipOf rebuilds it.
  d->clip_mask.reset();
  Record(*d, "SelectClipRgn", {}, DescribeRegion(r->shape.get()));
  return COMPLEXREGION;
}
