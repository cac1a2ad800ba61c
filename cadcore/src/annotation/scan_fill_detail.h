#pragma once
// What the scan-line fill's files share.
#include <cstdint>

namespace scan_fill_detail {

// trunc(v) as a 64-bit integer, held within the range (0 for not a number).
std::int64_t truncate_fixed(double v);

}  // namespace scan_fill_detail
