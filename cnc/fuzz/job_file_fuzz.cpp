// Job files are opened from anywhere a user keeps them, so any bytes must be
// either refused whole, with the drawing, the module's tables and the colour
// table as they were, or read into a drawing whose layer tables still hold
// 46 records each, whose used layers name real layers, whose block groups'
// members lie on them and whose entities lie on layers whose records take
// them, so that a save writes them. What a read left out it tells of; a read
// that found the lead section damaged keeps no lead at all, and a lead read
// holds only points within a table's reach of its curve; every point, place
// and size read is a number, and the array values are ones a job can use.
// What a read kept, a save writes and an opening gives back whole: the saved
// file opens without a word of damage, and saved, opened and saved once more
// (each opening reverses the order of the entities) gives the first save's
// bytes again, order flag and all. Whatever the bytes spell, the open works
// within the bound its reader states, counted as it reads. The program
// folder (and so "Config.ini",
// which a real open writes the job settings to) is a folder of this
// process's own, in memory where the system offers it.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/report_texts.h"
#include "cadcore/curves/geom.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "jobfile/job_layouts.h"
#include "jobfile/job_reader.h"
#include "jobfile/layer_record.h"
#include "jobfile/lead_section.h"
#include "jobfile/table_reach.h"
#include "platform/files/files.h"
// The layer tables as the document leaves them, shared with the test suites.
#include "../tests/preset_layer_tables.h"

