// What the select tool shows while a drag goes on: the edited outline of the
// first entity a vertex edit would change, else the selection box, its
// handles and the selected entities under the move or scale the release
// would make. Nothing changes before the release.
#include <cmath>
#include <numbers>

#include "cadcore/annotation/dimension.h"
#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/polygon.h"
#include "cadcore/curves/solid.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/relation.h"
#include "view/tools/dimension_drag.h"
#include "view/tools/select_tool.h"
#include "view/tools/selection_handles.h"
#include "view/tools/vertex_edits.h"

namespace {

// A run of points with points k and `twin` (-1: none) at `cursor`, as a
// rubber polyline.
void DrawRunWith(Dw_Rubber& rubber, const Gk_Pt* points, int n, int k, int twin,
                 const Gk_Pt& cursor, bool close) {
  // An empty run draws nothing. draw_lines takes the first n-1 points as a list and the last one
  // as its separate end point, so each of the n points appears once.
  if (n <= 0) return;
  // The cursor stands in for point k and for its twin, so a closed contour whose first and last
  // points coincide stays closed in the preview.
  auto at = [&](int i) { return i == k || i == twin ? cursor : points[i]; };
  Gk_Pt_List run;
  for (int i = 0; i + 1 < n; ++i) run.add_tail(at(i));
  rubber.draw_lines(run, at(n - 1), close);
}

// The regular polygon's outline with its circumradius through `cursor`.
void DrawPolygon(Dw_Rubber& rubber, Dw_Polygon& polygon, const Gk_Pt& cursor) {
  // count() includes the closing point, so the n - 1 corners are spread evenly; with n = 5 the
  // angle steps by 90°. Fewer than two points draw nothing.
  const int n = polygon.count();
  if (n < 2) return;
  const Gk_Pt c = polygon.center();
  const double r = (cursor - c).len();
  Gk_Pt_List ring;
  for (int i = 0; i + 1 < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / (n - 1);
    // The first point lies at (0, -r) from the centre, the others turn from it.
    ring.add_tail(Gk_Pt(c.x() + r * std::sin(a), c.y() - r * std::cos(a), 0.0));
  }
  // Passing the head point again as the end closes the ring, so close can stay false.
  rubber.draw_lines(ring, ring.head()->point(), false);
}

// A dimension dragged by its text point: a linear or aligned one shown
// moved across its line, an angle's arc through its moved points with the
// display as it stands; other kinds show nothing.
void DrawDimension(Dw_Rubber& rubber, Dw_Dimension& d, const Gk_Pt& grab, const Gk_Pt& cursor) {
  const DimensionDrag drag = DimensionDragFor(d, grab, cursor);
  if (drag.kind == DimensionDrag::Kind::kAcrossLine) {
    // The linear or aligned preview is the existing draw node shifted by the across-line offset;
    // without a draw node nothing shows.
    if (d.draw_node() != nullptr)
      rubber.draw_drawnode(d.draw_node(), translate_transf(drag.offset));
  } else if (drag.kind == DimensionDrag::Kind::kRadial) {
    const Gk_Pt text = RadiallyMoved(d.centre(), d.text_mid(), drag.growth);
    const Gk_Pt arc = RadiallyMoved(d.centre(), d.arcdef_pt(), drag.growth);
    rubber.draw_arc(d.centre(), text, arc);
    rubber.draw_point(text, 0, 3);
    rubber.draw_point(arc, 0, 3);
    // The identity transform draws the current display under the moved arc and its two points.
    if (d.draw_node() != nullptr) rubber.draw_drawnode(d.draw_node(), Gk_Tran());
  }
}

}  // namespace

