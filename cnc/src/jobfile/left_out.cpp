#include "jobfile/left_out.h"

#include <string>

#include "cnc/jobfile/job_file.h"

namespace jobfile {

LeftOut& LeftOut::operator+=(const LeftOut& more) {
  no_layer += more.no_layer;
  no_record += more.no_record;
  metafile += more.metafile;
  too_deep += more.too_deep;
  return *this;
}

void TellLeftOut(ReadReport& report, const LeftOut& left_out) {
  report.skipped = left_out.Total();
  if (report.skipped == 0) return;
  report.Tell(0, kTextObjectsNotSaved, {std::to_string(report.skipped)});
  report.message = std::to_string(report.skipped) + " entities were not saved:";
  const struct {
    long count;
    int text;
    const char* log;
  } reasons[] = {
      {left_out.metafile, kTextMetafilesNotSaved,
       "metafile pictures that do not draw at their layer's step"},
      {left_out.no_layer, kTextNotOnALayerInUse, "on no layer in use that takes their kind"},
      {left_out.no_record, kTextNoRecordForTheKind, "of a kind the job file has no record for"},
      {left_out.too_deep, kTextInBlocksTooDeep, "in blocks nested too deep"},
  };
  for (const auto& reason : reasons) {
    if (reason.count == 0) continue;
    report.AddLine(reason.text, {std::to_string(reason.count)});
    report.message += " " + std::to_string(reason.count) + " " + reason.log + ";";
  }
  report.message.pop_back();
}

}  // namespace jobfile
