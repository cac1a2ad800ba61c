#include "hpgl_commands.h"

#include <algorithm>

#include "cnc/base/leading_number.h"
#include "cnc/module/file_module.h"

HpglInterpreter::HpglInterpreter(CFileModule& module, const Gk_Tran& transform,
                                 DetachedEntities& out)
    : module_(module), transform_(transform), out_(out) {}

void HpglInterpreter::Interpret(std::string_view command) {
  for (std::size_t i = 0; i + 1 < command.size(); ++i) {
    const std::string_view args = command.substr(i + 2);
    const char a = command[i];
    const char b = command[i + 1];
    if (a == 'S' && b == 'P') return SelectPen(args);
    if (a == 'P' && b == 'U') return PenUp(args);
    if (a == 'P' && b == 'A') return MoveAbsolute(args);
    if (a == 'P' && b == 'D') return PenDown(args);
    if (a == 'N') {
      switch (b) {
        case 'R':
          module_.m_iArrayRows = LeadingInteger(args);
          return;
        case 'C':
          module_.m_iArrayCols = LeadingInteger(args);
          return;
        case 'D':
          module_.m_ArrayLayout.iStartCorner = LeadingInteger(args);
          return;
        case 'H':
          module_.m_ArrayLayout.dCellWidth = LeadingNumber(args);
          return;
        case 'W':
          module_.m_ArrayLayout.dCellHeight = LeadingNumber(args);
          return;
        default:
          break;
      }
    }
    if (a == 'O') {
      switch (b) {
        case 'N':
          module_.m_iObjNo = LeadingInteger(args);
          return;
        case 'R':
          module_.m_iObjRow = LeadingInteger(args);
          return;
        case 'C':
          module_.m_iObjCol = LeadingInteger(args);
          return;
        default:
          break;
      }
    }
  }
}

void HpglInterpreter::Finish() {
  if (pen_down_) CreateRun();
}

void HpglInterpreter::SelectPen(std::string_view args) {
  if (pen_down_) CreateRun();  // the pen stays down
  const long long pen = LeadingInteger(args);
  layer_ = static_cast<int>(std::clamp(pen - 1, 0LL, static_cast<long long>(kHpglTopPenLayer)));
}

void HpglInterpreter::PenUp(std::string_view args) {
  if (pen_down_) {
    CreateRun();
    pen_down_ = false;
  }
  if (!args.empty()) MoveAbsolute(args);
}

namespace {

// The numbers between separators, and after the last one when text follows
// it, in pairs; an unpaired last number is dropped.
std::vector<dpoint2D> Pairs(std::string_view args, char separator) {
  std::vector<dpoint2D> pairs;
  bool have_x = false;
  double x = 0.0;
  std::size_t start = 0;
  while (start < args.size()) {
    const std::size_t sep = args.find(separator, start);
    const std::size_t end = sep == std::string_view::npos ? args.size() : sep;
    const double v = static_cast<double>(LeadingInteger(args.substr(start, end - start)));
    if (have_x)
      pairs.push_back({x, v});
    else
      x = v;
    have_x = !have_x;
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return pairs;
}

}  // namespace

void HpglInterpreter::MoveAbsolute(std::string_view args) {
  if (!pen_down_) run_.clear();
  // A space separates the numbers, else a comma, which then becomes the
  // separator of every later pen-down list.
  char separator = ' ';
  if (args.find(' ') == std::string_view::npos) {
    if (args.find(',') == std::string_view::npos) return;
    separator = separator_ = ',';
  }
  // Plotting programs write a whole polyline as one list: the pen passes
  // through every pair, so a lowered pen draws them all and a raised one
  // starts the next run where it stops.
  const std::vector<dpoint2D> pairs = Pairs(args, separator);
  if (pairs.empty()) return;
  if (pen_down_)
    run_.insert(run_.end(), pairs.begin(), pairs.end());
  else
    run_.push_back(pairs.back());
}

void HpglInterpreter::PenDown(std::string_view args) {
  pen_down_ = true;
  const std::vector<dpoint2D> pairs = Pairs(args, separator_);
  run_.insert(run_.end(), pairs.begin(), pairs.end());
}

void HpglInterpreter::CreateRun() {
  module_.CreateLines(run_, layer_, transform_, module_.m_dPltUnit, out_);
}