namespace {

// The folder's name lives in a plain buffer: the clean-up at exit runs after
// the destructors of objects made later than it was registered.
char g_folder[64] = "";

void RemoveWorkFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

const char* WorkFolder() {
  if (g_folder[0] == 0) {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/job_file_fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    pattern.copy(g_folder, sizeof g_folder - 1);
    std::atexit(RemoveWorkFolder);
    platform::SetProgramFolderOverride(g_folder);
    m_iUserCount = 13;  // as the document sets it
  }
  return g_folder;
}

std::array<long, kLayerCount> Colours(const CFileModule& module) {
  std::array<long, kLayerCount> out{};
  for (int i = 0; i < kLayerCount; ++i) out[static_cast<std::size_t>(i)] = module.GetColor_Index(i);
  return out;
}

void Check(bool fact) {
  if (!fact) std::abort();
}

bool Finite(const Gk_Pt& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Every point, place and size of `e` and its members is a number.
void CheckNumbers(Dw_Drawable& e) {
  if (auto* image = dynamic_cast<Dw_Image*>(&e)) {
    Check(Finite(image->center()) && std::isfinite(image->width()) &&
          std::isfinite(image->height()));
  } else if (auto* curve = dynamic_cast<Dw_Geom*>(&e)) {
    const Gk_Pt_Set& c = curve->segment_set();
    Check(std::all_of(c.points(), c.points() + c.count(), Finite));
  }
  if (auto* container = dynamic_cast<Dw_Container*>(&e))
    for (Gk_Void_Node* n = container->object_list().head(); n != nullptr; n = n->next())
      CheckNumbers(*static_cast<Dw_Drawable*>(n->entity()));
}

// Every member of a block group, nested ones' too, is on a layer of the
// table (a block group itself is on none).
void CheckMemberLayers(Dw_Drawable& block) {
  for (Gk_Void_Node* n = static_cast<Dw_Container&>(block).object_list().head(); n != nullptr;
       n = n->next()) {
    auto& member = *static_cast<Dw_Drawable*>(n->entity());
    if (member.object_id() == Dw_Object::kBlockNew)
      CheckMemberLayers(member);
    else
      Check(member.GetColor() >= 0 && member.GetColor() < kLayerCount);
  }
}

// A save writes a layer's entities by the layer's record: a picture needs
// none beyond its bitmap record, a curve a cutting or dotting record, a
// group an engraving one.
void CheckCarried(const CFileModule& module, Dw_Drawable& e) {
  const int layer = e.GetColor();
  if (e.object_id() == Dw_Object::kBlockNew || e.object_id() == Dw_Object::kImage) return;
  Check(layer >= 0 && layer < kLayerCount);
  const int mode = module.m_vLayInfo[static_cast<std::size_t>(layer)].mode;
  if (e.object_id() == Dw_Object::kGroup)
    Check(mode == kLayerModeEngrave || mode == kLayerModeCutAfterEngrave);
  else
    Check(mode == kLayerModeCut || mode == kLayerModeDot);
}

void CheckCopies(int rows, int columns) {
  Check(static_cast<long long>(std::max(rows, 1)) * std::max(columns, 1) <= kJobMostArrayCopies);
}

// The array values are ones a job can use.
void CheckArrays(const CFileModule& module) {
  const FileHead& h = module.m_iFileHead;
  const ArrayLayout& a = module.m_ArrayLayout;
  CheckCopies(h.iRows, h.iCols);
  CheckCopies(module.m_iArrayRows, module.m_iArrayCols);
  for (double v : {h.dRowGap, h.dColGap, h.dRowShift, h.dColShift, a.dCellHeight, a.dCellWidth,
                   a.dRowGap, a.dColGap, a.dEvenRowGap, a.dEvenColGap, a.dColShift, a.dRowShift,
                   a.dTableWidth, a.dTableHeight})
    Check(jobfile::WithinReach(v));
}

std::vector<char> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens `from` into a new drawing and saves that to `to`; the order flag
// the file held.
bool ReopenAndSave(const std::filesystem::path& from, const std::filesystem::path& to) {
  Dw_Operation op;
  op.init(nullptr, "job file fuzz, reopened");
  CFileModule module;
  module.m_pOperation = &op;
  LoadPresetLayerTables(module);
  bool order = false, abort = false;
  Check(module.ReadQmk(from, order, abort, /*keepColours=*/false) == 1);
  Check(module.m_report.ok());
  Check(module.SaveQmk(to, order) == 1);
  module.m_pOperation = nullptr;
  g_temp_list.clear();
  return order;
}

// The layer records as a layout that limits what older settings dialogs
// let through reads them: the oldest layout keeps its records as they are,
// the save writes the newest, and that one's reading limits them.
void LimitAsNewerLayoutsRead(CFileModule& module) {
  for (LayerInfo& r : module.m_vLayInfo)
    if (r.mode != kLayerModeBitmap) jobfile::LimitVectorRecord(r);
}

// What the read into `module` kept: saved, opened whole and saved again
// twice, the last save holds the first one's bytes.
void CheckRoundTrip(CFileModule& module, bool order) {
  const std::filesystem::path folder(WorkFolder());
  const std::filesystem::path first = folder / "first.qmk", second = folder / "second.qmk",
                              third = folder / "third.qmk";
  Check(module.SaveQmk(first, order) == 1);
  const bool kept_order = ReopenAndSave(first, second);
  Check(ReopenAndSave(second, third) == kept_order);
  Check(FileBytes(first) == FileBytes(third));
}

// The work of an open of `file` through the reader alone, with the layer
// tables of `tables`, is within the bound the reader states.
void CheckWorkBound(const std::filesystem::path& file, const CFileModule& tables,
                    std::size_t size) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0);
  jobfile::JobInput in(fd, size);
  std::array<std::uint8_t, 20> header{};
  const jobfile::JobLayout* layout =
      size >= header.size() && in.Bytes(header)
          ? jobfile::LayoutOfHeader(
                std::string_view(reinterpret_cast<const char*>(header.data()), header.size()))
          : nullptr;
  if (layout != nullptr) {
    JobFileState state;
    state.m_vLayInfo = tables.m_vLayInfo;
    state.m_vBmpLayInfo = tables.m_vBmpLayInfo;
    const jobfile::StopPoll go_on = [] { return false; };
    const Dw_Record_Pause pause;
    jobfile::JobReader reader(in, *layout, state, go_on, false, false);
    reader.Read();
  }
  Check(in.work() <= jobfile::MostOpenWork(size));
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = std::filesystem::path(WorkFolder()) / "input.qmk";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  Dw_Operation op;
  op.init(nullptr, "job file fuzz");
  CFileModule module;
  module.m_pOperation = &op;
  LoadPresetLayerTables(module);
  module.m_vUsedLay.emplace_back(3, 1, true);
  const std::array<long, kLayerCount> colours = Colours(module);
  {
    Dw_Operation* const active = g_active_operation;
    g_active_operation = &op;
    CheckWorkBound(file, module, size);
    g_active_operation = active;
  }

