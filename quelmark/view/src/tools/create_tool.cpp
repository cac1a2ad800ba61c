/*
 * Draws rectangles, circles, arcs, ellipses, polylines and splines from clicked points gathered in
 * `pos_list_`. After each click `ShapeStep` finishes a shape once its fixed count is reached: two
 * points for rectangles and circles, three for arcs and ellipses. Polylines and splines finish on
 * a right click instead. Every shape ends in `FinishShape` as a polyline entity; kernel curves are
 * only built, with command recording paused, to take their display points and are then deleted.
 * `AfterClick` copies the selection box to the document state whenever the operation has changed,
 * and F8 toggles orthogonal steps between clicks.
 */
#include "view/tools/create_tool.h"

#include <cmath>
#include <vector>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "geomkit/curves/spline_generation.h"
#include "geomkit/library/library_utils.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "view/tools/selection_handles.h"
#include "view/tools/tool_cursors.h"

namespace {

const char* CursorFor(long tag) {
  switch (tag) {
    case kCreateRectTag:
      return "IDC_DRAWRECT";
    case kCreateLinesTag:
    case kCreateSplineTag:
    case kCreateClosedSplineTag:
      return "IDC_DRAWLINES";
    case kCreateCircleTag:
      return "IDC_DRAWCIRCLE";
    case kCreateArcCseTag:
    case kCreateArc3ptTag:
      return "IDC_DRAWARC";
    default:
      // Ellipses and any tag not listed above get this cursor.
      return "IDC_DRAWELIP";
  }
}

// The selection frame is this many screen pixels wider than the selection.
constexpr double kBoxPixels = 4.0;


// The display points of a curve whose display was just built.
void DisplayPoints(Dw_Drawable& curve, Gk_Pt_List& out) {
  // Only `Dw_Geom` curves give points; any other entity leaves `out` unchanged.
  if (auto* geom = dynamic_cast<Dw_Geom*>(&curve)) {
    const Gk_Pt_Set& run = geom->segment_set();
    for (int i = 0; i < run.count(); ++i) out.add(run.points()[i]);
  }
}

// The fit tolerance and drawing precision the kernel's splines are fitted with.
constexpr double kSplineFitTolerance = 1e-5;
constexpr double kSplinePrecision = 3.0;

// The points of a closed spline through `fit` (its last point repeating the
// first), fitted as one periodic curve so that it runs round the first point
// without a corner; the kernel's spline entity fits open curves only.
bool ClosedSplinePoints(const Gk_Pt_List& fit, Gk_Pt_List& out) {
  // Three zero vectors, handed to the spline generator as its two vector arguments.
  const double none[3] = {0.0, 0.0, 0.0};
  Generate_Spline spline(3, fit.count(), kSplineFitTolerance, none, none, 1, kSplinePrecision);
  // A generator without a point buffer makes the caller fall back to an open spline.
  if (spline.fpt() == nullptr) return false;
  int i = 0;
  for (const Gk_Pt_Node* n = fit.head(); n != nullptr; n = n->next(), ++i) {
    spline.fpt()[i][0] = n->point().x();
    spline.fpt()[i][1] = n->point().y();
    spline.fpt()[i][2] = n->point().z();
  }
  spline.generate();
  // Fewer than two output points also counts as a failure. On success the caller sets the last
  // point equal to the first, so the outline closes exactly.
  if (spline.m_poly_count < 2 || spline.m_poly == nullptr) return false;
  for (int k = 0; k < spline.m_poly_count; ++k)
    out.add(Gk_Pt(spline.m_poly[k][0], spline.m_poly[k][1], spline.m_poly[k][2]));
  return true;
}

// A temporary curve is no part of any command.
class PausedRecording {
 public:
  // Recording resumes in the destructor, so it also resumes when a scope is left early.
  explicit PausedRecording(Dw_Operation& op) : op_(op) { op_.rec_cmd_pause(); }
  ~PausedRecording() { op_.rec_cmd_continue(); }
  PausedRecording(const PausedRecording&) = delete;
  PausedRecording& operator=(const PausedRecording&) = delete;

 private:
  Dw_Operation& op_;
};

}  // namespace

