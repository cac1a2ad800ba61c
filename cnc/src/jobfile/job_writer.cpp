// Saving a job file in the newest layout.
#include <algorithm>
#include <array>
#include <string>

#include "base/report_texts.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "jobfile/entity_kinds.h"
#include "jobfile/job_settings.h"
#include "jobfile/layer_record.h"
#include "jobfile/lead_place.h"
#include "jobfile/lead_section.h"
#include "jobfile/left_out.h"
#include "jobfile/picture_bytes.h"
#include "jobfile/record_writer.h"
#include "jobfile/state_block.h"
#include "platform/files/file_replacement.h"

namespace {

class ReplacementSink : public jobfile::ByteSink {
 public:
  explicit ReplacementSink(platform::FileReplacement& file) : file_(file) {}
  bool Put(const std::uint8_t* data, std::size_t size) override { return file_.Write(data, size); }

 private:
  platform::FileReplacement& file_;
};

// One layer record of the file and what its section holds.
struct PlannedLayer {
  LayerInfo record;
  bool bitmap = false;  // the entry names the layer's bitmap record
  bool first = true;    // the first entry of its table and layer: it takes the entities
};

// The records in used-layer order: every field from the layer table, the
// entry's layer index, and the work mode of the table the entry names (a
// bitmap entry is a bitmap record, a vector entry never one). Entries with
// no layer of the tables are left out.
std::vector<PlannedLayer> PlanLayers(const CFileModule& module, bool& keep_order) {
  std::vector<PlannedLayer> plan;
  std::array<bool, kLayerCount> seen_bitmap{}, seen_vector{};
  for (const UsedLayer& entry : module.m_vUsedLay) {
    const bool bitmap = entry.mode == kLayerModeBitmap;
    const std::vector<LayerInfo>& table = bitmap ? module.m_vBmpLayInfo : module.m_vLayInfo;
    if (entry.layer < 0 || entry.layer >= kLayerCount ||
        static_cast<std::size_t>(entry.layer) >= table.size())
      continue;
    PlannedLayer p;
    p.record = table[static_cast<std::size_t>(entry.layer)];
    p.record.layer = entry.layer;
    p.bitmap = bitmap;
    if (bitmap)
      p.record.mode = kLayerModeBitmap;
    else if (p.record.mode == kLayerModeBitmap)
      p.record.mode = entry.mode;
    if (!bitmap &&
        (p.record.mode == kLayerModeEngrave || p.record.mode == kLayerModeCutAfterEngrave))
      keep_order = false;
    bool& seen = (bitmap ? seen_bitmap : seen_vector)[static_cast<std::size_t>(entry.layer)];
    p.first = !seen;
    seen = true;
    plan.push_back(p);
  }
  return plan;
}

using jobfile::SectionKind;
using jobfile::SectionOf;

// Entities of the entity list that no section of the plan carries, by why
// (block groups go into the block list and are not counted here).
void CountUncarriedEntities(Dw_Drawing& drawing, const std::vector<PlannedLayer>& plan,
                            jobfile::LeftOut& left_out) {
  std::array<bool, kLayerCount> pictures{}, groups{}, curves{};
  for (const PlannedLayer& p : plan) {
    const auto at = static_cast<std::size_t>(p.record.layer);
    switch (SectionOf(p.record.mode)) {
      case SectionKind::kPictures:
        pictures[at] = true;
        break;
      case SectionKind::kGroups:
        groups[at] = true;
        break;
      case SectionKind::kCurves:
        curves[at] = groups[at] = true;  // a group there goes as its member curves
        break;
      default:
        break;
    }
  }
  for (Dw_Object* o = drawing.object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    const jobfile::StoredAs kind = jobfile::KindOf(static_cast<Dw_Drawable*>(o));
    const int layer = o->GetColor();
    const bool on_table = layer >= 0 && layer < kLayerCount;
    const auto at = static_cast<std::size_t>(on_table ? layer : 0);
    switch (kind) {
      case jobfile::StoredAs::kPicture:
        left_out.no_layer += on_table && pictures[at] ? 0 : 1;
        break;
      case jobfile::StoredAs::kGroup:
        left_out.no_layer += on_table && groups[at] ? 0 : 1;
        break;
      case jobfile::StoredAs::kCurve:
        left_out.no_layer += on_table && curves[at] ? 0 : 1;
        break;
      case jobfile::StoredAs::kNothing:
        ++left_out.no_record;
        break;
      default:
        break;
    }
  }
}

// The pictures of a section that have a record to carry; the others, the
// metafiles that do not draw at their step, are counted.
void KeepCarriedPictures(GeomLayData& data, jobfile::PictureBytes& pictures,
                         jobfile::LeftOut& left_out) {
  const auto none = std::remove_if(data.entities.begin(), data.entities.end(), [&](Dw_Drawable* e) {
    return !pictures.Carries(*static_cast<Dw_Image*>(e));
  });
  left_out.metafile += static_cast<long>(data.entities.end() - none);
  data.entities.erase(none, data.entities.end());
}

// One layer section: its colour, then the records its work mode takes; a
// group's members no curve record carries are counted.
void WriteSection(CFileModule& module, const PlannedLayer& p, jobfile::JobOutput& out,
                  jobfile::RecordWriter& records, jobfile::PictureBytes& pictures,
                  jobfile::LeftOut& left_out) {
  const int layer = p.record.layer;
  out.I32(static_cast<std::int32_t>(module.GetColor_Index(layer)));
  const SectionKind kind = p.first ? SectionOf(p.record.mode) : SectionKind::kCountOnly;
  if (kind == SectionKind::kGroups) {
    HatchLayData data;
    module.GetHatchLayData(layer, data);
    out.I32(static_cast<std::int32_t>(data.groups.size()));
    for (const HatchEntry& g : data.groups) records.Group(g, data.fill);
    left_out.no_record += data.skipped;
    return;
  }
  if (kind == SectionKind::kCountOnly) {
    out.I32(0);
    return;
  }
  GeomLayData data;
  if (kind == SectionKind::kPictures) {
    module.GetBmpLayData(layer, data);
    KeepCarriedPictures(data, pictures, left_out);
  } else {
    module.GetGeomLayData(layer, data);
  }
  out.I32(static_cast<std::int32_t>(data.entities.size()));
  for (Dw_Drawable* e : data.entities) {
    if (kind == SectionKind::kPictures)
      records.Picture(*static_cast<Dw_Image*>(e));
    else
      records.Curve(*static_cast<Dw_Geom*>(e));
  }
  left_out.no_record += data.skipped;
}

// The array values and the layer tables of the module, as a job file holds them.
JobFileState StateForSaving(const CFileModule& module) {
  JobFileState state;
  state.m_iFileHead = module.m_iFileHead;
  state.m_iArrayRows = module.m_iArrayRows;
  state.m_iArrayCols = module.m_iArrayCols;
  state.m_ArrayLayout = module.m_ArrayLayout;
  return state;
}

}  // namespace

