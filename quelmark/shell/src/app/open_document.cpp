// Opening a drawing: the framework's open and the menu's. Both replace the
// drawing with the file's; they live with the application because they
// reach the view and the main frame.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "picture_copy.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/document/file_readers.h"
#include "shell/filedialog/file_dialog_ex.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "shell/work/long_work.h"

namespace {

// The user slot of an entity's place in the cutting order (-1: none).
constexpr int kOrderSlot = 12;
// A file of a type the open takes no reader for (%1: its name).
constexpr int kNotOpenedTypeText = 35486;
// A drawing file that held nothing the reader takes (%1: its name), as the
// import says it.
constexpr int kNothingReadText = 35161;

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

// Curves a reader made without a single point have nothing to cut.
void DeleteEmptyCurves(Dw_Operation& op) {
  std::vector<Dw_Object*> empty;
  for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    if (o->object_type() == Dw_Object::kGeometry &&
        static_cast<Dw_Geom*>(o)->segment_set().count() == 0)
      empty.push_back(o);
  for (Dw_Object* o : empty) op.delete_object(o, false);
}

bool DrawingEmpty(CViewInterface* view) {
  return view == nullptr || view->Operation().drawing()->object_list().is_empty();
}

}  // namespace

void CQuelmarkDoc::PrepareModule() {
  if (state_.m_pView != nullptr) m_fileModule.SetOperation(&state_.m_pView->Operation());
  m_fileModule.m_dCloseTol = state_.m_dCloseLen;
}

platform::Frame* CQuelmarkDoc::ProgressFrame() const {
  return state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetFrame() : nullptr;
}

bool CQuelmarkDoc::ReadDrawing(CLongWork& work, FileRoad road, const std::filesystem::path& path) {
  RunDrawingReader(m_fileModule, road, path, work.AbortFlag(), state_.m_bRDxfFont);
  // Esc can come after the reader's last poll: the read stands then.
  if (work.Cancelled() && m_fileModule.m_report.outcome == ReadOutcome::kAborted) return false;
  ShowFileReport(path);
  return true;
}

void CQuelmarkDoc::AfterCancelledOpen() {
  // The drawing before was let go when the open began (after the question
  // whether to save it); what the reader began goes too.
  OnNewDocument();
  if (state_.m_pView != nullptr) state_.m_pView->ZoomToDrawing();
  if (state_.m_pMainFrame != nullptr)
    state_.m_pMainFrame->ShowStatusText(GetLangString(work_text::kOpenCancelled));
}

void CQuelmarkDoc::NameAfterOpen(const std::filesystem::path& file, bool named, bool in_part) {
  m_openedInPart = named && in_part;
  m_onlyCountsCorrected = m_fileModule.m_report.only_counts_corrected;
  if (named) {
    SetTitle(file.filename().string());
    m_pathName = file.string();
    return;
  }
  // The drawing before is gone all the same: keeping its name would have
  // Save write the empty drawing over its file without a question.
  SetTitle({});
  m_pathName.clear();
}

bool CQuelmarkDoc::JobFileReadWhole(FileRoad road, bool read) const {
  return road == FileRoad::kJobFile && read && m_fileModule.m_report.ok();
}

bool CQuelmarkDoc::OpenedInPart(FileRoad road) const {
  // A picture is converted whole or not at all; the readers say in their
  // report what they left out.
  return road != FileRoad::kPicture && !m_fileModule.m_report.ok();
}

void CQuelmarkDoc::SayNothingRead(const std::filesystem::path& file) {
  // A read refused for its size has said why in its own box.
  if (m_fileModule.m_report.outcome == ReadOutcome::kLimitExceeded ||
      state_.m_pMainFrame == nullptr)
    return;
  state_.m_pMainFrame->ShowStatusText(
      FormatText(GetLangString(kNothingReadText), {file.filename().string()}));
}

