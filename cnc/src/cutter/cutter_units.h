#pragma once
// The cutter text format's own unit: coordinates in 0.01 inch.
inline constexpr double kCutterUnitsPerMm = 3.937007874;
// Room the record buffer starts with before it grows to the longest record.
inline constexpr long kCutterRecordBuffer = 37;