CCreateTool::CCreateTool(long tag, Dw_String title, Dw_Operation* operation,
                         CQuelmarkDoc* document)
    : Dw_Mouse_Tool(tag, title, operation), document_(document) {
  // The new shape becomes the selection, so any old one is dropped at the start; snapping is on
  // and orthogonal mode starts off.
  if (operation_ != nullptr) operation_->clear_selectlist(true);
  orthogonal_ = false;
  is_snap(true);
  ShowToolCursor(ToolWindow(operation_), CursorFor(tag));
}

CCreateTool::~CCreateTool() {
  ShowArrowCursor(ToolWindow(operation_));
}

bool CCreateTool::IsCreateTag(long tag) {
  switch (tag) {
    case kCreateRectTag:
    case kCreateLinesTag:
    case kCreateCircleTag:
    case kCreateArcCseTag:
    case kCreateArc3ptTag:
    case kCreateEllipseTag:
    case kCreateSplineTag:
    case kCreateClosedSplineTag:
      return true;
    default:
      return false;
  }
}

// True for the tags whose number of points is open-ended and which finish on a right click.
bool CCreateTool::CollectsPoints() const {
  const long t = Tag();
  return t == kCreateLinesTag || t == kCreateSplineTag || t == kCreateClosedSplineTag;
}

Gk_Pt CCreateTool::Point(int i) const {
  // An index past the collected points yields the origin rather than failing.
  const Gk_Pt_Node* n = pos_list_.get(i);
  return n != nullptr ? n->point() : Gk_Pt();
}

int CCreateTool::process_keyboard_event(int message, unsigned key, unsigned, unsigned) {
  // Only key-down of F8 counts, and each press flips the mode. The return value is always 0.
  if (static_cast<UINT>(message) == WM_KEYDOWN && key == static_cast<unsigned>(VK_F8))
    orthogonal_ = !orthogonal_;
  return 0;
}

void CCreateTool::lbuttondown(int) {
  if (operation_ == nullptr) return;
  Gk_Pt p = snap_pos_;
  // Orthogonal mode keeps the longer axis of the step from the previous point. For example, from
  // (10,10) a click at (14,12) gives dx² = 16 > dy² = 4, so y is held and the point becomes
  // (14,10).
  if (orthogonal_ && !pos_list_.is_empty()) {
    const double dx = last_.x() - p.x();
    const double dy = last_.y() - p.y();
    // A tie counts as a vertical step.
    if (dx * dx > dy * dy)
      p.set_y(last_.y());
    else
      p.set_x(last_.x());
  }
  pos_list_.add(p);
  last_ = p;
  // A selection left over from the previous shape is repainted away before this click is
  // processed.
  if (!operation_->selection().is_empty()) operation_->redraw_all();
  ShapeStep();
  AfterClick();
}

