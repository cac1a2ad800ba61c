#pragma once
// The loop text a hatch is described by: point runs of "x,y,z," numbers,
// each run started by "U", "P" and "D" skipped. Read one character at a
// time, whatever the length of a number or of the text.
#include <string_view>
#include <vector>

#include "cnc/base/leading_number.h"
#include "geomkit/values/vectors.h"

// The point runs of `text`, at most `max_points` points each (further
// points of a run are ignored). Everything but ",", "P", "D" and "U" is
// collected into a number, which a "," ends: read from its leading
// characters in the C locale, 0 when it starts with none (or does not fit
// a double); three numbers make a point. A "U" among the first six
// characters starts the first run, a later "U" closes the run so far and
// starts the next, the end of the text closes the last one; points before
// the first run are ignored.
std::vector<std::vector<Gk_Pt>> ParseHatchLoopText(std::string_view text, int max_points);
