// The preview renderers: one sequence for every reader, differing in the
// reader's arguments, the transform and which entities are drawn.
#include "shell/filedialog/preview_render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/transform.h"
#include "platform/gdi/gdi.h"

namespace {

// The flag can be set from another thread while a read or draw runs, so it is read through
// std::atomic_ref rather than as a plain bool; relaxed order is enough because only the flag's own
// value is used.
bool Stopped(bool& abort) {
  return std::atomic_ref<bool>(abort).load(std::memory_order_relaxed);
}

// Everything a read left in the context's drawing goes; the drawing itself,
// its renderer and its window binding stay for the next run.
void EmptyPreviewDrawing(Dw_Operation& op) {
  op.clear_all_tools();
  op.clear_selectlist(false);
  // With no drawing, only the tools, the selection list and g_temp_list are emptied.
  if (Dw_Drawing* d = op.drawing()) {
    for (Dw_Object_List* list :
         {&d->object_list(), &d->block_list(), &d->dim_style_list(), &d->hide_list(),
          &d->layer_list(), &d->layout_list(), &d->line_type_list(), &d->hatch_type_list()})
      list->kill_all();
  }
  g_temp_list.emptyYourself();
}

struct Extents {
  double left = 0.0, bottom = 0.0, width = 0.0, height = 0.0;
};

// Only the first rectangle the call returns is used and the second is dropped; bottom comes from
// the rectangle's rb() y. A false return leaves `e` untouched, so the caller keeps its zero
// extents.
bool EntityExtents(Dw_Drawing& d, Extents& e) {
  Gk_Rect first;
  Gk_Rect all;
  if (!api_dw_get_entity_list_rect(d.object_list(), first, all)) return false;
  e = {first.lt().x(), first.rb().y(), first.width(), first.heigh()};
  return true;
}

Gk_Tran Scale(double s) {
  // A uniform scale by `s` with no translation; Move below is the opposite, a pure translation at
  // scale 1.
  return Gk_Tran(scaling(1.0), Gk_Vec(0.0, 0.0, 0.0), s, false, false, false);
}
Gk_Tran Move(double x, double y) {
  return Gk_Tran(scaling(1.0), Gk_Vec(x, y, 0.0), 1.0, false, false, false);
}
// Mirror of one axis about the line through `at` (x for axis 0, y for 1).
Gk_Tran MirrorAxis(int axis, double at) {
  // Moves the mirror line to the origin, reflects there and moves it back. For axis 1 at 5, y = 7
  // goes to 2, then -2, then 3: it ends as far below 5 as it was above.
  Gk_Vec const normal = axis == 0 ? Gk_Vec(1.0, 0.0, 0.0) : Gk_Vec(0.0, 1.0, 0.0);
  Gk_Tran t = Move(axis == 0 ? -at : 0.0, axis == 1 ? -at : 0.0);
  t *= reflect_transf(normal);
  t *= Move(axis == 0 ? at : 0.0, axis == 1 ? at : 0.0);
  return t;
}

// DXF previews draw only geometry objects; every other kind draws any drawable object.
bool Drawn(PreviewKind kind, Dw_Object* o) {
  if (!o->is_drawable()) return false;
  return kind != PreviewKind::kDxf || o->object_type() == Dw_Object::kGeometry;
}

// Whether a copy of the array shows the entity: its layer neither frozen
// nor hidden, or without a layer, shown.
bool CopyShows(Dw_Drawable* e) {
  // A layer, when present, alone decides: it must be unfrozen and visible. The entity's own hidden
  // flag counts only when there is no layer.
  if (Dw_Layer* layer = e->general().layer()) return !layer->freeze() && layer->visibility();
  return e->flag() != Dw_Drawable::kHidden;
}

struct Canvas {
  Gk_Qdc surface;
  HDC dc = nullptr;
};

// With own_pen false, the entity draws with whatever pen and surface colour are current, which is
// how the array copies are drawn.
void DrawEntity(Canvas& c, Dw_Drawable* e, Gk_Tran& t, bool own_pen) {
  if (!own_pen) {
    e->draw(c.dc, c.surface, t);
    return;
  }
  // The mask keeps only the red, green and blue bytes of the display colour.
  COLORREF colour = static_cast<COLORREF>(e->general().display_color()) & 0xFFFFFF;
  // The canvas is filled white, so white entities would vanish; they are drawn black instead.
  if (colour == RGB(255, 255, 255)) colour = RGB(0, 0, 0);
  // The pen is selected only for this one entity, then the old pen is put back before the new one
  // is deleted.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(c.dc, pen);
  c.surface.SetColor(colour, false);
  e->draw(c.dc, c.surface, t);
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

// The transform of the drawing into the area, by renderer.
Gk_Tran PreviewTransform(PreviewKind kind, const Extents& e, double s, int w, int h,
                         const PreviewSettings& settings) {
  // Job files are centred on the extents' middle, mirrored about axes through that centre, then
  // moved to the area's centre. With left 10, width 20 and s 2, cx = 2 × 20 = 40, so the drawing's
  // middle lands at w/2.
  if (kind == PreviewKind::kJobFile) {
    double const cx = s * (e.left + e.width / 2.0), cy = s * (e.bottom + e.height / 2.0);
    Gk_Tran t = Scale(s);
    t *= Move(-cx, -cy);
    // The X mirror applies when x_dir is false, but the Y mirror applies when y_dir is true.
    if (!settings.x_dir) t *= MirrorAxis(0, 0.0);
    if (settings.y_dir) t *= MirrorAxis(1, 0.0);
    t *= Move(w / 2, h / 2);
    return t;
  }
  // The other kinds put the scaled drawing's lower-left corner at x0, y0 so it sits centred. With
  // w 200, s 2, width 50 and left 10: sw = 100, x0 = 50, qx = 20, so x = 10 scales to 20 and moves
  // to 50.
  auto const sw = static_cast<int>(s * e.width), sh = static_cast<int>(s * e.height);
  int const x0 = w / 2 - sw / 2, y0 = h / 2 - sh / 2;
  Gk_Tran t;
  double qx = s * e.left, qy = s * e.bottom;
  // The DXF flip is about the extents' own vertical middle, so the extents do not move and the
  // later translation still fits.
  if (kind == PreviewKind::kDxf) t = MirrorAxis(1, e.bottom + e.height / 2.0);
  t *= Scale(s);
  t *= Move(x0 - qx, y0 - qy);
  return t;
}

// The defaults of one row and one column mean no copies. any() needs at least one of each and more
// than one of either.
struct ArrayCopies {
  int rows = 1, cols = 1;
  double col_gap = 0.0, row_gap = 0.0, row_shift = 0.0, col_shift = 0.0;
  bool any() const { return cols >= 1 && rows >= 1 && (cols > 1 || rows > 1); }
};

bool DrawCopies(Canvas& c, Dw_Drawing& d, const ArrayCopies& a, const Extents& e,
                const Gk_Tran& m, bool& abort) {
  // Copy (r, col) is offset by whole cells of size plus gap. Odd rows add row_shift to x, and odd
  // columns add col_shift to y. With width 10, gap 2, row_shift 3, cell (1, 2) sits at x = 24 + 3
  // = 27.
  double const pitch_x = e.width + a.col_gap, pitch_y = e.height + a.row_gap;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable() || !CopyShows(static_cast<Dw_Drawable*>(o))) continue;
    for (int r = 0; r < a.rows; ++r) {
      for (int col = 0; col < a.cols; ++col) {
        // Cell (0, 0) is the original, which DrawPreview has already drawn.
        if (r == 0 && col == 0) continue;
        Gk_Tran t = Move(col * pitch_x + (r % 2 == 1 ? a.row_shift : 0.0),
                         r * pitch_y + (col % 2 == 1 ? a.col_shift : 0.0));
        // The offset comes before the preview transform, so gaps and shifts are in drawing units.
        t *= m;
        DrawEntity(c, static_cast<Dw_Drawable*>(o), t, false);
        // Abort is checked after each copy, each row and each entity. A false return keeps the
        // frame from being copied out.
        if (Stopped(abort)) return false;
      }
      if (Stopped(abort)) return false;
    }
    if (Stopped(abort)) return false;
  }
  return true;
}

