// The job frame of raster content: a picture or fill is scanned line by line
// and the head runs up to speed before each line, so its frame reaches past
// the picture by that run.
#include <algorithm>
#include <cmath>

#include "cadcore/entities/group.h"
#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/preparation/job_preparation.h"

int ScanDirectionCode(const LayerInfo& layer, const JobSettings& s) {
  // SCANDIR 4 follows sort_dir with 0 and 1 swapped: sort_dir 0 gives 1, 1 gives 0, and 2 stays 2.
  if (layer.SCANDIR == 4) {
    const int d = s.sort_dir;
    return d == 0 ? 1 : d == 1 ? 0 : d;
  }
  int d = layer.SCANDIR;
  // x_dir false swaps 2 and 3 (5 − d), and y_dir true swaps 0 and 1 (1 − d). Other codes pass
  // through unchanged.
  if (!s.x_dir && (d == 2 || d == 3)) d = 5 - d;
  if (s.y_dir && (d == 0 || d == 1)) d = 1 - d;
  return d;
}

double ScanLeadCompensation(const JobSettings& s, double speed, double acceleration) {
  // Acceleration is capped at 5000 and speed at 350. For example, 8000 and 400 give (0.005 + 0.04)
  // × laser_delay, and the result is capped at 0.7.
  double c = (std::min(acceleration, 5000.0) * 1e-6 + (std::min(speed, 350.0) + 50.0) * 1e-4) *
             s.laser_delay;
  c = std::min(c, 0.7);
  const std::vector<ScanSpeedEntry>& table = s.bmp_table;
  if (table.empty()) return c;
  const double vi = std::trunc(speed);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The first table entry is rounded and later ones are truncated. The first entry whose speed
    // reaches the truncated speed gives value − c; past the end, the last entry is used.
    const double whole = i == 0 ? std::round(table[i].speed) : std::trunc(table[i].speed);
    if (whole >= vi) return table[i].value - c;
  }
  return table.back().value - c;
}

namespace {

// A picture's or fill's overall rectangle widened by its run-up.
Gk_Rect RasterFrame(JobContext& ctx, Dw_Drawable& e) {
  Gk_Rect r = e.all_rect();
  const int layer = ctx.LayerIndexOf(e);
  const LayerInfo* record =
      e.object_id() == Dw_Object::kImage ? ctx.BitmapLayer(layer) : ctx.VectorLayer(layer);
  // A missing record, or BMPACC that is zero, negative or NaN, leaves the rectangle unwidened.
  if (record == nullptr || !(record->BMPACC > 0.0)) return r;
  const JobSettings& s = ctx.settings;
  const double vs = s.dk_start_vel;
  // Run-up distance is (v² − vs²) / 2a: BMPVEL 300, vs 20 and BMPACC 3000 give (90000 − 400) /
  // 6000 ≈ 14.93.
  double v = (record->BMPVEL * record->BMPVEL - vs * vs) / (2.0 * record->BMPACC);
  bool columns = ScanDirectionCode(*record, s) > 1;
  // Two-way scans with the speed table on add half the compensation's magnitude. Any mode other
  // than 0 and 1 widens vertically, whatever the direction.
  if (record->SCANMODE == 1 && s.bmp_table_on)
    v += std::fabs(ScanLeadCompensation(s, record->BMPVEL, record->BMPACC) * 0.5);
  else if (record->SCANMODE != 0 && record->SCANMODE != 1)
    columns = true;
  Gk_Pt lb = r.lb();
  Gk_Pt rt = r.rt();
  // Columns extend the frame down and up by v; rows extend it left and right.
  if (columns) {
    lb = Gk_Pt(lb.x(), lb.y() - v, 0.0);
    rt = Gk_Pt(rt.x(), rt.y() + v, 0.0);
  } else {
    lb = Gk_Pt(lb.x() - v, lb.y(), 0.0);
    rt = Gk_Pt(rt.x() + v, rt.y(), 0.0);
  }
  return Gk_Rect(lb, rt);
}

// Adds one entity's frame to `out`; `any` tells whether out holds one yet.
void AddFrame(JobContext& ctx, Dw_Drawable& e, bool note_raster, Gk_Rect& out, bool& any);

void AddMembers(JobContext& ctx, Gk_Void_List& members, bool note_raster, Gk_Rect& out,
                bool& any) {
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    if (n->entity() != nullptr)
      AddFrame(ctx, *static_cast<Dw_Drawable*>(n->entity()), note_raster, out, any);
  }
}

void AddFrame(JobContext& ctx, Dw_Drawable& e, bool note_raster, Gk_Rect& out, bool& any) {
  // kBlockNew containers are walked recursively, so nested members count but the block's own
  // rectangle does not.
  if (e.object_id() == Dw_Object::kBlockNew) {
    AddMembers(ctx, static_cast<Dw_Container&>(e).object_list(), note_raster, out, any);
    return;
  }
  Gk_Rect frame;
  if (IsRasterEntity(e)) {
    if (note_raster) ctx.has_raster = true;
    frame = RasterFrame(ctx, e);
  } else {
    frame = e.all_rect();
  }
  // The first frame replaces `out`; later frames are united with it.
  if (any) {
    out.union_rect(frame);
  } else {
    out = Gk_Rect(frame.lb(), frame.rt());
    any = true;
  }
}

}  // namespace

// Returns false when no entity is found, leaving `out` untouched. It marks ctx.has_raster when
// raster content is found.
bool ExtentsWithOverscan(JobContext& ctx, Gk_Void_List& entities, Gk_Rect& out) {
  bool any = false;
  AddMembers(ctx, entities, true, out, any);
  return any;
}

// Unlike ExtentsWithOverscan, this never sets ctx.has_raster.
bool ExtentsWithOverscanVector(JobContext& ctx, std::vector<Dw_Drawable*> entities,
                               Gk_Rect& out) {
  bool any = false;
  for (Dw_Drawable* e : entities) {
    if (e != nullptr) AddFrame(ctx, *e, false, out, any);
  }
  return any;
}

namespace {

void SwitchOffContinuousCut(JobContext& ctx, Gk_Void_List& members) {
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    const int id = e->object_id();
    // Any hatch, group or image, at any block depth, turns off continuous cut and the count style
    // in the job record.
    if (id == Dw_Object::kHatch || id == Dw_Object::kGroup || id == Dw_Object::kImage) {
      ctx.info->continuousCut = 0;
      ctx.info->countStyle = 0;
    } else if (id == Dw_Object::kBlockNew) {
      SwitchOffContinuousCut(ctx, static_cast<Dw_Container*>(e)->object_list());
    }
  }
}

}  // namespace

bool CheckGroupForContinuousCut(JobContext& ctx, Dw_Group& group) {
  SwitchOffContinuousCut(ctx, group.object_list());
  // Always returns false.
  return false;
}