  bool order = false, abort = false;
  const long result = module.ReadQmk(file, order, abort, /*keepColours=*/false);
  Check(result == -1 || result == 0 || result == 1);
  Check(module.m_vLayInfo.size() == kLayerCount && module.m_vBmpLayInfo.size() == kLayerCount);
  if (result != 1) {
    // Refused whole: nothing added, nothing changed.
    Check(op.drawing()->object_list().get_head() == nullptr);
    Check(module.m_vUsedLay.size() == 1 && module.m_vUsedLay[0].layer == 3);
    Check(Colours(module) == colours);
    Check(!order);
  } else {
    const ReadReport& report = module.m_report;
    if (report.outcome == ReadOutcome::kDamaged) {
      Check(report.text_id == kTextLeadsDropped || report.text_id == kTextArrayDropped ||
            report.text_id == kTextObjectsDropped || report.text_id == kTextBlocksDropped ||
            report.text_id == kTextSectionCountTooHigh || report.text_id == kTextSomeLeadsDropped);
      Check(report.detail_id != 0);
    }
    // The log names every part left out, the person hears of the first.
    const bool leads_dropped = report.message.find("damaged leads:") != std::string::npos;
    Check(!leads_dropped || report.outcome == ReadOutcome::kDamaged);
    // Only counts corrected: a damaged file whose every fault told is a
    // count, and nothing of it left out.
    Check(!report.only_counts_corrected ||
          (report.outcome == ReadOutcome::kDamaged && report.text_id == kTextSectionCountTooHigh &&
           std::all_of(report.lines.begin(), report.lines.end(), [](const ReadReport::Line& l) {
             return l.text == kTextSectionCountTooHigh ||
                    l.text == report_text::kJobSectionCountTooHigh;
           })));
    for (const UsedLayer& used : module.m_vUsedLay)
      Check(used.layer >= 0 && used.layer < kLayerCount);
    CheckArrays(module);
    for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next()) {
      if (o->is_drawable()) CheckNumbers(*static_cast<Dw_Drawable*>(o));
      if (o->object_id() == Dw_Object::kBlockNew) CheckMemberLayers(*static_cast<Dw_Drawable*>(o));
      if (o->is_drawable()) CheckCarried(module, *static_cast<Dw_Drawable*>(o));
      auto* curve = dynamic_cast<Dw_Geom*>(o);
      if (curve == nullptr || curve->GetLineInfo() == 0) continue;
      Check(!leads_dropped);
      // A lead that was read lies within a table's reach of its curve.
      const jobfile::LeadReach reach(curve->segment_set());
      for (const Gk_Pt_Set* lead : {&curve->start_edge(), &curve->end_edge()})
        for (int i = 0; i < lead->count(); ++i) Check(reach.Holds((*lead)[i]));
    }
    const jobfile::JobLayout* layout = jobfile::LayoutOfHeader(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 20)));
    if (layout != nullptr && !layout->corrections) LimitAsNewerLayoutsRead(module);
    CheckRoundTrip(module, order);
  }
  module.m_pOperation = nullptr;
  g_temp_list.clear();
  return 0;
}