// Fills `out` with 0xRRGGBB values, row by row from the top, starting from white. The fast path
// needs a 24-bit bitmap of exactly w × h; otherwise each pixel is read with GetPixel.
void CopyPixels(const Canvas& c, int w, int h, PreviewFrame& out) {
  out.width = w;
  out.height = h;
  out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFFFFFF);
  BITMAP info{};
  HBITMAP bitmap = c.surface.GetBitmap();
  if (bitmap != nullptr && GetObject(bitmap, sizeof info, &info) != 0 && info.bmBits != nullptr &&
      info.bmBitsPixel == 24 && info.bmWidth == w && info.bmHeight == h) {
    // Rows bottom-up, blue, green, red.
    for (int y = 0; y < h; ++y) {
      // The bitmap stores rows bottom-up and padded to bmWidthBytes, so output row y reads stored
      // row h-1-y. Each pixel is blue, green, red, so row[2] is red.
      auto const* row = static_cast<const BYTE*>(info.bmBits) +
                        static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(info.bmWidthBytes);
      std::uint32_t* o = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x, row += 3)
        o[x] = (static_cast<std::uint32_t>(row[2]) << 16) | (row[1] << 8) | row[0];
    }
    return;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF const p = GetPixel(c.dc, x, y);
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] =
          (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p);
    }
}

