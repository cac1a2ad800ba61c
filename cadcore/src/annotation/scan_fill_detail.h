#pragma once
// What the scan-line fill's files share.
#include <cstdint>

struct MyPoint_X;
struct SIDE;

namespace scan_fill_detail {

// trunc(v) as a 64-bit integer, held within the range (0 for not a number).
std::int64_t truncate_fixed(double v);

// The number of sides of the closed outline p[0..n) that are not horizontal.
int count_sides(MyPoint_X const* p, int n);
// Writes those sides, count_sides(p, n) records, into `out` in side order.
void fill_sides(MyPoint_X const* p, int n, SIDE* out);

}  // namespace scan_fill_detail
