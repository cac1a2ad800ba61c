// What a drag of the select tool does when the button is released: vertex
// edits of the entities that match the grab, else a handle transform, else a
// move of the whole selection (with the rest of its array groups), all in
// one undo step.
#include "cadcore/annotation/dimension.h"
#include "cadcore/api/list_transforms.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/polygon.h"
#include "cadcore/curves/solid.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/relation.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/tools/array_cells.h"
#include "view/tools/dimension_drag.h"
#include "view/tools/select_tool.h"
#include "view/tools/selection_handles.h"
#include "view/tools/vertex_edits.h"

namespace {

// A handle scale below this factor would flatten the selection: skipped.
constexpr double kMinFactor = 0.001;
// The undo step of every drag.
constexpr const char* kDragCommand = "托动";

}  // namespace

// Returns the index that stands for the same vertex as k in a run whose first and last points lie
// within resabs, or -1. Example: n = 5 with p0 = p4 gives 4 for k = 0, 0 for k = 4 and -1 for k =
// 2. Runs of fewer than three points have no twin.
int ClosingTwin(const Gk_Pt* points, int n, int k) {
  if (n < 3 || !same_point(points[0], points[n - 1], resabs)) return -1;
  if (k == 0) return n - 1;
  return k == n - 1 ? 0 : -1;
}

// Applies to e the change that PreviewVertexEdit shows, and returns true when e was changed and
// rebuilt. bakup runs before each change so the enclosing command can undo it; every case that
// returns false leaves e untouched.
bool EditVertex(Dw_Drawable& e, const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor,
                bool edit_mode, int selected) {
  const bool vertex = grab_type == Dw_Relation::kVertex;
  switch (e.object_id()) {
    case Dw_Object::kLine: {
      auto& line = static_cast<Dw_Line&>(e);
      if (selected != 1 || !edit_mode) return false;
      const bool at_start = same_point(grab, line.start(), resabs);
      if (!at_start && !same_point(grab, line.end(), resabs)) return false;
      e.bakup();
      at_start ? line.start(cursor) : line.end(cursor);
      break;
    }
    case Dw_Object::kLines: {
      auto& lines = static_cast<Dw_Lines&>(e);
      const int k = edit_mode && vertex ? lines.pt_set().find_point(grab) : -1;
      if (k < 0) return false;
      const int twin = ClosingTwin(lines.points(), lines.count(), k);
      e.bakup();
      lines.set_point(k, cursor);
      // The start of a closed contour moves as one point, so it stays closed.
      if (twin >= 0) lines.set_point(twin, cursor);
      break;
    }
    case Dw_Object::kSolid: {
      auto& solid = static_cast<Dw_Solid&>(e);
      // A solid takes any vertex grab, whatever edit_mode says.
      const int k = vertex ? static_cast<Gk_Pt_Set&>(solid).find_point(grab) : -1;
      if (k < 0) return false;
      e.bakup();
      solid.set_point(k, cursor);
      break;
    }
    case Dw_Object::kBspline: {
      auto& spline = static_cast<Dw_Bspline&>(e);
      const int k = edit_mode && vertex ? spline.fitpts().find_point(grab) : -1;
      if (k < 0) return false;
      e.bakup();
      spline.set_point(k, cursor);
      break;
    }
    case Dw_Object::kCircle: {
      if (grab_type != Dw_Relation::kOnCircle) return false;
      auto& circle = static_cast<Dw_Circle&>(e);
      e.bakup();
      // The new radius is the cursor's distance from the centre.
      circle.radius((cursor - circle.center()).len());
      break;
    }
    case Dw_Object::kPolygon: {
      if (!vertex) return false;
      auto& polygon = static_cast<Dw_Polygon&>(e);
      e.bakup();
      // The polygon's radius becomes the cursor's distance from its centre.
      polygon.set_real(Dw_Key::kKeyRadius, (cursor - polygon.center()).len());
      break;
    }
    case Dw_Object::kDimension: {
      auto& dimension = static_cast<Dw_Dimension&>(e);
      if (!GrabsDimension(dimension, grab)) return false;
      // Each changed point backs the dimension up; a kind that takes no
      // change still counts as edited.
      ApplyDimensionDrag(dimension, DimensionDragFor(dimension, grab, cursor));
      break;
    }
    default:
      return false;
  }
  // The draw data is rebuilt once here, whichever case changed e.
  e.build_draw();
  return true;
}

