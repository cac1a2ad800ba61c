/*
 * Finds which selection handle lies under a point, picks the cursor for it, and turns a drag on a
 * handle into a scale about the opposite side or corner. The same box supplies the eight handle
 * points and the centre marker drawn over the view, and the transform that is recorded for undo.
 * HandleUnder sets the kernel's recording context before it asks the kernel for the handle, so
 * every later lookup is measured in that operation's view. SnapToSelectionHandles feeds the code
 * it finds into a tool's snap candidates, so a press on a handle reaches the tool as a relation of
 * that type.
 */
#include "view/tools/selection_handles.h"

#include <cmath>

#include "cadcore/api/entity_list.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/mouse_tool.h"
#include "cadcore/tools/relation.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/values/axis_flags.h"

namespace {

// A box side shorter than this scales as if it were this long.
constexpr double kMinSide = 0.001;
// The handle hit tolerance in screen pixels.
constexpr double kHandlePixels = 4.0;

// Uses the absolute reach, so a drag past the anchor gives a positive factor and never a mirrored
// one; e.g. side 10 and reach -15 give 1.5.
double Factor(double reach, double side, double substitute_below) {
  return std::fabs(reach) / (side < substitute_below ? kMinSide : side);
}

}  // namespace

bool IsHandleCode(int code) {
  // The centre counts as a handle but not as a scale handle; both tests rely on the codes from
  // kHandleCentre to kHandleXmaxYmin forming one contiguous range.
  return code >= kHandleCentre && code <= kHandleXmaxYmin;
}

bool IsScaleHandle(int code) {
  return code > kHandleCentre && code <= kHandleXmaxYmin;
}

// Drawing units per screen pixel, taken from the scaling of the renderer's screen-to-drawing
// transform; 1.0 when there is no renderer or the scaling is not positive.
double PixelLength(Dw_Operation& op) {
  Dw_Draw_Render* render = op.cur_draw_render();
  if (render == nullptr) return 1.0;
  const double s = render->screen_to_drawing().scaling();
  return s > 0.0 ? s : 1.0;
}

int HandleUnder(Dw_Operation& op, const Gk_Pt& point) {
  // With an empty selection there is no box, so this returns kNoHandle without asking the kernel.
  if (op.selection().is_empty()) return kNoHandle;
  // The kernel measures the handles in the view of the recording context.
  g_Undo_Redo_operation = &op;
  // The tolerance is 4 pixels in drawing units; at 0.5 units per pixel a point within 2.0 units of
  // a handle hits it.
  return api_dw_get_entity_list_rect_relation(op.selection(), point,
                                              kHandlePixels * PixelLength(op));
}

const char* HandleCursor(int code) {
  // When g_x_y_jiaohuan is set, the horizontal and vertical edge cursors swap, and each diagonal
  // pair takes the other diagonal cursor, depending on whether g_x_dir and g_x_dir match g_y_dir.
  const bool exchanged = g_x_y_jiaohuan;
  const bool same_dirs = g_x_dir == g_y_dir;
  switch (code) {
    case kHandleCentre:
      return "IDC_OBJMOVE";
    case kHandleYmaxEdge:
    case kHandleYminEdge:
      return exchanged ? "IDC_OBJMED2" : "IDC_OBJMED1";
    case kHandleXminEdge:
    case kHandleXmaxEdge:
      return exchanged ? "IDC_OBJMED1" : "IDC_OBJMED2";
    case kHandleXminYmax:
    case kHandleXmaxYmin:
      return same_dirs != exchanged ? "IDC_OBJXIE2" : "IDC_OBJXIE1";
    case kHandleXminYmin:
    case kHandleXmaxYmax:
      return same_dirs == exchanged ? "IDC_OBJXIE2" : "IDC_OBJXIE1";
    default:
      return "IDC_OBJSELECT";
  }
}

