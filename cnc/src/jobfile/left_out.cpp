/*
 * Adds up what saves left out and turns the counts into a report: a total for the skipped count,
 * one line per reason whose count is nonzero, and a log message built in the same order. Curves
 * whose leads were dropped count toward the skipped figure but not toward the object total. A save
 * that dropped only leads is therefore told in its own words, not as objects.
 */
#include "jobfile/left_out.h"

#include <string>

#include "cnc/jobfile/job_file.h"

namespace jobfile {

LeftOut& LeftOut::operator+=(const LeftOut& more) {
  no_layer += more.no_layer;
  no_record += more.no_record;
  metafile += more.metafile;
  too_deep += more.too_deep;
  far_leads += more.far_leads;
  return *this;
}

void TellLeftOut(ReadReport& report, const LeftOut& left_out) {
  // The skipped count includes far_leads as well as Total(): two curves on no layer plus three
  // without leads gives 5, while the object count told below stays 2.
  report.skipped = left_out.Total() + left_out.far_leads;
  if (report.skipped == 0) return;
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
      {left_out.far_leads, kTextLeadsNotSaved,
       "curves saved without their leads, which lie further from them than any table reaches"},
  };
  if (left_out.Total() == 0) {
    // Only leads: what went is said as it is, not as objects.
    const std::string n = std::to_string(left_out.far_leads);
    report.Tell(0, kTextLeadsNotSaved, {n});
    report.message = n + " " + reasons[4].log;
    return;
  }
  report.Tell(0, kTextObjectsNotSaved, {std::to_string(left_out.Total())});
  report.message = std::to_string(left_out.Total()) + " entities were not saved:";
  for (const auto& reason : reasons) {
    if (reason.count == 0) continue;
    report.AddLine(reason.text, {std::to_string(reason.count)});
    report.message += " " + std::to_string(reason.count) + " " + reason.log + ";";
  }
  // Removes the ';' after the last reason; at least one reason is nonzero here because Total() is
  // above zero.
  report.message.pop_back();
}

}  // namespace jobfile