// Fits the scale to the extents or, for a job file with copies, to the whole array. With width 10,
// gap 2, three columns and row_shift 3: fit_w = 12 × 3 − 2 + 3 = 37.
bool DrawPreview(Dw_Drawing& d, PreviewKind kind, const PreviewSettings& settings,
                 const ArrayCopies& array, int w, int h, bool& abort, PreviewFrame& out) {
  Extents e;
  // With no extents, nothing is drawn, but the white canvas is still copied out as the frame.
  bool const any = EntityExtents(d, e);
  if (Stopped(abort)) return false;
  double fit_w = e.width, fit_h = e.height;
  if (kind == PreviewKind::kJobFile && array.any()) {
    fit_w = (e.width + array.col_gap) * array.cols - array.col_gap + array.row_shift;
    fit_h = (e.height + array.row_gap) * array.rows - array.row_gap + array.col_shift;
  }
  double const s = PreviewScale(fit_w, fit_h, w, h);
  Canvas c;
  // The surface is made 24-bit, which CopyPixels' fast path requires.
  c.dc = c.surface.CreateCompatibleDC(nullptr, w, h, 24);
  if (c.dc == nullptr) return false;
  c.surface.SetColor(RGB(255, 255, 255), false);
  RECT const all{0, 0, w, h};
  c.surface.FillRect(&all);
  bool drawn = true;
  if (any) {
    Gk_Tran m = PreviewTransform(kind, e, s, w, h, settings);
    for (Dw_Object* o = d.object_list().get_head(); o != nullptr && drawn; o = o->next()) {
      // Abort is checked before each entity; once set, the loop ends and nothing is copied out.
      if (Stopped(abort)) drawn = false;
      if (drawn && Drawn(kind, o)) DrawEntity(c, static_cast<Dw_Drawable*>(o), m, true);
    }
    if (drawn && kind == PreviewKind::kJobFile && array.any()) {
      Extents again;
      EntityExtents(d, again);
      drawn = DrawCopies(c, d, array, again, m, abort);
    }
  }
  // The DC is deleted whether or not the picture was finished.
  if (drawn) CopyPixels(c, w, h, out);
  c.surface.DeleteDC();
  return drawn;
}

}  // namespace

// Draws with no array copies, whatever the kind.
bool DrawPreviewFrame(Dw_Drawing& drawing, PreviewKind kind, const PreviewSettings& settings,
                      int width, int height, bool& abort, PreviewFrame& out) {
  return DrawPreview(drawing, kind, settings, ArrayCopies{}, width, height, abort, out);
}

