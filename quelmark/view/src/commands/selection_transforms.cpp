// The commands that turn, mirror and move the selection as a whole: the two
// mirrors (with the other cells of the selection's arrays mirrored in place),
// rotation by the tool bar's angle, the moves onto the table's centre and
// corners and the seven aligns. Each recorded change is one undo step, the
// aligns one per entity.
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/base/leading_number.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/axis_flags.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/tools/array_cells.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kPictureRefused = 32955;

// A transform about `p`: there, `m`, and back.
Gk_Tran About(const Gk_Pt& p, const Gk_Tran& m) {
  // Built so that p is the fixed point of the result. p goes to the origin, m is applied there,
  // and the result is moved back.
  return translate_transf(Gk_Pt(0, 0, 0) - p) * m * translate_transf(p - Gk_Pt(0, 0, 0));
}

// api_dw_get_entity_list_rect fills two boxes. ExtentsOf keeps the first and OverallOf the second.
Gk_Rect ExtentsOf(Gk_Void_List& list) {
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(list, extents, overall);
  return extents;
}

Gk_Rect OverallOf(Gk_Void_List& list) {
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(list, extents, overall);
  return overall;
}

void AllEntities(Dw_Drawing& d, Gk_Void_List& out) {
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next())
    if (o->is_drawable()) out.add(o);
}

// The undo step stores the inverse for undo and m itself for redo. Without a recorder nothing is
// stored, but Apply still moves the entities.
void Record(Dw_Operation& op, Gk_Void_List& list, const Gk_Tran& m) {
  if (Dw_Undo_Redo* recorder = op.undo_redo()) {
    Gk_Tran back = m.inverse(), redo = m;
    recorder->rec_tran(list, back, redo, 1);
  }
}

// Each entity is transformed and its drawing rebuilt straight away. No undo step is made here.
void Apply(Gk_Void_List& list, const Gk_Tran& m) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    e->translate(m, 1);
    e->build_draw();
  }
}

// One recorded step: `m` on every listed entity.
void Transform(Dw_Operation& op, Gk_Void_List& list, const Gk_Tran& m, const char* name) {
  // The record is made inside the begin/end pair and before the move, so undoing returns the
  // entities to where they started.
  op.rec_cmd_begin(name);
  Record(op, list, m);
  Apply(list, m);
  op.rec_cmd_end();
}

bool HoldsPicture(Gk_Void_List& list) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    if (static_cast<Dw_Object*>(n->entity())->object_id() == Dw_Object::kImage) return true;
  return false;
}

// C's truncating division and remainder: both keep the dividend's sign.
int HalfTowardZero(int i) {
  // Truncating division: HalfTowardZero(-3) is -1 and HalfTowardZero(3) is 1.
  return i / 2;
}
int OddSign(int i) {
  // OddSign(-3) is -1, OddSign(3) is 1, and any even number gives 0.
  return i % 2;
}

}  // namespace

void CQuelmarkView::OnMirrorX() {
  MirrorSelection(false);
}

void CQuelmarkView::OnMirrorY() {
  MirrorSelection(true);
}

// The array groups are collected before the mirror. The selection is mirrored as one recorded
// step, and then the other cells of those groups are mirrored about their own cell centres.
void CQuelmarkView::MirrorSelection(bool vertical) {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) return;
  std::vector<int> groups;
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    const int g = ArrayGroup(*static_cast<Dw_Object*>(n->entity()));
    // Group ids of 0 or less mean no array and are left out. Repeated ids are folded together by
    // the set in MirrorArrayCells.
    if (g > 0) groups.push_back(g);
  }
  if (vertical)
    MirrorListY(selection, true);
  else
    MirrorListX(selection, true);
  Gk_Rect box = OverallOf(selection);
  MirrorArrayCells(vertical, groups, box);
  Invalidate();
}

void CQuelmarkView::MirrorListX(Gk_Void_List& list, bool record) {
  const Gk_Tran m = About(BoxCentre(ExtentsOf(list)), reflect_transf(Gk_Vec(1, 0, 0)));
  // With record false, the list is mirrored about its extents' centre without an undo step.
  if (record)
    Transform(m_operation, list, m, "flip");
  else
    Apply(list, m);
}

void CQuelmarkView::MirrorListY(Gk_Void_List& list, bool record) {
  const Gk_Tran m = About(BoxCentre(ExtentsOf(list)), reflect_transf(Gk_Vec(0, 1, 0)));
  if (record)
    Transform(m_operation, list, m, "flip");
  else
    Apply(list, m);
}

