// Saving the drawing as the program's own job file (Save, Save As) and
// exporting it for other programs (HPGL, DXF). They live with the
// application because they reach the view.
#include <filesystem>
#include <string>

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/document/file_readers.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/file_report.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "shell/work/long_work.h"

namespace {

constexpr char kJobFileFilter[] = "Quelmark (*.qmk)|*.qmk||";
constexpr char kExportFilter[] = "*.plt|*.plt|*.dxf|*.dxf||";
constexpr int kExportTitle = 34968;
constexpr int kSavedText = 34970;
constexpr int kSavedWithoutText = 34969;
constexpr int kExportedText = 34971;
constexpr int kLeftOutOfExportText = 35180;
// Save over a file the drawing came from in part? (%1: its name) Or over
// one it came from whole, whose counts the save corrects?
constexpr int kSaveOverPartText = 35590;
constexpr int kSaveOverCountsText = 35660;

// "<name> (<size>)" as the file now stands, and what it left out.
std::string WrittenFile(const std::filesystem::path& path, int text, long left_out = 0) {
  return FormatText(GetLangString(text),
                    {path.filename().string(), FileSizeText(path), std::to_string(left_out)});
}

}  // namespace

void CQuelmarkDoc::ShowFileReport(const std::filesystem::path& file) {
  HWND owner = state_.m_pView != nullptr ? state_.m_pView->GetSafeHwnd() : nullptr;
  ::ShowFileReport(owner, m_fileModule.m_report, file.filename().string());
}

