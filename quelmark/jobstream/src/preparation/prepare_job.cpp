// The job's frame checked against the table, its home point, and the job
// information record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/void_list.h"
#include "jobstream/context/job_context.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/preparation/job_preparation.h"
#include "two_head_frame.h"

namespace {

constexpr int kStartModeSoftware = 2;
constexpr int kStartModeCustom = 3;
constexpr int kStopModeCustom = 2;
// The entity count reported whenever the job holds raster content.
constexpr std::int32_t kRasterEntityCount = std::numeric_limits<std::int32_t>::max();

// Millimetres to whole micrometres, truncated toward zero; values no record
// word can hold are held at its ends.
std::int32_t Um(double mm) {
  // For example, 12.3456 mm gives 12345 µm; 3,000,000 mm gives INT32_MAX, and NaN gives 0.
  const double v = mm * 1000.0;
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::int32_t Tenths(double v) {
  const double t = v * 10.0;
  // Same clamping as Um, for values held in tenths: 123.45 gives 1234.
  if (!(std::fabs(t) < 2147483647.0)) return std::isnan(t) ? 0 : (t > 0 ? 2147483647 : -2147483647 - 1);
  return static_cast<std::int32_t>(t);
}

// Left and Top are read from the lt corner, Right and Bottom from the rb corner.
double Left(const Gk_Rect& r) { return r.lt().x(); }
double Right(const Gk_Rect& r) { return r.rb().x(); }
double Bottom(const Gk_Rect& r) { return r.rb().y(); }
double Top(const Gk_Rect& r) { return r.lt().y(); }

// Where the array of copies begins, by the table origin (rows) and the
// renderer's preview corner (columns).
constexpr int kStartCorner[4][4] = {{3, 1, 2, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}, {0, 2, 1, 3}};

// What the steps of the preparation hand on.
struct Layout {
  Gk_Rect drawing;  // the drawing's overall extents
  Gk_Rect job;      // the job frame: the drawing with the raster overscan
  Gk_Pt drawing_origin;
  Gk_Pt frame_origin;
  // These start as the drawing's size; PlaceArray replaces them with the array's size.
  double drawing_width = 0.0;
  double drawing_height = 0.0;
  double frame_width = 0.0;
  double frame_height = 0.0;
};

bool DrawingExtents(JobContext& ctx, Gk_Rect& out) {
  Gk_Rect extents;
  // False when there is no drawing or the extents call fails; PrepareJob then uses an empty
  // rectangle.
  if (ctx.drawing == nullptr || !api_dw_get_entity_list_rect(*ctx.drawing, extents, out))
    return false;
  return true;
}

void JobFrame(JobContext& ctx, Layout& l) {
  const bool smart = ctx.settings.two_head_smart();
  std::vector<Dw_Drawable*>& order = *ctx.ordered;
  // For continuous cut, the frame is the overscan extents of the ordered entities. It falls back
  // to the drawing when the smart pair runs on a two-head controller, or when no entity yields a
  // frame.
  if (ctx.settings.continuous_cut != 0) {
    if ((smart && ctx.settings.controller_two_heads) ||
        !ExtentsWithOverscanVector(ctx, order, l.job))
      l.job = l.drawing;
    return;
  }
  l.job = l.drawing;
  if (smart || order.empty()) return;
  Gk_Void_List list;
  for (Dw_Drawable* e : order) list.add(e);
  Gk_Rect raster;
  // Otherwise the drawing is widened by the raster run-ups of the ordered entities, unless the
  // smart two-head mode is on or the order is empty.
  if (ExtentsWithOverscan(ctx, list, raster)) l.job.union_rect(raster);
}

bool ArrayMachining(const JobSettings& s) {
  return s.array_cols != 1 || s.array_rows != 1;
}

// The array of copies the controller repeats a drawing of these overall
// extents in: the corner it starts from, its lower-left corner, its pitches
// and its size.
struct ArrayPlacement {
  int corner = 0;
  Gk_Pt origin;
  double column_pitch = 0.0;
  double row_pitch = 0.0;
  double width = 0.0;
  double height = 0.0;
};

ArrayPlacement PlaceCopies(const JobContext& ctx, const Gk_Rect& drawing) {
  const JobSettings& s = ctx.settings;
  ArrayPlacement a;
  const double w = drawing.width();
  const double h = drawing.heigh();
  // Example: width 50, column spacing 10 and 3 columns give pitch 60 and array width 170
  // (|stagger| + 3 × 60 − 10).
  a.column_pitch = w + s.array_col_spacing;
  a.row_pitch = h + s.array_row_spacing;
  a.width = std::fabs(s.array_row_stagger) + s.array_cols * a.column_pitch - s.array_col_spacing;
  a.height = std::fabs(s.array_col_stagger) + s.array_rows * a.row_pitch - s.array_row_spacing;
  const int r = ctx.preview_corner;
  a.corner = ctx.start_corner;
  // The corner comes from the table only when both indices are in 0..3; otherwise the previous
  // start_corner is kept.
  if (r >= 0 && r <= 3 && s.origin_corner >= 0 && s.origin_corner <= 3)
    a.corner = kStartCorner[s.origin_corner][r];
  const double sr = std::min(s.array_row_stagger, 0.0);
  const double sc = std::min(s.array_col_stagger, 0.0);
  const int c = a.corner;
  // Corners 0 and 1 align the array's left edge with the drawing, and 2 and 3 its right edge. Even
  // corners align the bottom, odd ones the top. Negative staggers push the origin outward; for
  // example, Left 200, width 170 and w 50 give x 80 on corner 2.
  a.origin = Gk_Pt(c < 2 ? Left(drawing) + sr : Left(drawing) - sr - a.width + w,
                   c % 2 == 0 ? Bottom(drawing) + sc : Bottom(drawing) - sc - a.height + h, 0.0);
  return a;
}

// The array of copies: its corner becomes the home point. False (a message
// shown) when the corner leaves the table.
bool PlaceArray(JobContext& ctx, Layout& l) {
  JobSizes& z = ctx.sizes;
  const ArrayPlacement a = PlaceCopies(ctx, l.drawing);
  z.column_pitch = a.column_pitch;
  z.row_pitch = a.row_pitch;
  z.array_width = a.width;
  z.array_height = a.height;
  // The frame width keeps the overscan the job frame added to the drawing's width; the height gets
  // none.
  l.frame_width = z.array_width + (l.job.width() - l.drawing_width);
  l.frame_height = z.array_height;
  // The start corner is stored even when the array is refused below.
  ctx.start_corner = a.corner;
  const double x = a.origin.x();
  const double y = a.origin.y();
  // Only a negative corner is checked here; the table's far edges are checked later by FitsTable.
  if (x < -1e-9 || y < -1e-9) {
    ctx.Show(job_text::kBeyondWorkArea);
    return false;
  }
  ctx.home = a.origin;
  l.drawing_origin = ctx.home;
  l.drawing_width = z.array_width;
  l.drawing_height = z.array_height;
  l.frame_origin =
      Gk_Pt(x + Left(l.job) - Left(l.drawing), y + Bottom(l.job) - Bottom(l.drawing), 0.0);
  return true;
}

void FillRecord(JobContext& ctx, const Layout& l) {
  const JobSettings& s = ctx.settings;
  _WORK_INFO_V0& info = *ctx.info;
  // A custom start mode keeps the start coordinates already in the record.
  if (info.startMode != kStartModeCustom) {
    info.startXUm = Um(ctx.home.x());
    info.startYUm = Um(ctx.home.y());
  }
  info.speedRatio = 100;
  info.powerMode = 0;
  info.maxPowerX10 = 300;
  info.minPowerX10 = 100;
  info.doneCount = 0;
  info.estimatedSeconds = 0;
  double extra = 0.0;  // the second head's reach
  // With multiple heads on, work_style 0 widens by min_dis and style 2 by work_dis.
  if (s.mul_enable == 1 && s.work_style == 0) extra = s.min_dis;
  if (s.mul_enable == 1 && s.work_style == 2) extra = s.work_dis;
  info.drawingOriginXUm = Um(l.drawing_origin.x());
  info.drawingOriginYUm = Um(l.drawing_origin.y());
  info.drawingWidthUm = Um(l.drawing_width + extra);
  info.drawingHeightUm = Um(l.drawing_height);
  info.frameOriginXUm = Um(l.frame_origin.x());
  info.frameOriginYUm = Um(l.frame_origin.y());
  info.frameWidthUm = Um(l.frame_width + extra);
  info.frameHeightUm = Um(l.frame_height);
  info.travelSpeedX10 = Tenths(s.none_vel);
  info.travelAccX10 = Tenths(s.none_acc);
  info.arrayColumns = s.array_cols;
  info.arrayRows = s.array_rows;
  // Pitches use ctx.sizes.drawing_width/height, the size of one drawing, not the array's.
  info.columnPitchUm = Um(s.array_col_spacing + ctx.sizes.drawing_width);
  info.rowPitchUm = Um(s.array_row_spacing + ctx.sizes.drawing_height);
  const int c = ctx.start_corner;
  // The row stagger is negated for corners 2 and 3, and the column stagger for corners 1 and 3.
  info.rowStaggerUm = Um(c == 2 || c == 3 ? -s.array_row_stagger : s.array_row_stagger);
  info.colStaggerUm = Um(c == 1 || c == 3 ? -s.array_col_stagger : s.array_col_stagger);
  info.startCorner = c;
  info.feedMode = s.feed_mode;
  info.feedLengthUm = Um(s.feed_length);
  info.zAccX10 = Tenths(s.z_acc);
  // The park point is zeroed unless the stop mode is custom.
  if (info.stopMode != kStopModeCustom) info.parkXUm = info.parkYUm = 0;
  const bool manual_pair = s.controller_two_heads && s.work_style == 2;
  info.headDistanceUm = Um(manual_pair ? s.work_dis : s.min_dis);
  info.headMode = s.mul_enable == 1 ? s.work_style : 0;
  info.reserved144[0] = info.reserved144[1] = 0;
  info.redLaser = 0;  // the pen branch sets it
}

// Layer 2 is drawn by the pen or cut by the second laser standing off
// laser 1: the frame covers what both tools sweep while either works. False
// (a message shown) when that leaves the table.
bool PenFrame(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  if (ctx.clear_selection) ctx.clear_selection();
  if (s.red_laser2) ctx.info->redLaser = 1;
  Gk_Void_List pen;
  Gk_Void_List rest;
  const auto sort = [&](Dw_Drawable* e) {
    if (e == nullptr) return;
    // Only geometry on the pen layer is drawn by the offset tool; everything else goes to `rest`.
    const bool on_pen = e->object_type() == Dw_Object::kGeometry && e->GetColor() == kPenLayer;
    (on_pen ? pen : rest).add(e);
  };
  if (s.continuous_cut != 0) {
    for (Dw_Drawable* e : *ctx.ordered) sort(e);
  } else if (ctx.drawing != nullptr) {
    for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next())
      if (o->is_drawable()) sort(static_cast<Dw_Drawable*>(o));
  }
  Gk_Rect p2;
  // With nothing on the pen layer, the frame and home from the earlier steps stay.
  if (!ExtentsWithOverscan(ctx, pen, p2)) return true;
  const Gk_Vec off(s.pen_off_x, s.pen_off_y, 0.0);
  // The pen content is united with itself shifted by −offset. For example, x 10–30 with pen_off_x
  // 5 covers 5–30.
  Gk_Rect frame(p2.lb() - off, p2.rt() - off);
  frame.union_rect(p2);
  Gk_Rect other;
  if (ExtentsWithOverscan(ctx, rest, other)) {
    // The other content is united with itself shifted by +offset. With pen_high set, only the y
    // offset is applied.
    const Gk_Vec shift(s.pen_high ? 0.0 : s.pen_off_x, s.pen_off_y, 0.0);
    frame.union_rect(other);
    frame.union_rect(Gk_Rect(other.lb() + shift, other.rt() + shift));
  }
  if (Left(frame) < -1e-9 || Bottom(frame) < -1e-9 || Right(frame) > s.table_width + 1e-9 ||
      Top(frame) > s.table_height + 1e-9) {
    ctx.Show(job_text::kBeyondMachineRange);
    return false;
  }
  ctx.home = frame.lb();
  _WORK_INFO_V0& info = *ctx.info;
  const double extra = s.mul_enable == 1 && s.work_style == 0 ? s.min_dis : 0.0;
  // Drawing and frame fields get the same rectangle here, replacing what FillRecord wrote.
  info.drawingOriginXUm = info.frameOriginXUm = Um(Left(frame));
  info.drawingOriginYUm = info.frameOriginYUm = Um(Bottom(frame));
  info.drawingWidthUm = info.frameWidthUm = Um(frame.width() + extra);
  info.drawingHeightUm = info.frameHeightUm = Um(frame.heigh());
  ctx.sizes.frame_width = frame.width();
  ctx.sizes.frame_height = frame.heigh();
  return true;
}

void CountEntities(JobContext& ctx) {
  _WORK_INFO_V0& info = *ctx.info;
  // keep_count keeps the count already in the record, unless raster content forces
  // kRasterEntityCount and clears keep_count.
  if (!ctx.keep_count) info.entityCount = ctx.drawing != nullptr ? ctx.drawing->count() : 0;
  if (ctx.has_raster) {
    info.entityCount = kRasterEntityCount;
    ctx.keep_count = false;
  }
  // A count of zero is reported as 1.
  if (info.entityCount == 0) info.entityCount = 1;
}

// The frame as the record holds it must fit the table.
bool FitsTable(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  const _WORK_INFO_V0& info = *ctx.info;
  // The stored micrometre words are read as unsigned before converting back to millimetres.
  double fw = static_cast<std::uint32_t>(info.frameWidthUm) * 0.001;
  double fh = static_cast<std::uint32_t>(info.frameHeightUm) * 0.001;
  // In software start mode, the origin is added, so the far edge is what is checked.
  if (info.startMode == kStartModeSoftware) {
    fw += info.frameOriginXUm * 0.001;
    fh += info.frameOriginYUm * 0.001;
  }
  const bool continuous_pair = s.continuous_cut != 0 && s.two_head_smart();
  // A 0.01 mm tolerance is allowed. The height check is skipped for continuous cut with the smart
  // two-head mode.
  if (fw > s.table_width + 0.01 || (fh > s.table_height + 0.01 && !continuous_pair)) {
    ctx.Show(job_text::kBeyondMachineRange);
    return false;
  }
  return true;
}

}  // namespace