// Returns true once it has queued a preview for e, and false when this grab would not edit e, so
// the caller can try the next entity. A line takes an end drag only when it is the sole selection
// in edit mode, and its other end stays fixed.
bool PreviewVertexEdit(Dw_Rubber& rubber, Dw_Drawable& e, const Gk_Pt& grab, int grab_type,
                       const Gk_Pt& cursor, bool edit_mode, int selected,
                       const Gk_Tran& to_screen) {
  const bool vertex = grab_type == Dw_Relation::kVertex;
  switch (e.object_id()) {
    case Dw_Object::kLine: {
      auto& line = static_cast<Dw_Line&>(e);
      if (selected != 1 || !edit_mode) return false;
      if (same_point(grab, line.start(), resabs)) {
        rubber.draw_line(line.end(), cursor);
      } else if (same_point(grab, line.end(), resabs)) {
        rubber.draw_line(line.start(), cursor);
      } else {
        return false;
      }
      return true;
    }
    case Dw_Object::kCircle: {
      // A circle needs a grab on its rim; the preview radius is the cursor's distance from the
      // centre.
      if (grab_type != Dw_Relation::kOnCircle) return false;
      auto& circle = static_cast<Dw_Circle&>(e);
      rubber.draw_circle(circle.center(), (cursor - circle.center()).len());
      return true;
    }
    case Dw_Object::kPolygon:
      // A polygon shows a preview only in edit mode with a vertex grab.
      if (!edit_mode || !vertex) return false;
      DrawPolygon(rubber, static_cast<Dw_Polygon&>(e), cursor);
      return true;
    case Dw_Object::kLines: {
      auto& lines = static_cast<Dw_Lines&>(e);
      // A negative k, from a non-vertex grab or a point find_point does not match, ends this case
      // without a preview.
      const int k = edit_mode && vertex ? lines.pt_set().find_point(grab) : -1;
      if (k < 0) return false;
      DrawRunWith(rubber, lines.points(), lines.count(), k,
                  ClosingTwin(lines.points(), lines.count(), k), cursor, lines.closed());
      return true;
    }
    case Dw_Object::kSolid: {
      // A solid's corners are read through its point-set base. The run is drawn closed and with no
      // twin, whatever edit_mode says.
      auto& corners = static_cast<Gk_Pt_Set&>(static_cast<Dw_Solid&>(e));
      const int k = vertex ? corners.find_point(grab) : -1;
      if (k < 0) return false;
      DrawRunWith(rubber, corners.points(), corners.count(), k, -1, cursor, true);
      return true;
    }
    case Dw_Object::kBspline: {
      Gk_Pt_Set& fit = static_cast<Dw_Bspline&>(e).fitpts();
      const int k = vertex ? fit.find_point(grab) : -1;
      if (k < 0) return false;
      Gk_Pt_List through;
      // The fit points with the grabbed one replaced by the cursor. The last point goes as the
      // separate end, and it too becomes the cursor when k is the last index.
      for (int i = 0; i + 1 < fit.count(); ++i) through.add_tail(i == k ? cursor : fit[i]);
      rubber.draw_spline(through, k == fit.count() - 1 ? cursor : fit[fit.count() - 1], to_screen);
      return true;
    }
    case Dw_Object::kImage:
      // A picture resizes only from its right-bottom box corner, shown as a rectangle from the
      // fixed left-top corner to the cursor.
      if (!same_point(grab, e.get_point(Dw_Key::kKeyBoxRightBottom), resabs)) return false;
      rubber.draw_rect(e.get_point(Dw_Key::kKeyBoxLeftTop), cursor);
      return true;
    case Dw_Object::kDimension: {
      auto& dimension = static_cast<Dw_Dimension&>(e);
      if (!GrabsDimension(dimension, grab)) return false;
      DrawDimension(rubber, dimension, grab, cursor);
      return true;
    }
    default:
      return false;
  }
}

namespace {

// These are the grab types for which the release moves the selection by cursor - grab instead of
// scaling it.
bool MovesWithT(int type) {
  return type == Dw_Relation::kVertex || type == kHandleCentre || type == Dw_Relation::kOnLine ||
         type == Dw_Relation::kOnLines || type == Dw_Relation::kPicture;
}

}  // namespace

// The head of pos_list_ holds the grab point, with its relation type in its flag. A vertex preview
// takes priority, and the transform preview is the fallback.
void CSelectTool::DragPreview() {
  const Gk_Pt grab = pos_list_.head()->point();
  const int grab_type = pos_list_.head()->flag();
  if (!VertexPreview(grab, grab_type, snap_pos_)) TransformPreview(grab, grab_type, snap_pos_);
}

bool CSelectTool::VertexPreview(const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor) {
  const int selected = operation_->selection().count();
  const Gk_Tran to_screen = operation_->drawing_to_screen();
  // draw_begin runs for each entity tried, but only the first entity that accepts the grab reaches
  // draw_end, so at most one outline shows.
  for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr; n = n->next()) {
    auto& e = *static_cast<Dw_Drawable*>(n->entity());
    rubber_.draw_begin();
    if (PreviewVertexEdit(rubber_, e, grab, grab_type, cursor, operation_->edit_mode(), selected,
                      to_screen)) {
      rubber_.draw_end();
      return true;
    }
  }
  return false;
}

void CSelectTool::TransformPreview(const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor) {
  const Gk_Rect& box = operation_->select_box();
  Gk_Tran m;
  if (MovesWithT(grab_type)) {
    m = translate_transf(cursor - grab);
  } else if (IsScaleHandle(grab_type)) {
    const HandleScale s = ScaleForHandle(grab_type, box, cursor);
    m = ScaleAbout(s.anchor, s.sx, s.sy);
  } else {
    // A grab that neither moves nor scales shows nothing.
    return;
  }
  // Only the box's two corners are transformed, which gives the moved box for a translation or an
  // axis-aligned scale.
  const Gk_Rect moved(box.lt() * m, box.rb() * m);
  rubber_.draw_begin();
  // The previous style is kept and restored once the box, handles and entities are queued.
  const int style = rubber_.set_style(2);
  rubber_.draw_rect(moved.lt(), moved.rb());
  for (const Gk_Pt& p : HandlePoints(box)) rubber_.draw_point(p * m, 0, 3);
  rubber_.draw_entity_list(operation_->selection(), m);
  rubber_.set_style(style);
  rubber_.draw_end();
  // PostSelectionChanged gets the transformed box; the stored select box stays unchanged until the
  // release.
  PostSelectionChanged(moved);
}