bool CQuelmarkDoc::DrawingReadTook(bool brought) const {
  const ReadOutcome outcome = m_fileModule.m_report.outcome;
  return outcome == ReadOutcome::kRead || (outcome == ReadOutcome::kDamaged && brought);
}

void CQuelmarkDoc::RefuseFileType(const std::filesystem::path& file) {
  CViewInterface* view = state_.m_pView;
  const std::string text =
      FormatText(GetLangString(kNotOpenedTypeText), {file.filename().string()});
  MessageBox(view != nullptr ? view->GetSafeHwnd() : nullptr, text.c_str(), "",
             MB_OK | MB_ICONWARNING);
}

bool CQuelmarkDoc::OpenJobFile(const std::string& path, bool& order) {
  m_fileModule.m_bGroupFill = state_.m_iHatchSolid != 0;
  m_fileModule.m_ArrayLayout.vTemplateId.clear();
  m_fileModule.m_ArrayLayout.vTemplateObj.clear();
  order = false;
  long read = 0;
  {
    // The job file reader polls no flag of ours: it shows how far it got.
    CLongWork work(ProgressFrame(), GetLangString(work_text::kReading), false);
    bool abort = false;
    read = m_fileModule.ReadQmk(path, order, abort, false);
  }
  ShowFileReport(path);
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
  if (view == nullptr) return read == 1;
  if (Dw_Draw_Render* render = view->Operation().cur_draw_render()) {
    render->array_rows = array.rows;
    render->array_cols = array.cols;
    render->array_row_gap = array.rowGap;
    render->array_col_gap = array.colGap;
    render->array_row_shift = array.rowShift;
    render->array_col_shift = array.colShift;
  }
  view->Invalidate();
  return read == 1;
}

BOOL CQuelmarkDoc::OnOpenDocument(const char* path) {
  if (RefuseWhileSimulating()) return FALSE;
  const std::filesystem::path file(path != nullptr ? path : "");
  const FileRoad road = FileRoadFor(file, FileEntry::kOpen);
  // What can be known unreadable before the drawing goes is told first,
  // and the drawing stays: a type no reader of the open takes, and a
  // picture, which is converted before anything else.
  if (road == FileRoad::kNone) {
    RefuseFileType(file);
    return FALSE;
  }
  PrivatePictureCopy picture;
  if (road == FileRoad::kPicture && !CopyPicture(file.string(), picture)) return FALSE;
  if (!SaveModified()) return FALSE;
  if (state_.m_pMainFrame != nullptr) {
    state_.m_pMainFrame->ShowIdleStatus();
    state_.m_pMainFrame->InvalidateOrder();
  }
  ClearDrawing();
  PrepareModule();
  bool order = false;
  bool job_read = false;
  if (IsDrawingReader(road)) {
    CLongWork work(ProgressFrame(), GetLangString(work_text::kReading), true);
    if (!ReadDrawing(work, road, file)) {
      AfterCancelledOpen();
      return FALSE;
    }
  } else if (road == FileRoad::kJobFile) {
    job_read = OpenJobFile(file.string(), order);
  } else {
    ImportBitmap(picture.File());
  }
  if (order) RestoreOrderFromFile();
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return TRUE;
  Dw_Operation& op = view->Operation();
  if (road == FileRoad::kJobFile) ShowKeyPointsAsEditMode(op, 0);
  // Readers select what they add, the job file reader does not: the title
  // follows whenever the file brought something.
  const bool brought = !op.selection().is_empty() || !DrawingEmpty(view);
  if (brought) state_.m_lastFilePath = file.string();
  NameAfterOpen(file, brought || JobFileReadWhole(road, job_read), OpenedInPart(road));
  view->RebuildUsedLayers(0);
  if (state_.m_bRotate) view->RotateSelection(90.0);
  // A job file keeps the place it was saved at, as the menu's open keeps
  // it: the job is cut where it was laid out, however it was opened.
  if (state_.m_iCenter != 0 && road != FileRoad::kJobFile) view->CenterOnTable(true);
  view->ZoomToDrawing();
  SetModifiedFlag(FALSE);
  if (!brought && IsDrawingReader(road)) SayNothingRead(file);
  // A file that did not open is no drawing to come back to.
  if (road == FileRoad::kJobFile) return job_read ? TRUE : FALSE;
  if (road == FileRoad::kPicture) return brought ? TRUE : FALSE;
  return DrawingReadTook(brought) ? TRUE : FALSE;
}

