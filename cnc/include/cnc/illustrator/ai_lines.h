#pragma once
// How the Illustrator reader walks a body: lines end at a carriage return
// (a file without one is a single line), the header is skipped up to
// "%%EndSetup" or a layer begin, and body lines are told apart by their last
// bytes. Also the units the format's numbers are read in.
#include <string_view>

// Path coordinates (points) to mm, and raster sizes from points per mm.
inline constexpr double kAiMmPerPoint = 0.3527784833347445;
inline constexpr double kAiPointsPerMm = 2.83464;
// Lines this long or longer (line break before them included) are skipped.
inline constexpr long kAiLongLine = 100;

// Where the walk is. `position` is the carriage return that ended the
// previous line (0 at the start).
struct AiLineCursor {
  long position = 0;
  // From the previous line end to this one's, so the line break before the
  // line counts (text length + 2 for CR LF lines).
  long length = 0;
  // The line as compared: in the header the bytes after a CR LF, in the body
  // the bytes after the line break; empty for lines not looked at (header
  // lines outside 10..50 bytes, body lines of kAiLongLine or more).
  std::string_view text;
  bool body = false;  // false: header mode
  bool raster_pending = false;
};

// What a body line is, by its last bytes (or first, for painting lines).
// The group flag stays set from a "q" line to a "Q" line.
struct AiLineKind {
  bool colour = false;   // "k", "K" (CMYK) or "Xa", "XA" (RGB)
  bool move_to = false;  // " m"
  bool segment = false;  // "l", "L", "c", "C", "v", "V", "y", "Y"
  bool group = false;
};
