// The size command: the selection scaled about its centre by a percentage
// (with the rest of its arrays), or its contours replaced by outlines at a
// distance. Scaling entities is also what an import's unit conversion uses.
#include <cmath>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/planar/polyline_offset.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "pathprep/leads/contour_leads.h"
#include "shell/state/app_state.h"
#include "view/commands/selection_dialogs.h"
#include "view/tools/array_cells.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

// Outline distances below this change nothing.
constexpr double kSmallestOutline = 0.001;
// A contour closes when its ends lie closer than this.
constexpr double kOutlineClosingGap = 0.01;
// Passed to the offset routine as the program always did; it does not use them.
constexpr long kOffsetSpareCount = 50;
constexpr double kOffsetSpareAngle = 121.0;

Gk_Tran SizeScaleAbout(const Gk_Pt& p, double sx, double sy) {
  return translate_transf(Gk_Pt(0, 0, 0) - p) * scale_transf(sx, sy, 1) *
         translate_transf(p - Gk_Pt(0, 0, 0));
}

void MapBox(Gk_Rect& r, const Gk_Tran& t) {
  r.set_two_points(r.lt() * t, r.rb() * t);
}

// Records `m` for the list and applies it; pictures take the factors.
void ScaleList(Dw_Operation& op, Gk_Void_List& list, const Gk_Tran& m, double sx, double sy) {
  if (Dw_Undo_Redo* recorder = op.undo_redo()) {
    Gk_Tran back = m.inverse(), redo = m;
    recorder->rec_tran(list, back, redo, 1);
  }
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e->object_id() == Dw_Object::kImage) static_cast<Dw_Image*>(e)->scale_factors(sx, sy);
    e->translate(m, 1);
    e->build_draw();
  }
}

// A contour closes when its ends meet within the closing gap.
bool ClosesOnItself(Dw_Geom& curve) {
  Gk_Pt_Set& contour = curve.segment_set();
  const int n = contour.count();
  const Gk_Pt* pts = contour.points();
  return n > 2 && (pts[0] - pts[n - 1]).len() < kOutlineClosingGap;
}

// The outline of one contour at distance d on side s; null when the offset
// routine gives none.
Dw_Lines* OutlineOf(Dw_Geom& curve, double d, int s) {
  Gk_Pt_Set& contour = curve.segment_set();
  const int n = contour.count();
  if (n < 2) return nullptr;
  const Gk_Pt* pts = contour.points();
  const bool closed = ClosesOnItself(curve);
  curve.closed(closed);
  std::vector<Gk_Pt> out(static_cast<std::size_t>(n) + 1, Gk_Pt(0, 0, 0));
  int out_n = 0;
  const Gk_Pt centre = BoxCentre(curve.rect());
  if (api_dw_offset_pts_new(pts, n, closed, s, centre, d, out.data(), out_n, kOffsetSpareCount,
                            kOffsetSpareAngle) != 1 ||
      out_n <= 1)
    return nullptr;
  Dw_Lines* lines = nullptr;
  if (!api_dw_make_lines(lines, out.data(), out_n)) return nullptr;
  return lines;
}

bool WithoutLead(Dw_Geom& curve) { return curve.GetLineInfo() <= 0; }

}  // namespace

long CQuelmarkView::ScaleEntities(Gk_Void_List& list, double sx, double sy) {
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(list, extents, overall);
  const Gk_Tran m = SizeScaleAbout(BoxCentre(extents), sx, sy);
  ScaleList(m_operation, list, m, sx, sy);
  m_operation.changed(true);
  MapBox(m_operation.frame_rect(), m);
  MapBox(m_operation.select_extents(), m);
  MapBox(state_.m_selectionBox, m);
  return 0;
}

void CQuelmarkView::OnResizeSelection() {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) return;
  CSizeDlg dialog;
  if (dialog.DoModal() != IDOK) return;
  state_.m_bOrderValid = false;
  Dw_Drawing* d = m_operation.drawing();
  if (d == nullptr) return;
  if (dialog.m_scaleMode) {
    ScaleSelectionBy(dialog.m_percent * 0.01);
  } else {
    OutlineSelection(-dialog.m_offset, dialog.m_keepSource, dialog.m_autoSide);
  }
}