void CQuelmarkDoc::OnFileOpen() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  // The dialog leaves the chosen path as the name of the next job; an open
  // that does not go ahead leaves the drawing, and with it that name.
  const std::string last_path = state_.m_lastFilePath;
  const std::string path = ChooseDrawingToOpen(view->GetSafeHwnd(), state_);
  if (path.empty()) return;
  state_.m_lastFilePath = path;
  const FileRoad road = FileRoadFor(path, FileEntry::kOpen);
  // The menu's open takes a picture as it is: only a BMP file opens. What
  // cannot open is told before the drawing goes.
  auto readable = [this, &path, road] {
    if (road == FileRoad::kNone) {
      RefuseFileType(path);
      return false;
    }
    int bit_count = 0;
    return road != FileRoad::kPicture || SoundBmpFile(path, bit_count);
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || !readable() || !SaveModified()) {
    state_.m_lastFilePath = last_path;
    return;
  }
  ClearDrawing();
  PrepareModule();
  Dw_Operation& op = view->Operation();
  bool order = false;
  bool taken = false;
  if (IsDrawingReader(road)) {
    CLongWork work(ProgressFrame(), GetLangString(work_text::kReading), true);
    if (!ReadDrawing(work, road, path)) {
      AfterCancelledOpen();
      return;
    }
    taken = DrawingReadTook(!op.selection().is_empty() || !DrawingEmpty(view));
  } else if (road == FileRoad::kJobFile) {
    taken = OpenJobFile(path, order);
  } else {
    ImportBitmap(path);
    taken = !DrawingEmpty(view);
  }
  // A file that did not open is no drawing to come back to.
  if (taken && state_.m_pMainFrame != nullptr) state_.m_pMainFrame->AddRecentFile(path);
  op.clear_selectlist(false);
  ShowKeyPointsAsEditMode(op, Dw_Object::kGeometry);
  DeleteEmptyCurves(op);
  const bool brought = !DrawingEmpty(view);
  NameAfterOpen(path, brought || JobFileReadWhole(road, taken), OpenedInPart(road));
  view->ZoomToDrawing();
  view->RebuildUsedLayers(0);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  // Last: the order the job file brought outlives the invalidation above.
  if (order) RestoreOrderFromFile();
  SetModifiedFlag(FALSE);
  if (!brought && IsDrawingReader(road)) SayNothingRead(path);
}

void CQuelmarkDoc::RestoreOrderFromFile() {
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  ordered.clear();
  CViewInterface* view = state_.m_pView;
  if (view == nullptr || view->Operation().drawing() == nullptr) return;
  auto place = [](const Dw_Object* o) { return o->user_value(kOrderSlot); };
  for (Dw_Object* o = view->Operation().drawing()->object_list().get_head(); o != nullptr;
       o = o->next()) {
    if (!o->is_drawable()) continue;
    if (o->object_id() != Dw_Object::kBlockNew) {
      if (place(o) >= 0) ordered.push_back(static_cast<Dw_Drawable*>(o));
      continue;
    }
    Gk_Void_List& members = static_cast<Dw_BlockNew*>(o)->object_list();
    for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
      auto* member = static_cast<Dw_Drawable*>(n->entity());
      if (member != nullptr && place(member) >= 0) ordered.push_back(member);
    }
  }
  std::stable_sort(ordered.begin(), ordered.end(), [&place](Dw_Drawable* a, Dw_Drawable* b) {
    return place(a) < place(b);
  });
  if (!ordered.empty()) state_.m_bOrderValid = true;
}