// Takes the extension without its dot and lowercases it, so "A.DXF" gives kDxf. No extension or an
// unknown one gives kNone.
PreviewKind PreviewKindOf(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (ext == "plt") return PreviewKind::kPlt;
  if (ext == "ai") return PreviewKind::kAi;
  if (ext == "dxf") return PreviewKind::kDxf;
  if (ext == "dst") return PreviewKind::kDst;
  if (ext == "qmk") return PreviewKind::kJobFile;
  if (ext == "cut") return PreviewKind::kCut;
  return PreviewKind::kNone;
}

// Leaves one pixel free on each side. A 202 × 102 area and a 100 × 25 drawing give by_w 2 and by_h
// 4, so 2. A zero size falls back to the other axis, and both zero give 1.0.
double PreviewScale(double drawing_width, double drawing_height, int width, int height) {
  double const by_w = drawing_width > 0.0 ? (width - 2) / drawing_width : 0.0;
  double const by_h = drawing_height > 0.0 ? (height - 2) / drawing_height : 0.0;
  if (by_w > 0.0 && by_h > 0.0) return std::min(by_w, by_h);
  if (by_w > 0.0) return by_w;
  if (by_h > 0.0) return by_h;
  return 1.0;
}

// Each reader gets the abort flag and true. DXF also gets dxf_texts. A job file sets m_bGroupFill
// before reading and fills `job`. kNone reads nothing and returns 0.
long ReadForPreview(CFileModule& module, PreviewKind kind, const std::filesystem::path& path,
                    bool& abort, const PreviewSettings& settings, JobFileState& job) {
  switch (kind) {
    case PreviewKind::kPlt:
      return module.ReadPlt(path, abort, true);
    case PreviewKind::kAi:
      return module.ReadAI(path, abort, true);
    case PreviewKind::kDst:
      return module.ReadDST(path, abort, true);
    case PreviewKind::kCut:
      return module.ReadCUT(path, abort, true);
    case PreviewKind::kDxf:
      return module.ReadDxf(path, abort, true, settings.dxf_texts);
    case PreviewKind::kJobFile:
      module.m_bGroupFill = settings.hatch_solid;
      return module.PreviewQmk(path, abort, settings.keep_colours, job);
    case PreviewKind::kNone:
      break;
  }
  return 0;
}

// Empties the context's drawing both before the read and after the draw, so no run sees another's
// entities. The reader's return value is ignored; only the abort flag and the drawing decide.
bool RenderPreview(CFileModule& module, Dw_Operation& op, const PreviewReader& reader,
                   const std::filesystem::path& path, const PreviewSettings& settings, int width,
                   int height, bool& abort, PreviewFrame& out) {
  PreviewKind const kind = PreviewKindOf(path);
  if (kind == PreviewKind::kNone || width <= 0 || height <= 0 || op.drawing() == nullptr)
    return false;
  op.rec_cmd_pause();
  EmptyPreviewDrawing(op);
  module.SetOperation(&op);
  JobFileState job;
  reader(module, kind, path, abort, settings, job);
  ArrayCopies array;
  // Only job files carry array settings, taken from the header the read filled in.
  if (kind == PreviewKind::kJobFile) {
    array.rows = job.m_iFileHead.iRows;
    array.cols = job.m_iFileHead.iCols;
    array.col_gap = job.m_iFileHead.dColGap;
    array.row_gap = job.m_iFileHead.dRowGap;
    array.row_shift = job.m_iFileHead.dRowShift;
    array.col_shift = job.m_iFileHead.dColShift;
  }
  bool drawn = false;
  if (!Stopped(abort)) {
    PreviewFrame frame;
    frame.path = path.string();
    // The report is taken after the read, so it is that read's report.
    frame.report = module.m_report;
    drawn = DrawPreview(*op.drawing(), kind, settings, array, width, height, abort, frame);
    // `out` changes only on a finished draw; an aborted or failed run leaves it as it was.
    if (drawn) out = std::move(frame);
  }
  EmptyPreviewDrawing(op);
  module.SetOperation(nullptr);
  return drawn;
}
