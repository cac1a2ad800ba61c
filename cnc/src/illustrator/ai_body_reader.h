#pragma once
// The walk through an Illustrator body: paths are collected from their
// move-to line through their segments and finished by any other recognised
// line; colour lines set the colour of the paths after them; rasters become
// pictures. Paths finished inside a "q" ... "Q" group are held back and
// enter the drawing after everything else.
#include <string>
#include <string_view>
#include <vector>

#include "base/report_texts.h"
#include "cnc/base/import_budget.h"
#include "cnc/illustrator/ai_lines.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class CFileModule;
class DetachedEntities;

class AiBodyReader {
 public:
  enum class End {
    kRead,     // the end of the body
    kAborted,  // the caller's abort flag
    kBroken,   // an unknown line inside a path that is no split line
    kOverBudget,  // the paths and pictures pass the budget (budget())
  };

  AiBodyReader(CFileModule& module, std::string_view body, const Gk_Tran& transform, bool& abort,
               DetachedEntities& made, DetachedEntities& held);

  End Run();
  // Where the walk stopped (the byte offset of its line end).
  long position() const { return cursor_.position; }
  // Why the first raster that made no picture made none (an empty log:
  // none refused).
  const ReportDetail& refused_raster() const { return refused_raster_; }
  long refused_raster_at() const { return refused_raster_at_; }
  // What was made against illustrator_limits().made.
  const BudgetCounter& budget() const { return budget_; }

 private:
  End LineWithoutPath();
  End LineInPath();
  End RejoinSplitLine();
  End ReadRaster();
  // kOverBudget when the open path's points would not fit what is left.
  End PathFits();
  // False when the abort flag stops the import or the path passes the
  // budget.
  bool FinishPath(std::string_view painting_line);

  CFileModule& module_;
  std::string_view body_;
  Gk_Tran transform_;
  bool& abort_;
  DetachedEntities& made_;
  DetachedEntities& held_;
  AiLineCursor cursor_;
  AiLineKind kind_;
  bool path_open_ = false;
  std::vector<Gk_Pt> path_;
  std::vector<long> colours_;
  ReportDetail refused_raster_;
  long refused_raster_at_ = -1;
  BudgetCounter budget_;
};
