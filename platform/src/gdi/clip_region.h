#pragma once
// The clip of a DC: the pixels of its selected region on the surface it
// draws into, worked out once per surface size and kept with the DC.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/function_ref.h"
#include "gdi_objects.h"

struct HDC__;

namespace platform::detail {

class Surface;

// Per row of a width x height surface, the sorted, disjoint spans [x0, x1)
// that the region covers.
class ClipMask {
 public:
  ClipMask(const RegionShape& shape, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return spans_.empty(); }
  bool Contains(int x, int y) const;
  // fn(a, b) for every part [a, b) of [x0, x1) on row y that lies inside.
  void Spans(int y, int x0, int x1, FunctionRef<void(int, int)> fn) const;

 private:
  int width_, height_;
  std::vector<std::uint32_t> row_start_;  // height + 1 indices into spans_
  std::vector<std::pair<int, int>> spans_;
};

// The DC's clip on `surface`; null when no region is selected.
const ClipMask* ClipOf(const HDC__& dc, const Surface& surface);

// Whether the DC may draw pixel (x, y) of `surface` under its clip.
inline bool ClipAllows(const ClipMask* clip, int x, int y) {
  return clip == nullptr || clip->Contains(x, y);
}

// "region(alternate;0,0,10,0,10,10;...)" for the call log; "null" for none.
std::string DescribeRegion(const RegionShape* shape);

}  // namespace platform::detail