void SnapToSelectionHandles(Dw_Mouse_Tool& tool) {
  Dw_Operation* op = tool.operation();
  if (op == nullptr || op->system_setting().get_bool_val(kSelectionBoxSetting) == 0) return;
  const int code = HandleUnder(*op, tool.cur_pos());
  if (code == kNoHandle) return;
  // The tool owns the relations in this list, so each is deleted before the list is emptied; the
  // only candidate left is the handle, with its code as the relation type.
  Gk_Void_List& candidates = tool.new_relation_list();
  for (Gk_Void_Node* n = candidates.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Relation*>(n->entity());
  candidates.clear();
  candidates.add(new Dw_Relation(static_cast<unsigned short>(code), op->drawing()));
}

// The anchor is the side or corner opposite the dragged handle. Edge handles scale along one axis
// only and leave the other factor at its default. Example: box x 0..10, handle kHandleXmaxEdge,
// cursor x 15: anchor x 0, sx = 15 / 10 = 1.5.
HandleScale ScaleForHandle(int code, const Gk_Rect& box, const Gk_Pt& cursor) {
  const double xmin = box.lt().x(), xmax = box.rb().x();
  const double ymin = box.rb().y(), ymax = box.lt().y();
  const double xmid = xmin + (xmax - xmin) / 2, ymid = ymin + (ymax - ymin) / 2;
  const double w = xmax - xmin, h = ymax - ymin;
  HandleScale s;
  switch (code) {
    case kHandleYmaxEdge:
      s.anchor = Gk_Pt(xmid, ymin, 0.0);
      break;
    case kHandleYminEdge:
      s.anchor = Gk_Pt(xmid, ymax, 0.0);
      break;
    case kHandleXminEdge:
      s.anchor = Gk_Pt(xmax, ymid, 0.0);
      break;
    case kHandleXmaxEdge:
      s.anchor = Gk_Pt(xmin, ymid, 0.0);
      break;
    case kHandleXminYmax:
      s.anchor = Gk_Pt(xmax, ymin, 0.0);
      break;
    case kHandleXminYmin:
      s.anchor = Gk_Pt(xmax, ymax, 0.0);
      break;
    case kHandleXmaxYmax:
      s.anchor = Gk_Pt(xmin, ymin, 0.0);
      break;
    case kHandleXmaxYmin:
      s.anchor = Gk_Pt(xmin, ymax, 0.0);
      break;
    default:
      // Centre and unknown codes return the default HandleScale unchanged.
      return s;
  }
  const bool scales_x = code != kHandleYmaxEdge && code != kHandleYminEdge;
  const bool scales_y = code != kHandleXminEdge && code != kHandleXmaxEdge;
  // The width's substitute starts below 0.0001, the height's below 0.001.
  if (scales_x) s.sx = Factor(cursor.x() - s.anchor.x(), w, 0.0001);
  if (scales_y) s.sy = Factor(cursor.y() - s.anchor.y(), h, kMinSide);
  return s;
}

// Points are multiplied on the left (p * transform), so this moves the anchor to the origin,
// scales, then moves it back. With anchor (2,0) and sx 2, (3,0) becomes (1,0), then (2,0), then
// (4,0).
Gk_Tran ScaleAbout(const Gk_Pt& anchor, double sx, double sy) {
  const Gk_Vec to_anchor = anchor - Gk_Pt();
  return translate_transf(-to_anchor) * scale_transf(sx, sy, 1.0) * translate_transf(to_anchor);
}

// Order: the corners xmin-ymax, xmax-ymax, xmax-ymin, xmin-ymin, then the midpoints of the top,
// right, bottom and left edges. lt holds xmin and ymax; rb holds xmax and ymin.
std::array<Gk_Pt, 8> HandlePoints(const Gk_Rect& r) {
  const double x0 = r.lt().x(), x1 = r.rb().x(), y0 = r.rb().y(), y1 = r.lt().y();
  const double xm = x0 + (x1 - x0) / 2, ym = y0 + (y1 - y0) / 2;
  return {Gk_Pt(x0, y1, 0), Gk_Pt(x1, y1, 0), Gk_Pt(x1, y0, 0), Gk_Pt(x0, y0, 0),
          Gk_Pt(xm, y1, 0), Gk_Pt(x1, ym, 0), Gk_Pt(xm, y0, 0), Gk_Pt(x0, ym, 0)};
}

Gk_Pt BoxCentre(const Gk_Rect& r) {
  return Gk_Pt(r.lt().x() + (r.rb().x() - r.lt().x()) / 2,
               r.rb().y() + (r.lt().y() - r.rb().y()) / 2, 0.0);
}

void DrawHandleMarkers(HDC dc, const Gk_Rect& frame, const Gk_Tran& to_screen) {
  for (const Gk_Pt& p : HandlePoints(frame)) api_dw_draw_point(dc, p * to_screen, 0, 3, 1);
  // The centre is drawn with style 3; the eight handles are drawn with style 0.
  api_dw_draw_point(dc, BoxCentre(frame) * to_screen, 3, 3, 1);
}

void RecordSelectionTransform(Dw_Operation& op, const Gk_Tran& forward) {
  Dw_Undo_Redo* recorder = op.undo_redo();
  if (recorder == nullptr) return;
  // The undo entry stores the inverse of the transform and the redo entry stores the transform
  // itself, both against the whole current selection.
  Gk_Tran back = forward.inverse();
  Gk_Tran redo = forward;
  recorder->rec_tran(op.selection(), back, redo, 1);
}