void CQuelmarkView::MirrorArrayCells(bool vertical, const std::vector<int>& groups, Gk_Rect& box) {
  Dw_Drawing* d = m_operation.drawing();
  // Does nothing without a drawing, or when no selected entity belonged to an array.
  if (d == nullptr || groups.empty()) return;
  const ArrayLayout& a = document_.m_fileModule.m_ArrayLayout;
  // Every cell is taken to be as large as the union of the template objects.
  const Gk_Rect cell = UnionExtents(a.vTemplateObj);
  const double w = cell.width(), h = cell.heigh();
  const Gk_Pt b = BoxCentre(box);
  const std::set<int> wanted(groups.begin(), groups.end());
  const Gk_Tran mirror = reflect_transf(vertical ? Gk_Vec(0, 1, 0) : Gk_Vec(1, 0, 0));
  for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable() || wanted.count(ArrayGroup(*o)) == 0) continue;
    const int l = o->user_value(kArrayRowSlot), m = o->user_value(kArrayColumnSlot);
    // Cells whose row and column are both 0 or less are skipped, such as the cell at row 0, column
    // 0.
    if (l <= 0 && m <= 0) continue;
    // Example: column 3, row 0, cell width 10, dColGap 2, dEvenColGap 1 gives 30 + 1×3 + 1×2 + 0 =
    // 35, so px is 35 past the box centre.
    const double px = b.x() + m * w + HalfTowardZero(m) * (a.dColGap + a.dEvenColGap) +
                      OddSign(m) * a.dColGap + OddSign(l) * a.dRowShift;
    const double py = b.y() + l * h + HalfTowardZero(l) * (a.dRowGap + a.dEvenRowGap) +
                      OddSign(l) * a.dRowGap + OddSign(m) * a.dColShift;
    auto* e = static_cast<Dw_Drawable*>(o);
    // Each cell is mirrored about its computed cell centre, so it flips in place without changing
    // places with the other cells.
    e->translate(About(Gk_Pt(px, py, 0), mirror), 1);
    e->build_draw();
  }
}

void CQuelmarkView::OnRotateByAngle() {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) return;
  if (HoldsPicture(selection)) {
    MessageBox(m_hWnd, GetLangString(kPictureRefused), "", MB_OK);
    return;
  }
  // The angle comes from the tool bar's edit, or 0 without one. It is negated and turned into
  // radians, so 90 becomes −π/2.
  const double value =
      state_.m_pEditAngle != nullptr ? LeadingNumber(state_.m_pEditAngle->GetWindowText()) : 0.0;
  const Gk_Tran m = About(BoxCentre(ExtentsOf(selection)),
                          rotate_transf(-value * std::numbers::pi / 180.0, Gk_Vec(0, 0, 1)));
  // The rotation is one undo step about the centre of the selection's extents. The frame and
  // position edits are refreshed afterwards.
  Transform(m_operation, selection, m, "rotate");
  UpdateSelectionFrame();
  state_.m_selectionBox = m_operation.select_extents();
  OnSelectionChanged();
  Invalidate();
}

// Applies the same rotation but records no undo step and refreshes nothing. It returns 1 when
// applied, and 0 for an empty selection or one holding a picture.
int CQuelmarkView::RotateSelection(double degrees) {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) return 0;
  if (HoldsPicture(selection)) {
    MessageBox(m_hWnd, GetLangString(kPictureRefused), "", MB_OK);
    return 0;
  }
  Apply(selection, About(BoxCentre(ExtentsOf(selection)),
                         rotate_transf(-degrees * std::numbers::pi / 180.0, Gk_Vec(0, 0, 1))));
  return 1;
}

void CQuelmarkView::MoveSelectionBy(const Gk_Tran& t, bool record) {
  Dw_Drawing* d = m_operation.drawing();
  if (d == nullptr) return;
  Gk_Void_List& selection = m_operation.selection();
  // With nothing selected, every drawable in the drawing moves instead.
  if (selection.is_empty()) {
    Gk_Void_List all;
    AllEntities(*d, all);
    // An empty drawing has nothing to move: no undo step that undoes
    // nothing (an open of a file that brought nothing centres too).
    if (all.is_empty()) return;
    if (record) m_operation.rec_cmd_begin("MOVE");
    if (record) Record(m_operation, all, t);
    Apply(all, t);
    UpdateSelectionFrame();
    if (record) m_operation.rec_cmd_end();
  } else {
    if (record) m_operation.rec_cmd_begin("MOVE");
    Gk_Void_List cells;
    std::vector<Dw_Drawable*> kept;
    // In template-group mode, every entity of the selection's array groups joins the selection for
    // the move. The whole array then shifts and is recorded as one step.
    if (document_.m_templateGroup == 1) EntitiesOfGroups(*d, ArrayGroupsOf(selection), cells);
    if (!cells.is_empty()) {
      for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next())
        kept.push_back(static_cast<Dw_Drawable*>(n->entity()));
      for (Gk_Void_Node* n = cells.head(); n != nullptr; n = n->next())
        m_operation.add_entity_to_selection(static_cast<Dw_Drawable*>(n->entity()), false);
    }
    // The record covers the enlarged selection, so undo moves the other cells back too.
    if (record) Record(m_operation, selection, t);
    Apply(selection, t);
    if (record) m_operation.rec_cmd_end();
    if (!cells.is_empty()) {
      // The original selection is restored, so the extra cells do not stay selected.
      m_operation.clear_selectlist(false);
      for (Dw_Drawable* e : kept) m_operation.add_entity_to_selection(e, false);
    }
    UpdateSelectionFrame();
  }
  m_operation.redraw_all();
  m_operation.changed(true);
  Invalidate();
}