// Returns false when the cursor came back onto the grab point over a snapped entity: the points
// are cleared and the view invalidated, and no undo step is made.
bool CSelectTool::ReleaseDrag() {
  const Gk_Pt grab = pos_list_.head()->point();
  const int grab_type = pos_list_.head()->flag();
  const Gk_Pt cursor = snap_pos_;
  if (get_snap_entity() != nullptr && same_point(cursor, grab, resabs)) {
    clear_pos_list();
    operation_->invalidate();
    return false;
  }
  // move is worked out once and used by both the handle transform and the plain move.
  const Gk_Tran move = translate_transf(cursor - grab);
  // The drag's preview is dropped before any entity changes.
  rubber_.reset();
  operation_->rec_cmd_begin(kDragCommand);
  // Vertex edits come first. Only if none applied are the array groups added, then a handle
  // transform tried, and finally the whole selection moved.
  if (!VertexEdits(grab, grab_type, cursor)) {
    AddArrayGroups();
    if (!HandleTransform(move, grab, grab_type, cursor)) {
      operation_->changed(true);
      // The transform is recorded before the entities are translated.
      RecordSelectionTransform(*operation_, move);
      for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr; n = n->next())
        static_cast<Dw_Drawable*>(n->entity())->translate(move, 1);
    }
  }
  operation_->rec_cmd_end();
  clear_pos_list();
  return true;
}

bool CSelectTool::VertexEdits(const Gk_Pt& grab, int grab_type, const Gk_Pt& cursor) {
  bool done = false;
  const int selected = operation_->selection().count();
  // Unlike the preview, every selected entity is tried, so each one that holds the grab gets
  // edited.
  for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr; n = n->next()) {
    auto& e = *static_cast<Dw_Drawable*>(n->entity());
    if (EditVertex(e, grab, grab_type, cursor, operation_->edit_mode(), selected)) done = true;
  }
  return done;
}

// Adds the members of the groups ArrayGroupsOf finds for the selection, so the move that follows
// carries those members too.
void CSelectTool::AddArrayGroups() {
  Dw_Drawing* drawing = operation_->drawing();
  if (drawing == nullptr) return;
  Gk_Void_List members;
  EntitiesOfGroups(*drawing, ArrayGroupsOf(operation_->selection()), members);
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next())
    operation_->add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);
}

bool CSelectTool::HandleTransform(const Gk_Tran& move, const Gk_Pt& grab, int grab_type,
                                  const Gk_Pt& cursor) {
  // Handles act only when the selection box setting is on and something is selected. A release at
  // the grab point returns false before anything is marked changed.
  if (operation_->system_setting().get_bool_val(kSelectionBoxSetting) == 0 ||
      operation_->selection().is_empty())
    return false;
  if (same_point(grab, cursor, resabs)) return false;
  operation_->changed(true);
  bool handled = false;
  if (grab_type == kHandleCentre) {
    api_dw_translate_list(operation_->selection(), move);
    RecordSelectionTransform(*operation_, move);
    handled = true;
  } else if (IsScaleHandle(grab_type)) {
    const HandleScale s = ScaleForHandle(grab_type, operation_->select_box(), cursor);
    // A factor under kMinFactor skips the scale but still counts as handled, so no plain move
    // follows. Example: sx = 0.0005 leaves the selection as it was.
    if (s.sx >= kMinFactor && s.sy >= kMinFactor) {
      api_dw_scale_entity_list(operation_->selection(), s.anchor, s.sx, s.sy);
      RecordSelectionTransform(*operation_, ScaleAbout(s.anchor, s.sx, s.sy));
    }
    handled = true;
  }
  // Every release that passes the checks above marks the path order invalid and the document
  // modified, even when the grab type was neither the centre nor a scale handle.
  if (document_ != nullptr) {
    document_->State().m_bOrderValid = false;
    document_->SetModifiedFlag(TRUE);
  }
  return handled;
}