long CFileModule::SaveQmk(const std::filesystem::path& path, bool keepOrder) {
  ReaderScope scope(*this, ReaderScope::kDrawing);
  if (!scope.ok()) return 0;
  platform::FileReplacement file(path.string());
  if (!file.ok()) {
    m_report = ReadReport::CannotOpen(file.error());
    m_report.Tell(0, report_text::kCannotWrite, {path.filename().string()});
    return 0;
  }
  const JobSettings job = jobfile::LoadJobSettings();
  std::vector<PlannedLayer> plan = PlanLayers(*this, keepOrder);

  ReplacementSink sink(file);
  jobfile::JobOutput out(sink);
  std::array<std::uint8_t, 20> header{};
  const std::string title = "Brevolta9.0";
  std::copy(title.begin(), title.end(), header.begin());
  out.Bytes(header.data(), header.size());
  jobfile::WriteJobSettings(out, job);
  out.Bytes("ST", 3);
  out.U8(keepOrder ? 1 : 0);
  out.I32(kJobRecordBytes);
  out.I32(static_cast<std::int32_t>(plan.size()));
  for (const PlannedLayer& p : plan) {
    std::array<std::uint8_t, kJobRecordBytes> bytes{};
    jobfile::EncodeLayerRecord(p.record, bytes);
    out.Bytes(bytes.data(), bytes.size());
  }
  out.Bytes("ED", 3);
  jobfile::WriteStateBlock(out, StateForSaving(*this));

  jobfile::PictureBytes pictures(m_vBmpLayInfo);
  jobfile::RecordWriter records(out, keepOrder, pictures);
  jobfile::LeftOut left_out;
  CountUncarriedEntities(*scope.drawing(), plan, left_out);
  for (const PlannedLayer& p : plan) WriteSection(*this, p, out, records, pictures, left_out);

  std::vector<Dw_BlockNew*> blocks;
  for (Dw_Object* o = scope.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    if (o->object_id() == Dw_Object::kBlockNew) blocks.push_back(static_cast<Dw_BlockNew*>(o));
  out.I32(static_cast<std::int32_t>(blocks.size()));
  for (Dw_BlockNew* b : blocks) records.Block(*b, 1);
  left_out += records.left_out();
  const std::uint64_t leads_at = out.offset();
  jobfile::WriteLeadSection(out, records.leaded());
  jobfile::WriteLeadPlace(out, leads_at);
  out.Bytes("qj0", 3);

  if (!out.Finish() || !file.Commit()) {
    m_report = ReadReport::CannotOpen(file.error().empty() ? "cannot write " + path.string()
                                                           : file.error());
    m_report.Tell(0, report_text::kCannotWrite, {path.filename().string()});
    return 0;
  }
  m_report = ReadReport::Read();
  jobfile::TellLeftOut(m_report, left_out);
  return 1;
}