void CCreateTool::ShapeStep() {
  const int n = pos_list_.count();
  switch (Tag()) {
    case kCreateRectTag: {
      if (n != 2) return;
      const Gk_Pt a = Point(0);
      const Gk_Pt b = Point(1);
      Gk_Pt_List rect;
      // Corners go round from the first click and back to it. For example, a=(0,0) and b=(4,3)
      // give (0,0), (4,0), (4,3), (0,3), (0,0).
      for (const Gk_Pt& p : {a, Gk_Pt(b.x(), a.y(), 0.0), b, Gk_Pt(a.x(), b.y(), 0.0), a})
        rect.add(p);
      FinishShape(rect, nullptr, "创建矩形", true);
      return;
    }
    case kCreateCircleTag: {
      if (n != 2) return;
      Dw_Circle* circle = nullptr;
      {
        PausedRecording paused(*operation_);
        // The first click is the centre and the distance to the second is the radius.
        api_dw_make_circle(circle, Point(0), (Point(0) - Point(1)).len());
      }
      FinishCurve(circle, "create circle");
      return;
    }
    case kCreateArcCseTag: {
      if (n != 3) return;
      Dw_Arc* arc = nullptr;
      // The centre is the first click and the radius is its distance to the second. When
      // `GetOriginCorner()` is non-zero, the second and third clicks swap places in the call.
      const bool second_first = GetOriginCorner() != 0;
      {
        PausedRecording paused(*operation_);
        api_dw_make_arc_cse(arc, Point(0), second_first ? Point(1) : Point(2),
                            second_first ? Point(2) : Point(1), (Point(0) - Point(1)).len());
      }
      FinishCurve(arc, "create arc");
      return;
    }
    case kCreateArc3ptTag: {
      if (n != 3) return;
      Dw_Arc* arc = nullptr;
      {
        PausedRecording paused(*operation_);
        // The clicks are passed in the order second, third, first.
        api_dw_make_arc_sme(arc, Point(1), Point(2), Point(0));
      }
      FinishCurve(arc, "create arc");
      return;
    }
    case kCreateEllipseTag:
      if (n == 2) {
        // The first axis always runs along +X; the click fixes its length.
        const double d = (Point(0) - Point(1)).len();
        // The second click is replaced, so the ellipse uses the point at distance d along +X. For
        // example, (0,0) then (3,4) makes d=5 and stores (5,0).
        pos_list_.kill_tail();
        pos_list_.add(Point(0) + Gk_Vec(d, 0.0, 0.0));
      } else if (n == 3) {
        Dw_Ellipse* ellipse = nullptr;
        {
          PausedRecording paused(*operation_);
          ellipse = api_dw_create_ellipse3pt(Point(0), Point(1), Point(2));
        }
        FinishCurve(ellipse, "create ellipse");
      }
      return;
    default:
      return;  // polylines and splines wait for the right click
  }
}

void CCreateTool::FinishCurve(Dw_Drawable* curve, const char* undo_name) {
  if (curve == nullptr) {
    // A refused shape: its points go, the tool stays.
    rubber_.reset();
    operation_->changed(true);
    clear_pos_list();
    return;
  }
  // Arcs become open polylines; circles and ellipses become closed ones.
  FinishShape(Gk_Pt_List(), curve, undo_name, curve->object_id() != Dw_Object::kArc);
}

void CCreateTool::FinishShape(const Gk_Pt_List& points, Dw_Drawable* curve,
                              const char* undo_name, bool closed) {
  rubber_.reset();
  // `FinishShape` owns the curve and deletes it, whether or not the polyline was made.
  Gk_Pt_List shape(points);
  if (curve != nullptr) {
    PausedRecording paused(*operation_);
    curve->build_draw();
    DisplayPoints(*curve, shape);
  }
  // Adding the polyline, its layer and its move to the current layer all share one command, so
  // undo removes them together.
  operation_->rec_cmd_begin(undo_name);
  Dw_Lines* lines = nullptr;
  if (api_dw_make_lines(lines, shape)) {
    lines->closed(closed);
    lines->build_draw();
    operation_->drawing()->add_object(lines);
    operation_->draw_object(lines);
    operation_->add_entity_to_selection_quickly(lines, true);
    RefreshSelectionBox();
  }
  // Runs even when no polyline was made; `AssignModeLayer` returns at once for null.
  AssignModeLayer(lines, kLayerModeCut);
  // Only layers 0 to 15 are accepted for the selection; any other current layer leaves the mode
  // layer in place.
  if (document_ != nullptr && document_->m_currentLayer >= 0 && document_->m_currentLayer <= 15)
    document_->PutSelectionOnLayer(document_->m_currentLayer);
  operation_->rec_cmd_end();
  delete curve;
  operation_->changed(true);
  clear_pos_list();
}

void CCreateTool::FinishSpline() {
  Gk_Pt_List fit(pos_list_);
  const bool closed = Tag() == kCreateClosedSplineTag;
  // A closed spline repeats its first point at the end, so the fit returns to where it started.
  if (closed) fit.add(Point(0));
  Gk_Pt_List round;
  // If the periodic fit fails, the same points go through the kernel's open spline, and its end is
  // then pinned to its start.
  if (closed && ClosedSplinePoints(fit, round)) {
    round.tail()->set_point(round.head()->point());
    FinishShape(round, nullptr, "create spline", true);
    return;
  }
  Dw_Bspline* spline = nullptr;
  {
    PausedRecording paused(*operation_);
    api_dw_make_spline(spline, fit);
  }
  if (spline == nullptr) {
    // A spline that could not be made drops the points and keeps the tool, the same as a refused
    // shape.
    FinishCurve(nullptr, "");
    return;
  }
  Gk_Pt_List shape;
  {
    PausedRecording paused(*operation_);
    spline->build_draw();
    DisplayPoints(*spline, shape);
  }
  delete spline;
  if (closed && shape.count() > 1) shape.tail()->set_point(shape.head()->point());
  FinishShape(shape, nullptr, "create spline", closed);
}

