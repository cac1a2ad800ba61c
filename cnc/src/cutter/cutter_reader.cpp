// The cutter text reader: a byte stream of records, each ended by "*" and
// known by its first characters; point records in 0.01 inch make runs, pen
// records end them.
#include <string>

#include "base/report_texts.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/abort_flag.h"
#include "cnc/base/leading_number.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "cutter_units.h"
#include "platform/files/whole_file.h"

namespace {

// The point of a record "X x Y y"; false when it has no "Y".
bool CutterPoint(std::string_view record, dpoint2D& point) {
  const std::size_t y = record.find('Y');
  if (y == std::string_view::npos) return false;
  point.x = LeadingInteger(record.substr(1, y - 1));
  point.y = LeadingInteger(record.substr(y + 1));
  return true;
}

}  // namespace

long CFileModule::ReadOneRowCUtData(std::string_view buffer, std::string_view& record,
                                    long& position) {
  record = {};
  if (position < 0 || static_cast<std::size_t>(position) >= buffer.size()) return 0;
  const std::size_t start = static_cast<std::size_t>(position);
  const std::size_t star = buffer.find('*', start);
  // Without a "*" the rest of the buffer is the last record.
  const std::size_t end = star == std::string_view::npos ? buffer.size() : star;
  record = buffer.substr(start, end - start);
  position = static_cast<long>(star == std::string_view::npos ? end : end + 1);
  if (static_cast<long>(record.size()) > m_lRowBufSize)
    m_lRowBufSize = static_cast<long>(record.size());
  return record.empty() ? 0 : 1;
}

long CFileModule::ReadCUT(const std::filesystem::path& path, bool& abort, bool preview) {
  {
    ReaderScope scope(*this, ReaderScope::kDrawing);
    if (!scope.ok()) return 0;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    m_report = ReadReport::CannotOpen("the cutter file cannot be read");
    m_report.Tell(0, report_text::kCannotRead, {path.filename().string()});
    return 0;
  }
  return ReadCutData(bytes, abort, preview);
}

long CFileModule::ReadCutData(std::string_view bytes, bool& abort, bool preview) {
  ReaderScope scope(*this, ReaderScope::kDrawing);
  if (!scope.ok()) return 0;
  m_lRowBufSize = kCutterRecordBuffer;
  const Gk_Tran transform = ReaderAxisTransform(preview);
  DetachedEntities made;
  std::vector<dpoint2D> run;
  const auto finish_run = [&] { CreateLines(run, 0, transform, kCutterUnitsPerMm, made); };
  long position = 0;
  while (!AbortRequested(abort)) {
    ReportReadProgress(static_cast<std::size_t>(position), bytes.size());
    if (bytes.size() - static_cast<std::size_t>(position) < 2) {
      finish_run();
      break;
    }
    std::string_view record;
    if (ReadOneRowCUtData(bytes, record, position) == 0) continue;
    if (record[0] == 'X') {
      dpoint2D point;
      if (CutterPoint(record, point)) run.push_back(point);
    } else if (record.starts_with("M0")) {
      finish_run();  // end of data: nothing after it is read
      break;
    } else if (record.starts_with("M15") || record.starts_with("D2") || record[0] == 'A') {
      finish_run();
    }
  }
  if (AbortRequested(abort)) m_report = ReadReport::Aborted();
  made.Commit(scope.operation(), m_report);
  if (preview) scope.operation().clear_selectlist(true);
  return 1;
}
