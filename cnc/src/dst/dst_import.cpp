// The DST import: the decoded stitches between jumps and colour changes
// become polylines, each on the layer of the colour changes before its first
// stitch (the first run on layer 0).
#include <algorithm>
#include <cmath>
#include <string>

#include "base/report_texts.h"
#include "cadcore/curves/lines.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "dst_reader.h"
#include "platform/files/whole_file.h"

namespace {

constexpr double kSameStitch = 1e-7;
// Layers a run can go on: its colour change count up to this one.
constexpr int kDstTopLayer = 29;

bool SameStitch(const Gk_Pt& a, const Gk_Pt& b) {
  return std::fabs(a.x() - b.x()) < kSameStitch && std::fabs(a.y() - b.y()) < kSameStitch;
}

// Gathers stitch records into runs and makes each finished run a polyline. A jump or colour change
// only clears running_: the run stays held until the next stitch finishes it and gives its colour
// to the next run as layer, so Finish must be called once more after the last record.
class DstRuns {
 public:
  DstRuns(CFileModule& module, const Gk_Tran& transform, DetachedEntities& out)
      : module_(module), transform_(transform), out_(out) {}

  // Jumps and colour changes end the run; the end record is ignored.
  void Take(const DstRecord& r) {
    if (r.type == kDstJump || r.type == kDstColourChange) {
      running_ = false;
      return;
    }
    if (r.type != kDstStitch) return;
    const Gk_Pt p(r.x, r.y, 0.0);
    if (running_) {
      // Within a run, a stitch within kSameStitch of the last one is skipped.
      if (!SameStitch(p, run_.back())) run_.push_back(p);
      return;
    }
    if (!run_.empty()) {
      Finish();
      layer_ = r.colour;
    }
    // Also reached for the very first stitch, when there is no run to finish yet.
    run_.clear();
    run_.push_back(p);
    running_ = true;
  }

  void Finish() {
    if (run_.empty()) return;
    const Gk_Pt first = run_.front();
    const Gk_Pt last = run_.back();
    // The same closing rule as raw cutter runs: three or more points with distinct ends closer
    // than m_dCloseTol get the first point again.
    if (run_.size() >= 3 && !SameStitch(first, last) &&
        std::hypot(first.x() - last.x(), first.y() - last.y()) < module_.m_dCloseTol)
      run_.push_back(first);
    auto* lines = new Dw_Lines();
    lines->init(static_cast<int>(run_.size()), run_.data());
    lines->translate(transform_, 1);
    // The clamp sends the first run's -1 to layer 0 and any colour count above 29 to 29.
    module_.SetColor_one(std::clamp(layer_, 0, kDstTopLayer), lines);
    lines->build_draw();
    out_.Add(lines);
    run_.clear();
  }

 private:
  CFileModule& module_;
  Gk_Tran transform_;
  DetachedEntities& out_;
  std::vector<Gk_Pt> run_;
  bool running_ = false;
  int layer_ = -1;  // the first run's: it goes on layer 0
};

}  // namespace

long CFileModule::ReadDST(const std::filesystem::path& path, bool& abort, bool preview) {
  {
    ReaderScope scope(*this, ReaderScope::kDrawing);
    if (!scope.ok()) return 0;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    m_report = ReadReport::CannotOpen("打开dst文件错误！");
    m_report.Tell(0, report_text::kDstCannotOpen);
    // A file that cannot be read still returns 1; the failure travels in m_report.
    return 1;
  }
  return ReadDstData(bytes, abort, preview);
}

long CFileModule::ReadDstData(std::string_view bytes, bool& abort, bool preview) {
  ReaderScope scope(*this, ReaderScope::kDrawing | ReaderScope::kUndoContext);
  if (!scope.ok()) return 0;
  DstReader reader;
  const DstReader::Result decoded = reader.Read(bytes, abort);
  // Only a header shorter than 512 bytes is reported as damage; any other result but kRead makes
  // no runs yet still commits.
  if (decoded == DstReader::Result::kDamaged) {
    m_report = ReadReport::DamagedAtOffset(static_cast<std::int64_t>(bytes.size()),
                                           "the DST file is shorter than its 512-byte header");
    m_report.Tell(report_text::kFileDataError, report_text::kDstHeaderCut);
    return 1;
  }
  DetachedEntities made;
  if (decoded == DstReader::Result::kRead) {
    DstRuns runs(*this, ReaderAxisTransform(preview), made);
    for (const DstRecord& r : reader.records()) {
      if (AbortRequested(abort)) break;
      runs.Take(r);
    }
    // No jump follows the last run, so it is finished here; after an abort it is left unmade.
    if (!AbortRequested(abort)) runs.Finish();
  }
  if (AbortRequested(abort)) m_report = ReadReport::Aborted();
  // Commit is reached after an abort too, with the runs finished before it.
  made.Commit(scope.operation(), m_report);
  if (preview) scope.operation().clear_selectlist(true);
  return 1;
}