// The selection box, or the whole drawing's extents when nothing is selected.
Gk_Rect CQuelmarkView::MoveBox() {
  if (!m_operation.selection().is_empty()) return ExtentsOf(m_operation.selection());
  Gk_Void_List all;
  if (Dw_Drawing* d = m_operation.drawing()) AllEntities(*d, all);
  return ExtentsOf(all);
}

void CQuelmarkView::CenterOnTable(bool record) {
  CenterBoxOnTable(MoveBox(), record);
}

void CQuelmarkView::CenterSelectionOnTable(bool record, const Gk_Rect& selection_extents) {
  if (m_operation.selection().is_empty()) {
    CenterOnTable(record);
    return;
  }
  CenterBoxOnTable(selection_extents, record);
}

void CQuelmarkView::CenterBoxOnTable(const Gk_Rect& box, bool record) {
  const Gk_Pt c = BoxCentre(box);
  // Example: a 600 by 400 table and a box centred at (100, 50) give a move of (200, 150).
  const Gk_Pt table(document_.m_tableWidth / 2, document_.m_tableHeight / 2, 0);
  MoveSelectionBy(translate_transf(table - c), record);
}

void CQuelmarkView::OnCenterOnTable() {
  CenterOnTable(true);
}

void CQuelmarkView::MoveToCorner(bool left, bool top) {
  const Gk_Rect box = MoveBox();
  const double wt = document_.m_tableWidth, ht = document_.m_tableHeight;
  const double min_x = box.lt().x(), max_x = box.rb().x();
  // The code reads lt as holding the minimum x and the maximum y of the box.
  const double min_y = box.rb().y(), max_y = box.lt().y();
  // The screen's left is the minimum x when g_x_dir is true; its top the
  // minimum y when g_y_dir is false.
  const bool to_min_x = left == g_x_dir;
  const bool to_min_y = top != g_y_dir;
  // Example: a box spanning x 20..50 and y 10..30 on a 600 by 400 table, both flags true, moved
  // top-left: dx = −20, dy = 400 − 30 = 370.
  const double dx = to_min_x ? 0.0 - min_x : wt - max_x;
  const double dy = to_min_y ? 0.0 - min_y : ht - max_y;
  MoveSelectionBy(translate_transf(Gk_Vec(dx, dy, 0)), true);
}

void CQuelmarkView::OnMoveTopLeft() {
  MoveToCorner(true, true);
}
void CQuelmarkView::OnMoveBottomLeft() {
  MoveToCorner(true, false);
}
void CQuelmarkView::OnMoveTopRight() {
  MoveToCorner(false, true);
}
void CQuelmarkView::OnMoveBottomRight() {
  MoveToCorner(false, false);
}

void CQuelmarkView::Align(AlignKind kind) {
  Gk_Void_List& selection = m_operation.selection();
  // Needs at least two selected entities; with fewer, nothing happens.
  if (selection.count() < 2) return;
  const Gk_Rect s = OverallOf(selection);
  const Gk_Pt c = BoxCentre(ExtentsOf(selection));
  // The names are indexed by the AlignKind value, so their order must follow the enumerators'
  // order.
  static constexpr const char* kNames[] = {"Move LL", "Move LR", "Move LT", "Move LB",
                                           "Move LC", "Move AC", "Move CC"};
  // The entities move one by one, so the list is copied first.
  Gk_Void_List entities(selection);
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    Gk_Void_List one;
    one.add(n->entity());
    const Gk_Rect e = ExtentsOf(one);
    const Gk_Pt ce = BoxCentre(e);
    // The screen's left side: minimum x when g_x_dir; top: minimum y unless g_y_dir.
    const bool left_is_min = g_x_dir, top_is_min = !g_y_dir;
    double dx = 0, dy = 0;
    switch (kind) {
      case AlignKind::kLeft:
        // Example with g_x_dir true: the overall left is 0 and an entity's left is 12, so dx is
        // −12.
        dx = left_is_min ? s.lt().x() - e.lt().x() : s.rb().x() - e.rb().x();
        break;
      case AlignKind::kRight:
        dx = left_is_min ? s.rb().x() - e.rb().x() : s.lt().x() - e.lt().x();
        break;
      case AlignKind::kTop:
        dy = top_is_min ? s.rb().y() - e.rb().y() : s.lt().y() - e.lt().y();
        break;
      case AlignKind::kBottom:
        dy = top_is_min ? s.lt().y() - e.lt().y() : s.rb().y() - e.rb().y();
        break;
      case AlignKind::kHorzCentre:
        dy = c.y() - ce.y();
        break;
      case AlignKind::kVertCentre:
        dx = c.x() - ce.x();
        break;
      case AlignKind::kCentre:
        dx = c.x() - ce.x();
        dy = c.y() - ce.y();
        break;
    }
    // Each entity is its own undo step, named after the kind of align.
    Transform(m_operation, one, translate_transf(Gk_Vec(dx, dy, 0)),
              kNames[static_cast<int>(kind)]);
  }
  // The selection frame is refreshed once, after all entities have moved.
  UpdateSelectionFrame();
  m_operation.changed(true);
  Invalidate();
}