Gk_Rect ArrayCutExtents(const JobContext& ctx, const Gk_Rect& drawing, const Gk_Rect& cut) {
  // Without an array, the cut rectangle is returned unchanged.
  if (!ArrayMachining(ctx.settings)) return cut;
  // Every copy cuts what the drawing cuts, as far past its overall extents.
  const ArrayPlacement a = PlaceCopies(ctx, drawing);
  // Each side keeps the margin the cut reaches past the drawing on that side. For example, a cut 2
  // mm left of the drawing puts `left` 2 mm left of the array origin.
  const double left = a.origin.x() + Left(cut) - Left(drawing);
  const double bottom = a.origin.y() + Bottom(cut) - Bottom(drawing);
  const double right = a.origin.x() + a.width + Right(cut) - Right(drawing);
  const double top = a.origin.y() + a.height + Top(cut) - Top(drawing);
  Gk_Rect out;
  out.set_rect(Gk_Pt(left, top, 0.0), Gk_Pt(right, bottom, 0.0));
  return out;
}

int PrepareJob(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  if (ctx.collect_array_template) ctx.collect_array_template();
  // Reset before JobFrame, whose overscan walk may set it; CountEntities reads it.
  ctx.has_raster = false;
  JobSizes& z = ctx.sizes;
  z.array_columns = s.array_cols;
  z.array_rows = s.array_rows;
  z.row_stagger = s.array_row_stagger;
  z.column_stagger = s.array_col_stagger;

  Layout l;
  if (!DrawingExtents(ctx, l.drawing)) l.drawing = Gk_Rect();
  JobFrame(ctx, l);
  // Only the horizontal edges are checked here, with 0.01 tolerance.
  if (Left(l.job) < -0.01 || Right(l.job) > s.table_width + 0.01)
    return ctx.Show(job_text::kBeyondWorkArea);
  // z.drawing_width/height keep the single drawing's size; FillRecord uses them for the pitches.
  l.drawing_width = z.drawing_width = l.drawing.width();
  l.drawing_height = z.drawing_height = l.drawing.heigh();
  if (!ArrayMachining(s)) {
    l.drawing_origin = l.drawing.lb();
    l.frame_origin = l.job.lb();
    l.frame_width = l.job.width();
    l.frame_height = l.job.heigh();
    // Without an array, home is the lower-left corner of the job frame, overscan included.
    ctx.home = l.job.lb();
  } else if (!PlaceArray(ctx, l)) {
    return 0;
  }
  z.frame_width = l.frame_width;
  z.frame_height = l.frame_height;
  // The record is filled before the two-head and pen steps, which overwrite some of its fields.
  FillRecord(ctx, l);
  if (s.two_head_smart() &&
      PrepareTwoHeadFrame(ctx, {l.drawing, l.job, l.frame_origin.x(), l.frame_width,
                                l.drawing_width}) == 0)
    return 0;
  const bool pen_modes = s.mul_enable == 0 || s.work_style == 0 || s.work_style == 3;
  // The pen frame applies to a pen or second red laser only when single-head, or in work styles 0
  // and 3.
  if ((s.pen == 1 || s.red_laser2) && pen_modes && !PenFrame(ctx)) return 0;
  CountEntities(ctx);
  // The origin equals the final home; RecordFirstPoint measures the first point's offset from it.
  ctx.origin = ctx.home;
  if (FitsTable(ctx)) return 1;
  RestoreHeadSplit(ctx);  // the drawing is never left cut at the head line
  return 0;
}