void CCreateTool::rbuttondown(int) {
  if (operation_ == nullptr) return;
  // With no points a right click ends the tool. A polyline or spline with fewer than two points
  // ignores it and keeps the single point.
  if (pos_list_.is_empty()) {
    Retire();
  } else if (Tag() == kCreateLinesTag) {
    if (pos_list_.count() >= 2) FinishShape(pos_list_, nullptr, "create lines", false);
  } else if (Tag() == kCreateSplineTag || Tag() == kCreateClosedSplineTag) {
    if (pos_list_.count() >= 2) FinishSpline();
  } else {
    // For fixed-count shapes a right click ends the tool and throws away any unfinished shape.
    Retire();  // the pending points go with the tool
  }
  AfterClick();
}

void CCreateTool::Retire() {
  rubber_.reset();
  clear_pos_list();
  // Only `clear_all_tools` is called here; the tool object itself is not freed in this handler.
  operation_->clear_all_tools();
}

void CCreateTool::AfterClick() {
  // Runs only while the operation is flagged as changed, so clicks that made nothing leave the
  // stored box alone.
  if (operation_ == nullptr || !operation_->changed()) return;
  const Gk_Rect& box = operation_->select_box();
  if (document_ != nullptr) document_->State().m_selectionBox.set_rect(box.lt(), box.rb());
  if (HWND view = operation_->wnd(); view != nullptr) PostMessage(view, WM_USER + 2, 0, 0);
}

void CCreateTool::AssignModeLayer(Dw_Drawable* entity, long mode) {
  if (entity == nullptr || document_ == nullptr) return;
  CFileModule& files = document_->m_fileModule;
  long index = 0;
  // `found` values of 1 or 2 mean `index` holds a matching entry; a value of 1 also makes the view
  // rebuild its list of used layers.
  const long found = files.FindSameModeLay(mode, index);
  // Maps an index to its layer entry. An index outside the table is used as the layer number
  // itself; for example, index 3 with two entries gives layer 3.
  auto layer_of = [&files](long i) {
    return i >= 0 && i < static_cast<long>(files.m_vLayInfo.size())
               ? files.m_vLayInfo[static_cast<std::size_t>(i)].layer
               : static_cast<int>(i);
  };
  if (found == 2 || found == 1) {
    files.SetColor_one(layer_of(index), entity);
    if (found == 1 && document_->State().m_pView != nullptr)
      document_->State().m_pView->RebuildUsedLayers(0);
    return;
  }
  // Without a matching entry the user is told, and the entity gets the layer of entry 0.
  MessageBox(ToolWindow(operation_), GetLangString(34965), "", MB_OK);
  files.SetColor_one(layer_of(0), entity);
}

void CCreateTool::RefreshSelectionBox() {
  if (operation_ != nullptr) ::RefreshSelectionBox(*operation_);
}

void RefreshSelectionBox(Dw_Operation& op) {
  // The extents and frame are recomputed only when the setting is on and something is selected;
  // the view is repainted either way.
  if (op.system_setting().get_bool_val(kSelectionBoxSetting) == 1 && !op.selection().is_empty()) {
    Gk_Rect extents, overall;
    api_dw_get_entity_list_rect(op.selection(), extents, overall);
    op.select_extents() = extents;
    op.select_box().set_two_points(overall.lt(), overall.rb());
    Gk_Rect frame = op.select_box();
    // The frame is widened by a fixed number of screen pixels, converted to drawing length, so its
    // margin looks the same at any zoom.
    frame.offset(kBoxPixels * PixelLength(op));
    op.frame_rect() = frame;
  }
  op.redraw_all();
}
