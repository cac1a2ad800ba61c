// Opening a job file: the header and its layout, the read into a staging
// state, and, only when the file was read whole (or the caller stopped it),
// the entities into the drawing and the rest into the module.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include "base/report_texts.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "jobfile/job_open.h"
#include "jobfile/job_settings.h"

namespace {

// Entities read from the file record nothing while they are staged: a
// damaged file deletes them again, which an undo command must never meet.
class RecordingPause {
 public:
  RecordingPause() : saved_(api_rec_cmd_pause()) {}
  ~RecordingPause() { api_rec_cmd_continue(saved_); }
  RecordingPause(const RecordingPause&) = delete;
  RecordingPause& operator=(const RecordingPause&) = delete;

 private:
  short saved_;
};

class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
    size_ = fd_ >= 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

JobFileState StateOf(const CFileModule& module) {
  JobFileState state;
  state.m_iFileHead = module.m_iFileHead;
  state.m_vLayInfo = module.m_vLayInfo;
  state.m_vBmpLayInfo = module.m_vBmpLayInfo;
  state.m_vUsedLay = module.m_vUsedLay;
  state.m_ArrayLayout = module.m_ArrayLayout;
  state.m_iArrayRows = module.m_iArrayRows;
  state.m_iArrayCols = module.m_iArrayCols;
  for (int i = 0; i < kLayerCount; ++i)
    state.colours[static_cast<std::size_t>(i)] = module.GetColor_Index(i);
  return state;
}

void PutState(JobFileState& state, CFileModule& module) {
  module.m_iFileHead = state.m_iFileHead;
  module.m_vLayInfo = std::move(state.m_vLayInfo);
  module.m_vBmpLayInfo = std::move(state.m_vBmpLayInfo);
  module.m_vUsedLay = std::move(state.m_vUsedLay);
  module.m_ArrayLayout = std::move(state.m_ArrayLayout);
  module.m_iArrayRows = state.m_iArrayRows;
  module.m_iArrayCols = state.m_iArrayCols;
  if (m_lIcolor_List != nullptr)
    std::copy(state.colours.begin(), state.colours.end(), m_lIcolor_List);
}

// What the file brought, the entities after `old_tail` (the whole list when
// it was empty), with the pictures first and each run in the reverse of its
// former order (job files have always been opened so). The entities that
// were there before keep their places: an import appends to a drawing the
// user is working on. False, with the list as it was, when the caller stops it.
bool PicturesFirst(Dw_Object_List& list, Dw_Object* old_tail, const jobfile::StopPoll& stop) {
  std::vector<Dw_Object*> kept, pictures, others;
  Dw_Object* o = list.get_head();
  if (old_tail != nullptr) {
    for (; o != nullptr; o = o->next()) {
      kept.push_back(o);
      if (o == old_tail) {
        o = o->next();
        break;
      }
    }
  }
  for (; o != nullptr; o = o->next()) {
    if (stop()) return false;
    (o->object_id() == Dw_Object::kImage ? pictures : others).push_back(o);
  }
  list.remove_all();
  for (Dw_Object* k : kept) list.add_tail(k);
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) list.add_tail(*it);
  for (auto it = others.rbegin(); it != others.rend(); ++it) list.add_tail(*it);
  return true;
}

struct ReadEnd {
  long result = 0;       // -1 damaged, 0 refused, 1 read or stopped
  bool applied = false;  // the state holds what the file set (else: nothing read)
  bool stopped = false;  // the caller's flag ended the read
};

