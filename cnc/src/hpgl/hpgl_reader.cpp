// The HPGL reader: commands are cut out one after the other and interpreted;
// every pen-down run becomes an entity on the layer of its pen.
#include <string>

#include "base/report_texts.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "hpgl_commands.h"
#include "platform/files/whole_file.h"

namespace {

// Plotter units per inch the HPGL unit is given for: 1016 make 40 per mm.
constexpr double kUnitsPerMmAt1016 = 40.0;
constexpr double kInchUnits = 1016.0;

}  // namespace

void CFileModule::SetPltUnit(unsigned units_per_inch) {
  if (units_per_inch == 0) return;  // no unit: keep the one there is
  m_dPltUnit = units_per_inch * kUnitsPerMmAt1016 / kInchUnits;
}

long CFileModule::ReadPlt(const std::filesystem::path& path, bool& abort, bool preview) {
  {
    ReaderScope scope(*this, ReaderScope::kDrawing);
    if (!scope.ok()) return 0;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    m_report = ReadReport::CannotOpen("the plotter file cannot be read");
    m_report.Tell(0, report_text::kCannotRead, {path.filename().string()});
    return 0;
  }
  return ReadPltData(bytes, abort, preview);
}

long CFileModule::ReadPltData(std::string_view bytes, bool& abort, bool preview) {
  ReaderScope scope(*this, ReaderScope::kDrawing | ReaderScope::kUndoContext);
  if (!scope.ok()) return 0;
  m_lRowBufSize = kHpglCommandBuffer;
  DetachedEntities made;
  HpglInterpreter interpreter(*this, ReaderAxisTransform(preview), made);
  long position = 0;
  while (!AbortRequested(abort)) {
    ReportReadProgress(static_cast<std::size_t>(position), bytes.size());
    if (bytes.size() - static_cast<std::size_t>(position) < 2) {
      interpreter.Finish();
      break;
    }
    std::string_view command;
    if (ReadOneRowPltData_new(bytes, command, position) != 0) interpreter.Interpret(command);
  }
  if (AbortRequested(abort)) m_report = ReadReport::Aborted();
  made.Commit(scope.operation(), m_report);
  if (preview) scope.operation().clear_selectlist(true);
  return 1;
}
