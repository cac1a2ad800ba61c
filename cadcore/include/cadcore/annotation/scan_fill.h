#pragma once
// The records of the scan-line fills of Dw_Hatch_Type (entities/hatch_type.h)
// and where they report what they refuse or find wrong.
//
// The fills work on signed 64-bit integers in 1/10000 of a drawing unit: a
// coordinate v becomes trunc(v * 10000), a fixed value n comes back as
// n / 10000. Outlines must stay within +-300,000 units, so that the side
// products stay exact.
#include <cstdint>
#include <functional>

// A fixed-point point; also one crossing of a scan line.
struct MyPoint_X {
  std::int64_t x;
  std::int64_t y;
};

// One side of an outline that is not horizontal: from its first vertex to
// its end (the second vertex, or one unit short of it where the outline
// runs on through that vertex). On the side x = y * k + c.
struct SIDE {
  std::int64_t start_x;
  std::int64_t start_y;
  std::int64_t end_x;
  std::int64_t end_y;
  float k;  // change of x per unit of y
  float c;  // x where the side's line meets y = 0
};

// The sides of one outline and its extent (left = least x - 1, top = greatest
// y, right = greatest x + 1, bottom = least y).
struct SIDE_TABLE {
  SIDE* sides = nullptr;  // owned by whoever made the table
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  std::int32_t count = 0;
};

// What a fill refuses, and the one thing it reports while it still fills.
enum class Dw_Scan_Fill_Fault {
  kOddCrossings,  // some scan line met the outlines an odd number of times
  kBadSpacing,    // the spacing is below 1/10000 unit (or not a number, or huge)
  kBadAngle,      // the angle is not a number
  kOutOfRange,    // an outline reaches beyond +-300,000 units
  kTooManyLines,  // more scan lines than kMostScanLines
};

// Every refused call and every call with odd crossings reports once through
// the sink: `text` is the report in the program's words ("有奇数点个数!" for odd
// crossings). Without a sink nothing is shown.
using Dw_Scan_Fill_Report = std::function<void(Dw_Scan_Fill_Fault fault, char const* text)>;

// Sets the process-wide sink (an empty one: none) and answers the one it
// replaces. The fills run on the user-interface thread; so does this.
Dw_Scan_Fill_Report dw_set_scan_fill_report(Dw_Scan_Fill_Report sink);

// The most scan lines one call lays (ten metres at 0.01 units): more would
// only exhaust memory.
inline constexpr std::int64_t kMostScanLines = 1000000;
// The largest coordinate an outline may reach, in drawing units.
inline constexpr double kScanFillLimit = 300000.0;