BOOL CQuelmarkDoc::OnSaveDocument(const char* path) {
  if (path == nullptr || *path == '\0') return FALSE;
  PrepareModule();
  const ArrayValues& array = state_.m_workArray;
  FileHead& head = m_fileModule.m_iFileHead;
  head.iRows = array.rows;
  head.iCols = array.cols;
  head.dRowGap = array.rowGap;
  head.dColGap = array.colGap;
  head.dRowShift = array.rowShift;
  head.dColShift = array.colShift;
  // The cutting order goes along only where reopening can use it: a valid
  // order on a single-head machine without continuous cutting.
  const bool keep_order =
      state_.m_bOrderValid && state_.m_sysParam.dualHead == 0 && state_.m_iLianXu != 1;
  // The writer walks the used-layer table: every entity's layer must be in it.
  if (state_.m_pView != nullptr) state_.m_pView->RebuildUsedLayers(0);
  long written = 0;
  {
    CLongWork work(ProgressFrame(), GetLangString(work_text::kWriting), false);
    if (state_.m_pView != nullptr && state_.m_pView->Operation().drawing() != nullptr)
      work.ShowAtOnceFor(state_.m_pView->Operation().drawing()->object_list().count(),
                         CLongWork::kLargeToWrite);
    written = m_fileModule.SaveQmk(path, keep_order);
  }
  if (written != 1) {
    ShowFileReport(path);
    return FALSE;
  }
  // A file without part of the drawing leaves the drawing unsaved, so that
  // nothing lets it go without the question.
  if (m_fileModule.m_report.skipped > 0) {
    ShowFileReport(path);
    SetModifiedFlag(TRUE);
    return TRUE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

bool CQuelmarkDoc::SaveTo(const std::string& path) {
  if (!OnSaveDocument(path.c_str())) return false;
  m_pathName = path;
  // The file now holds the drawing as it is.
  m_openedInPart = false;
  SetTitle(std::filesystem::path(path).filename().string());
  if (state_.m_pMainFrame != nullptr) {
    state_.m_pMainFrame->AddRecentFile(path);
    // A file without part of the drawing does not save it.
    const long left_out = m_fileModule.m_report.skipped;
    state_.m_pMainFrame->ShowStatusText(
        WrittenFile(path, left_out > 0 ? kSavedWithoutText : kSavedText, left_out));
  }
  return true;
}

void CQuelmarkDoc::OnFileSave() {
  DoFileSave();
}

void CQuelmarkDoc::OnFileSaveAs() {
  DoSaveAs();
}

int CQuelmarkDoc::AskToSaveOverPartlyRead() {
  CViewInterface* view = state_.m_pView;
  const std::string text =
      FormatText(GetLangString(m_onlyCountsCorrected ? kSaveOverCountsText : kSaveOverPartText),
                 {std::filesystem::path(m_pathName).filename().string()});
  // No, which leaves the file as it is, is the one Enter gives.
  return MessageBox(view != nullptr ? view->GetSafeHwnd() : nullptr, text.c_str(), "",
                    MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
}

bool CQuelmarkDoc::DoFileSave() {
  // Only a job file is saved over: a drawing opened from another format
  // keeps its file, and Save asks where the job file goes.
  if (m_pathName.empty() || FileRoadFor(m_pathName, FileEntry::kOpen) != FileRoad::kJobFile)
    return DoSaveAs();
  // What the open left out of a damaged file is still in that file: it is
  // written over only once the person says so.
  if (m_openedInPart) {
    const int answer = AskToSaveOverPartlyRead();
    if (answer == IDNO) return DoSaveAs();
    if (answer != IDYES) return false;
    m_openedInPart = false;
  }
  return SaveTo(m_pathName);
}

bool CQuelmarkDoc::DoSaveAs() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return false;
  // The name offered is the drawing's without its extension: the job file
  // takes its own.
  std::string name = std::filesystem::path(m_pathName).stem().string();
  if (name.empty()) name = std::filesystem::path(GetTitle()).stem().string();
  CFileDialog dialog(FALSE, "qmk", name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     kJobFileFilter);
  dialog.m_ofn.hwndOwner = view->GetSafeHwnd();
  // ... in the drawing's own folder, where a person looks for it again.
  const std::string folder = std::filesystem::path(m_pathName).parent_path().string();
  if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return false;
  return SaveTo(dialog.GetPathName());
}

void CQuelmarkDoc::OnFileExport() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  PrepareModule();
  // The name box starts empty: a pattern such as "*.plt" left in it would
  // be taken for the name of the file to write.
  CFileDialog dialog(FALSE, "plt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     kExportFilter);
  dialog.m_ofn.hwndOwner = view->GetSafeHwnd();
  const std::string title = GetLangString(kExportTitle);
  dialog.m_ofn.lpstrTitle = title.c_str();
  if (dialog.DoModal() != IDOK) return;
  const std::filesystem::path path = dialog.GetPathName();
  if (path.filename().string().find_first_of("*?") != std::string::npos) return;
  long written = 0;
  {
    CWaitCursor wait;
    if (HasExtension(path, "plt")) {
      written = m_fileModule.SaveAsPlt(path);
    } else if (HasExtension(path, "dxf")) {
      written = m_fileModule.SaveDxf(path);
    } else if (HasExtension(path, "bmp")) {
      written = m_fileModule.SaveBmp(path);
    } else {
      return;  // no writer for that type
    }
  }
  if (written != 1) {
    ShowFileReport(path);
    return;
  }
  if (state_.m_pMainFrame != nullptr)
    state_.m_pMainFrame->ShowStatusText(WrittenFile(path, kExportedText));
  // The file is written, but without what its format cannot carry (the
  // plotter file takes curves and points only): the person hears of it
  // rather than finding texts or fill groups missing at the cutter.
  if (const long left_out = m_fileModule.m_report.skipped; left_out > 0) {
    const std::string text = FormatText(GetLangString(kLeftOutOfExportText),
                                        {std::to_string(left_out), path.filename().string()});
    MessageBox(view->GetSafeHwnd(), text.c_str(), "", MB_OK | MB_ICONWARNING);
  }
}

bool CQuelmarkDoc::CanExport() const {
  CViewInterface* view = state_.m_pView;
  return view != nullptr && view->Operation().drawing() != nullptr &&
         !view->Operation().drawing()->object_list().is_empty();
}
