// The Illustrator import: the body is the file itself, or the private data
// of a PDF-based file (inflated when it is compressed), walked line by line.
#include <string>

#include "ai_body_reader.h"
#include "base/report_texts.h"
#include "cadcore/operation/operation.h"
#include "cnc/aicontainer/container_limits.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "platform/files/whole_file.h"

namespace {

// Log words for a container that cannot be read; the person is told report_text::kAiFileError
// instead.
constexpr std::string_view kContainerError = "AI file error";

// An abort takes precedence over an oversize body, and an oversize body over plain damage. The
// limit is shown in whole megabytes: a limit of 67108864 bytes shifts right by 20 to 64.
ReadReport ContainerFailure(bool aborted, bool too_large) {
  if (aborted) return ReadReport::Aborted();
  if (too_large) {
    const std::size_t megabytes = illustrator_limits().max_body_bytes >> 20;
    return ReadReport::OverBudget(kTextContentTooLarge, static_cast<std::int64_t>(megabytes),
                                  "the content unpacks to more than " +
                                      std::to_string(megabytes) + " MB");
  }
  // -1 is passed as the offset here, unlike the body reader's failures, which pass a position.
  ReadReport r = ReadReport::DamagedAtOffset(-1, std::string(kContainerError));
  r.Tell(0, report_text::kAiFileError);
  return r;
}

}  // namespace

long CFileModule::ReadAI(const std::filesystem::path& path, bool& abort, bool preview) {
  {
    ReaderScope scope(*this, ReaderScope::kContext);
    if (!scope.ok()) return 0;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    m_report = ReadReport::CannotOpen("the Illustrator file cannot be read");
    m_report.Tell(0, report_text::kCannotRead, {path.filename().string()});
    return 0;
  }
  // A file that reads into memory gets its result from the data reader: 0, -1 or 1.
  return ReadAIData(bytes, abort, preview);
}

long CFileModule::ReadAIData(std::string_view file, bool& abort, bool preview) {
  ReaderScope scope(*this, ReaderScope::kContext);
  if (!scope.ok()) return 0;
  std::string unpacked;
  std::string_view body = file;
  // A PDF-based file yields its private data, which is inflated only when it starts with the
  // compressed marker. Otherwise the whole file is the body.
  if (file.starts_with("%PDF")) {
    bool too_large = false;
    std::string extracted;
    if (!extractFromPDF(file, abort, extracted, &too_large)) {
      m_report = ContainerFailure(AbortRequested(abort), too_large);
      // Container failures return -1, unlike 0 for an unusable scope or a file that cannot be
      // opened.
      return -1;
    }
    if (std::string_view(extracted).starts_with("%AI12_CompressedData")) {
      if (!decompressAIData(extracted, unpacked, abort, &too_large)) {
        m_report = ContainerFailure(AbortRequested(abort), too_large);
        return -1;
      }
    } else {
      unpacked = std::move(extracted);
    }
    // body views `unpacked`, which lives until the function returns, so it stays valid for the
    // whole run of the reader.
    body = unpacked;
  }

  // Entities are gathered apart from the operation, so a failed run can drop them before anything
  // is committed.
  DetachedEntities made;
  DetachedEntities held;
  AiBodyReader reader(*this, body, ReaderAxisTransform(preview), abort, made, held);
  const AiBodyReader::End end = reader.Run();
  if (end == AiBodyReader::End::kBroken || end == AiBodyReader::End::kOverBudget) {
    // What was built before the broken line, or before the budget ran out,
    // is not kept either.
    made.Discard();
    held.Discard();
    if (end == AiBodyReader::End::kBroken) {
      m_report = ReadReport::DamagedAtOffset(reader.position(), "find error data!");
      m_report.Tell(0, report_text::kAiErrorData);
    } else {
      m_report = reader.budget().Refusal("the Illustrator content");
    }
  } else if (end == AiBodyReader::End::kAborted) {
    m_report = ReadReport::Aborted();
  } else if (const ReportDetail& refused = reader.refused_raster(); !refused.log.empty()) {
    m_report = ReadReport::DamagedAtOffset(reader.refused_raster_at(), refused.log);
    m_report.Tell(report_text::kRasterLeftOut, refused.text);
  }
  // Held entities are appended after the made ones, so they are committed last.
  made.Append(held);
  made.Commit(scope.operation(), m_report);
  if (preview) scope.operation().clear_selectlist(true);
  // 1 is returned even after a broken or over-budget body; the damage is carried in m_report.
  return 1;
}