void CQuelmarkView::ScaleSelectionBy(double k) {
  Gk_Void_List& selection = m_operation.selection();
  Dw_Drawing& d = *m_operation.drawing();
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(selection, extents, overall);
  const Gk_Tran m = SizeScaleAbout(BoxCentre(extents), k, k);
  // The rest of the selection's arrays scales with it.
  Gk_Void_List cells;
  EntitiesOfGroups(d, ArrayGroupsOf(selection), cells);
  std::vector<Dw_Drawable*> kept;
  if (!cells.is_empty()) {
    for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next())
      kept.push_back(static_cast<Dw_Drawable*>(n->entity()));
    for (Gk_Void_Node* n = cells.head(); n != nullptr; n = n->next())
      m_operation.add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);
  }
  m_operation.rec_cmd_begin("WIDTH_X");
  ScaleList(m_operation, selection, m, k, k);
  m_operation.rec_cmd_end();
  m_operation.changed(true);
  MapBox(m_operation.frame_rect(), m);
  MapBox(m_operation.select_extents(), m);
  MapBox(state_.m_selectionBox, m);
  if (document_.m_templateGroup == 1 && !kept.empty()) {
    m_operation.clear_selectlist(false);
    for (Dw_Drawable* e : kept) m_operation.add_entity_to_selection(e, false);
  }
  CFileModule& module = document_.m_fileModule;
  if ((module.m_iArrayCols > 1 || module.m_iArrayRows > 1) && !kept.empty()) {
    ArrayLayout& a = module.m_ArrayLayout;
    const Gk_Rect cell = UnionExtents(a.vTemplateObj);
    a.dCellWidth = cell.width();
    a.dCellHeight = cell.heigh();
    for (double* length :
         {&a.dRowGap, &a.dColGap, &a.dEvenRowGap, &a.dEvenColGap, &a.dColShift, &a.dRowShift})
      *length *= k;
  }
  Invalidate();
}

void CQuelmarkView::OutlineSelection(double d, bool keep_source, bool auto_side) {
  if (std::fabs(d) < kSmallestOutline) return;
  if (auto_side && !state_.m_pathOrder.ClassifyContours()) return;
  m_operation.rec_cmd_begin("Offset");
  // A contour with leads would lose them with its source, so it gets none.
  Gk_Void_List replaced = AddOutlines(d, auto_side, WithoutLead);
  if (keep_source) {
    if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  } else if (!replaced.is_empty()) {
    // Only what got an outline goes: contours with leads, failed offsets
    // and whatever is not a contour stay in the drawing.
    m_operation.clear_selectlist(false);
    for (Gk_Void_Node* n = replaced.head(); n != nullptr; n = n->next())
      m_operation.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
    m_operation.delete_selection();
  }
  m_operation.redraw_all();
  m_operation.clear_selectlist(false);
  m_operation.rec_cmd_end();
  Invalidate();
}

int CQuelmarkView::OffsetClosedContours(double d, bool auto_side) {
  if (std::fabs(d) < kSmallestOutline) return 0;
  m_operation.rec_cmd_begin("Offset");
  const int made = AddOutlines(d, auto_side, ClosesOnItself).count();
  if (made > 0 && state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  m_operation.redraw_all();
  m_operation.clear_selectlist(false);
  m_operation.rec_cmd_end();
  Invalidate();
  return made;
}

Gk_Void_List CQuelmarkView::AddOutlines(double d, bool auto_side, bool (*take)(Dw_Geom&)) {
  const int s = d > 0 ? 1 : 0;
  Dw_Drawing& drawing = *m_operation.drawing();
  Gk_Void_List outlined;
  Gk_Void_List entities(m_operation.selection());
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e->object_type() != Dw_Object::kGeometry) {
      while (m_operation.selection().removeValue(e)) {
      }
      e->flag(Dw_Drawable::kShown);
      continue;
    }
    auto* curve = static_cast<Dw_Geom*>(e);
    if (!take(*curve)) continue;
    // Automatic sides: holes (odd nesting) go the other way.
    const bool inner = auto_side && curve->user_value(kNestParitySlot) == 1;
    Dw_Lines* outline = OutlineOf(*curve, inner ? -d : d, inner ? 1 - s : s);
    if (outline == nullptr) continue;
    const int layer = curve->GetColor();
    outline->SetColor(layer, true);
    outline->build_draw();
    document_.m_fileModule.SetColor_one(layer, outline);
    drawing.add_object(outline);
    outlined.add(curve);
  }
  return outlined;
}