// Reads `path` into the drawing of the module's context and into `state`.
ReadEnd ReadJobFile(CFileModule& module, const std::filesystem::path& path,
                    const jobfile::StopPoll& stop, bool keep_colours, JobFileState& state) {
  OpenFile file(path);
  if (file.fd() < 0) {
    module.m_report = ReadReport::CannotOpen("文件不存在");
    module.m_report.Tell(0, report_text::kFileDoesNotExist);
    return {0};
  }
  jobfile::JobInput in(file.fd(), file.size());
  std::array<std::uint8_t, 20> header{};
  const std::size_t header_bytes =
      static_cast<std::size_t>(std::min<std::uint64_t>(20, file.size()));
  in.Bytes(std::span(header.data(), header_bytes));
  const std::string text(reinterpret_cast<const char*>(header.data()), header_bytes);
  const jobfile::JobLayout* layout = jobfile::LayoutOfHeader(text);
  if (layout == nullptr || in.failed()) {
    module.m_report = ReadReport::DamagedAtOffset(0, "文件版本不一致！");
    module.m_report.Tell(0, report_text::kJobFileVersion);
    return {0};
  }
  if (header_bytes < header.size()) {
    module.m_report = ReadReport::DamagedAtOffset(static_cast<std::int64_t>(header_bytes),
                                                  "the file ends inside its header");
    module.m_report.Tell(report_text::kFileDataError, report_text::kJobHeaderCut);
    return {-1};
  }
  if (stop()) {
    module.m_report = ReadReport::Aborted();
    return {1, false, true};
  }
  state = StateOf(module);
  // Layouts before 8 do not hold these; they open as 0.
  ArrayLayout& a = state.m_ArrayLayout;
  a.dEvenRowGap = a.dEvenColGap = 0.0;
  a.bMirrorXV = a.bMirrorXH = a.bMirrorYV = a.bMirrorYH = false;

  Dw_Drawing& drawing = *module.m_pOperation->drawing();
  std::vector<Dw_Drawable*> entities;
  ReadEnd end{1, true, false};
  std::vector<jobfile::JobReader::LeftOut> left_out;
  {
    RecordingPause pause;
    jobfile::JobReader reader(in, *layout, state, stop, keep_colours, module.m_bGroupFill);
    if (!reader.Read()) {
      const ReportDetail& why = reader.error();
      module.m_report =
          ReadReport::DamagedAtOffset(reader.error_offset(), "damaged job file: " + why.log);
      module.m_report.Tell(report_text::kFileDataError, why.text, why.args);
      return {-1};
    }
    end.stopped = reader.stopped();
    left_out = reader.left_out();
    entities = reader.staged().top();
    reader.staged().Release();
  }
  Dw_Object* old_tail = drawing.object_list().get_tail();
  for (Dw_Drawable* e : entities) {
    e->create_cmd(nullptr);
    drawing.add_object(e);
  }
  if (end.stopped) {
    module.m_report = ReadReport::Aborted();
    return end;
  }
  g_temp_list.clear();
  end.stopped = !PicturesFirst(drawing.object_list(), old_tail, stop);
  module.m_report = end.stopped ? ReadReport::Aborted() : ReadReport::Read();
  if (!end.stopped && !left_out.empty()) {
    // Read all the same: the person hears of every thing left out, the
    // first under the heading, each other under its own on the lines after.
    std::string log;
    for (const jobfile::JobReader::LeftOut& l : left_out)
      log += (log.empty() ? "" : "; ") + l.why.log;
    const jobfile::JobReader::LeftOut& first = left_out.front();
    module.m_report = ReadReport::DamagedAtOffset(first.at, log);
    module.m_report.Tell(first.heading, first.why.text, first.why.args);
    for (const jobfile::JobReader::LeftOut& l : left_out) {
      if (&l != &first) {
        module.m_report.AddLine(l.heading, {});
        module.m_report.AddLine(l.why.text, l.why.args);
      }
      for (const ReadReport::Line& line : l.lines) module.m_report.AddLine(line.text, line.args);
    }
    // A count lowered to what its section holds is the one fault that
    // costs nothing of the file.
    module.m_report.only_counts_corrected =
        std::all_of(left_out.begin(), left_out.end(), [](const jobfile::JobReader::LeftOut& l) {
          return l.heading == kTextSectionCountTooHigh;
        });
  }
  return end;
}

}  // namespace

namespace jobfile {

long OpenJobFile(CFileModule& module, const std::filesystem::path& path, bool& order,
                 const StopPoll& stop, bool keep_colours, JobFileState* preview) {
  ReaderScope scope(module, ReaderScope::kDrawing | ReaderScope::kUndoContext);
  if (!scope.ok()) return 0;
  order = false;
  JobFileState state;
  const ReadEnd end = ReadJobFile(module, path, stop, keep_colours, state);
  if (!end.applied) return end.result;
  order = state.order;
  if (preview != nullptr) {
    *preview = std::move(state);
    return end.result;
  }
  // The job settings go back only from a file read to its end.
  const bool job = state.has_job && !end.stopped;
  const JobSettings settings = state.job;
  PutState(state, module);
  if (job && !StoreJobSettings(settings))
    module.m_report.message =
        "the job settings could not be written to " + ConfigIniPath().string();
  return end.result;
}

}  // namespace jobfile

long CFileModule::ReadQmk(const std::filesystem::path& path, bool& order, bool& abort,
                          bool keepColours) {
  return jobfile::OpenJobFile(*this, path, order, jobfile::PollFlag(abort), keepColours, nullptr);
}

long CFileModule::PreviewQmk(const std::filesystem::path& path, bool& abort, bool keepColours,
                             JobFileState& state) {
  bool order = false;
  return jobfile::OpenJobFile(*this, path, order, jobfile::PollFlag(abort), keepColours, &state);
}
