// Opening a drawing: the framework's open and the menu's. Both replace the
// drawing with the file's; they live with the application because they
// reach the view and the main frame.
#include <filesystem>
#include <string>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/document/file_readers.h"
#include "shell/filedialog/file_dialog_ex.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// The program's open-file dialog in the open command's mode, previewing
// with the document's tables; empty when the person cancels.
std::string ChooseDrawingToOpen(HWND owner, CAppState& state) {
  CFileDialogEx::s_filterMode = 0;
  CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  dialog.m_ofn.hwndOwner = owner;
  dialog.m_pFileModule = state.m_pFileModule;
  dialog.UseState(state);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}
[[maybe_unused]] std::string ChooseDrawingToOpen(HWND owner) {
  return ChooseDrawingToOpen(owner, g_appState);
}

// Entities of `kind` (every kind for 0) show their vertices as edit mode
// asks.
void ShowKeyPointsAsEditMode(Dw_Operation& op, int kind) {
  for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    if (kind == 0 || o->object_type() == kind) o->show_key_points(op.edit_mode() ? 1 : 0);
}

bool DrawingEmpty(CViewInterface* view) {
  return view == nullptr || view->Operation().drawing()->object_list().is_empty();
}

}  // namespace

bool CQuelmarkDoc::MayCloseDrawing() {
  CViewInterface* view = state_.m_pView;
  if (DrawingEmpty(view)) return true;
  const std::string text = GetLangString(32931);
  return MessageBox(view->GetSafeHwnd(), text.c_str(), "", MB_OKCANCEL) == IDOK;
}

void CQuelmarkDoc::PrepareModule() {
  if (state_.m_pView != nullptr) m_fileModule.SetOperation(&state_.m_pView->Operation());
  m_fileModule.m_dCloseTol = state_.m_dCloseLen;
}

void CQuelmarkDoc::OpenJobFile(const std::string& path) {
  m_fileModule.m_bGroupFill = state_.m_iHatchSolid != 0;
  m_fileModule.m_ArrayLayout.vTemplateId.clear();
  m_fileModule.m_ArrayLayout.vTemplateObj.clear();
  bool order = false;
  bool abort = false;
  m_fileModule.ReadQmk(path, order, abort, false);
  if (m_fileModule.m_ArrayLayout.vTemplateObj.empty()) {
    m_fileModule.m_iArrayRows = 0;
    m_fileModule.m_iArrayCols = 0;
  }
  const FileHead& head = m_fileModule.m_iFileHead;
  ArrayValues& array = state_.m_workArray;
  array.rows = head.iRows < 1 ? 1 : head.iRows;
  array.cols = head.iCols < 1 ? 1 : head.iCols;
  array.rowGap = static_cast<float>(head.dRowGap);
  array.colGap = static_cast<float>(head.dColGap);
  array.rowShift = static_cast<float>(head.dRowShift);
  array.colShift = static_cast<float>(head.dColShift);
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  if (Dw_Draw_Render* render = view->Operation().cur_draw_render()) {
    render->array_rows = array.rows;
    render->array_cols = array.cols;
    render->array_row_gap = array.rowGap;
    render->array_col_gap = array.colGap;
    render->array_row_shift = array.rowShift;
    render->array_col_shift = array.colShift;
  }
  view->Invalidate();
}

BOOL CQuelmarkDoc::OnOpenDocument(const char* path) {
  if (RefuseWhileSimulating()) return FALSE;
  if (!MayCloseDrawing()) return FALSE;
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  ClearDrawing();
  PrepareModule();
  const std::filesystem::path file(path != nullptr ? path : "");
  const FileRoad road = FileRoadFor(file, FileEntry::kOpen);
  if (IsDrawingReader(road)) {
    bool abort = false;
    RunDrawingReader(m_fileModule, road, file, abort, state_.m_bRDxfFont);
  } else if (road == FileRoad::kJobFile) {
    OpenJobFile(file.string());
  }
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return TRUE;
  Dw_Operation& op = view->Operation();
  if (road == FileRoad::kJobFile) ShowKeyPointsAsEditMode(op, 0);
  // Readers select what they add, the job file reader does not: the title
  // follows whenever the file brought something.
  if (!op.selection().is_empty() || !DrawingEmpty(view)) {
    state_.m_lastFilePath = file.string();
    m_title = file.filename().string();
  }
  view->RebuildUsedLayers(0);
  if (state_.m_bRotate) view->RotateSelection(90.0);
  if (state_.m_iCenter != 0) view->CenterOnTable(true);
  op.zoom_all();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CQuelmarkDoc::OnFileOpen() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  const std::string path = ChooseDrawingToOpen(view->GetSafeHwnd(), state_);
  if (path.empty()) return;
  state_.m_lastFilePath = path;
  if (!MayCloseDrawing()) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  ClearDrawing();
  PrepareModule();
  const FileRoad road = FileRoadFor(path, FileEntry::kOpen);
  Dw_Operation& op = view->Operation();
  if (IsDrawingReader(road)) {
    bool abort = false;
    RunDrawingReader(m_fileModule, road, path, abort, state_.m_bRDxfFont);
  } else if (road == FileRoad::kJobFile) {
    OpenJobFile(path);
  }
  op.clear_selectlist(false);
  ShowKeyPointsAsEditMode(op, Dw_Object::kGeometry);
  if (!DrawingEmpty(view)) m_title = std::filesystem::path(path).filename().string();
  op.zoom_all();
  view->RebuildUsedLayers(0);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  SetModifiedFlag(FALSE);
}
