#pragma once
// What a save of a job file left out, counted by why: each object left out
// is told with its own reason, never with one that fits another.
#include "cnc/base/read_report.h"

namespace jobfile {

struct LeftOut {
  long no_layer = 0;   // on no layer in use, or on one whose work mode does not take them
  long no_record = 0;  // of a kind no record of the file carries (texts, empty pictures)
  long metafile = 0;   // metafile pictures that do not draw at their layer's scan step
  long too_deep = 0;   // in blocks nested deeper than the file keeps
  // Curves saved without their leads, which no reader would take back
  // (LeadsReadBack): not objects left out, but part of the drawing all the same.
  long far_leads = 0;

  long Total() const { return no_layer + no_record + metafile + too_deep; }
  LeftOut& operator+=(const LeftOut& more);
};

// Tells in `report` what a save that wrote its file left out: the count,
// a line for each reason with its own count, and the same in the log's
// words; nothing when nothing was left out.
void TellLeftOut(ReadReport& report, const LeftOut& left_out);

}  // namespace jobfile
