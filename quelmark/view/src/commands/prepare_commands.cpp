// The commands that prepare the selected contours for cutting: the parallel
// offset dialog, the filter of retraced and overlapping stretches, the
// closing of open curves and the checks of the layout command. The filter
// and the closing are the file module's; what they report enters the
// drawing as one undo step.
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/module/file_module.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/closing_report.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/commands/prepare_dialogs.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kNoPictureOrPoint = 32932;
constexpr int kNotTwoHeadMode = 33049;
constexpr int kNothingSelected = 33053;
constexpr int kNoPictureOrHatch = 33054;
constexpr int kNoClosedContour = 34940;
// The offset dialog's sides.
constexpr int kInwardSide = 1;
constexpr int kAutomaticSide = 2;

void Say(HWND window, int text) {
  MessageBox(window, GetLangString(text), "", MB_OK | MB_ICONWARNING);
}

bool HoldsKind(Gk_Void_List& list, std::initializer_list<int> ids) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    const int id = static_cast<Dw_Object*>(n->entity())->object_id();
    for (int wanted : ids)
      if (id == wanted) return true;
  }
  return false;
}

// What the filter can read: curves with a stretch to filter, points and
// block groups. Anything else is left out; false for a group or a picture,
// which refuse the command.
bool FilterInput(Gk_Void_List& selection, Gk_Void_List& input) {
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    const int id = o->object_id();
    if (id == Dw_Object::kGroup || id == Dw_Object::kImage) return false;
    if (id == Dw_Object::kPoint || id == Dw_Object::kBlockNew) {
      input.add(o);
    } else if (o->object_type() == Dw_Object::kGeometry &&
               static_cast<Dw_Geom*>(o)->segment_set().count() >= 2) {
      input.add(o);
    }
  }
  return true;
}

// What the file module reported: new entities into the drawing, removed
// ones deleted, inside the command open now.
void TakeReport(Dw_Operation& op, Gk_Void_List& added, Gk_Void_List& removed) {
  Dw_Drawing* d = op.drawing();
  for (Gk_Void_Node* n = added.head(); n != nullptr; n = n->next())
    d->add_object(static_cast<Dw_Object*>(n->entity()));
  for (Gk_Void_Node* n = removed.head(); n != nullptr; n = n->next())
    op.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
}
void TakeReport(Dw_Operation& op, const std::vector<Dw_Drawable*>& added,
                const std::vector<Dw_Drawable*>& removed) {
  Dw_Drawing* d = op.drawing();
  for (Dw_Drawable* e : added) d->add_object(e);
  for (Dw_Drawable* e : removed) op.add_entity_to_selection_quickly(e, false);
}

}  // namespace

void CQuelmarkView::OnOffset() {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) return;
  COffsetDlg dialog;
  if (dialog.DoModal() != IDOK) return;
  const bool automatic = dialog.m_side == kAutomaticSide;
  if (automatic && !state_.m_pathOrder.ClassifyContours()) return;
  if (HoldsKind(selection, {Dw_Object::kPoint, Dw_Object::kImage, Dw_Object::kGroup})) {
    Say(m_hWnd, kNoPictureOrPoint);
    return;
  }
  if (dialog.m_spacing <= 0.0f) return;
  CWaitCursor wait;
  // Outwards unless the user chose inwards; automatic takes each contour
  // outwards and each hole inwards.
  const double d = dialog.m_side == kInwardSide ? dialog.m_spacing : -dialog.m_spacing;
  if (OffsetClosedContours(d, automatic) == 0) Say(m_hWnd, kNoClosedContour);
}

void CQuelmarkView::OnFilter() {
  CFilterDlg dialog;
  dialog.m_length = state_.m_dFilterLen;
  if (dialog.DoModal() != IDOK) return;
  CFileModule& module = document_.m_fileModule;
  state_.m_dFilterLen = dialog.m_length;
  module.m_dFilterTol = dialog.m_length;
  IniFile(ConfigIniPath().c_str()).WriteDouble("PREVIEW", "FilterLen", dialog.m_length);
  CWaitCursor wait;
  Gk_Void_List input;
  if (!FilterInput(m_operation.selection(), input)) {
    Say(m_hWnd, kNoPictureOrHatch);
    return;
  }
  module.m_pOperation = &m_operation;
  m_operation.rec_cmd_begin("clear");
  m_operation.clear_selectlist(false);
  Gk_Void_List added, removed;
  module.Clearselect(input, added, removed);
  // Filtered contours replace the ones an order was made of: a job would
  // still cut the removed ones.
  if ((!added.is_empty() || !removed.is_empty()) && state_.m_pMainFrame != nullptr)
    state_.m_pMainFrame->InvalidateOrder();
  TakeReport(m_operation, added, removed);
  if (!m_operation.selection().is_empty()) m_operation.delete_selection();
  m_operation.clear_selectlist(false);
  m_operation.rec_cmd_end();
  m_operation.redraw_all();
  Invalidate();
}

void CQuelmarkView::OnCloseCurves() {
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) {
    Say(m_hWnd, kNothingSelected);
    return;
  }
  CCloseGapDlg dialog;
  if (dialog.DoModal() != IDOK) return;
  CFileModule& module = document_.m_fileModule;
  module.m_dCloseTol = dialog.m_length;
  CWaitCursor wait;
  std::vector<Dw_Drawable*> input;
  input.reserve(static_cast<std::size_t>(selection.count()));
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next())
    input.push_back(static_cast<Dw_Drawable*>(n->entity()));
  module.m_pOperation = &m_operation;
  m_operation.rec_cmd_begin("close");
  m_operation.clear_selectlist(false);
  cleanup::PassOutput out;
  const cleanup::ClosingLeftOut left_out =
      cleanup::close_contours(module, input, dialog.m_force != 0, out);
  TakeReport(m_operation, out.added, out.removed);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  if (!m_operation.selection().is_empty()) m_operation.delete_selection();
  m_operation.clear_selectlist(false);
  m_operation.rec_cmd_end();
  m_operation.redraw_all();
  Invalidate();
  SayClosingLeftOut(m_hWnd, left_out, dialog.m_length, ClosingRoad::kCloseCommand);
}

void CQuelmarkView::OnLayout() {
  if (!(state_.m_iMulEnable == 1 && state_.m_iWorkStyle == 1)) {
    Say(m_hWnd, kNotTwoHeadMode);
    return;
  }
  Gk_Void_List& selection = m_operation.selection();
  if (selection.is_empty()) {
    Say(m_hWnd, kNothingSelected);
    return;
  }
  if (HoldsKind(selection, {Dw_Object::kImage, Dw_Object::kHatch, Dw_Object::kGroup})) {
    Say(m_hWnd, kNoPictureOrHatch);
    return;
  }
  ShowLayoutDialog();
}
